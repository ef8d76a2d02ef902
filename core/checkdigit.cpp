// Check digit (Kontrollziffer) and the complete number text of a locomotive number.
#include "checkdigit.h"

#include "errors.h"
#include "number.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

int digitValue(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    throw ConversionError(QStringLiteral("\"%1\" is an invalid integer").arg(c));
}

} // namespace

int ComputeCheckDigit(QStringView baureihe, QStringView ordnungsnummer) {
    // Each character is converted on its own, in order, so that an error names the first one that
    // is no digit; the rule itself is the number model's.
    std::vector<std::uint8_t> digits;
    for (QStringView group : {baureihe, ordnungsnummer})
        for (QChar c : group)
            digits.push_back(std::uint8_t(digitValue(c)));
    return number::checkDigit(digits.data(), digits.size(), 1);
}

QString FormatLoknummer(QStringView baureihe, QStringView ordnungsnummer, int checkDigit) {
    return baureihe.toString() + u' ' + ordnungsnummer.toString() + u'-' +
           QString::number(checkDigit);
}

int DigitSum(int n) {
    int sum = 0;
    for (QChar c : QString::number(n))
        sum += c.unicode() - u'0';
    return sum;
}

bool isDigitGroup(QStringView text) {
    return text.size() == 3 &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}
