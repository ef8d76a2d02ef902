// Check digit (Kontrollziffer) and the complete number text of a locomotive number: the number
// model's rule for the window's Qt strings.
#include "checkdigit.h"

#include "errors.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

std::uint8_t digitValue(QChar c) {
    if (c >= u'0' && c <= u'9')
        return std::uint8_t(c.unicode() - u'0');
    throw ConversionError(QStringLiteral("\"%1\" is an invalid integer").arg(c));
}

// The digits of the two groups, the check digit still 0.
number::DbNumber digitsOf(QStringView baureihe, QStringView ordnungsnummer) {
    std::vector<std::uint8_t> digits;
    for (QStringView group : {baureihe, ordnungsnummer})
        for (QChar c : group)
            digits.push_back(digitValue(c));
    if (baureihe.size() != 3 || ordnungsnummer.size() != 3)
        throw ConversionError(QStringLiteral("\"%1 %2\" is not two groups of three digits")
                                  .arg(baureihe, ordnungsnummer));
    number::DbNumber n;
    std::copy(digits.begin(), digits.end(), n.body.begin());
    return n;
}

} // namespace

number::DbNumber ParseLoknummer(QStringView baureihe, QStringView ordnungsnummer) {
    number::DbNumber n = digitsOf(baureihe, ordnungsnummer);
    n.check = std::uint8_t(number::checkDigitOf(n));
    return n;
}

int ComputeCheckDigit(QStringView baureihe, QStringView ordnungsnummer) {
    return ParseLoknummer(baureihe, ordnungsnummer).check;
}

QString FormatLoknummer(const number::DbNumber &loknummer) {
    return QString::fromStdString(number::format(loknummer));
}

QString FormatLoknummer(QStringView baureihe, QStringView ordnungsnummer, int checkDigit) {
    number::DbNumber n = digitsOf(baureihe, ordnungsnummer);
    n.check = std::uint8_t(checkDigit);
    return FormatLoknummer(n);
}

bool isDigitGroup(QStringView text) {
    return text.size() == 3 &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}
