// Check digit (Kontrollziffer) and the complete number text of a locomotive number.
#include "checkdigit.h"

#include "errors.h"

#include <algorithm>

namespace {

int digitValue(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    throw ConversionError(QStringLiteral("\"%1\" is an invalid integer").arg(c));
}

} // namespace

int ComputeCheckDigit(QStringView baureihe, QStringView ordnungsnummer) {
    // The weighted products are written one after the other and read back as one number; its
    // digit sum is the sum of the products' digit sums.
    QString joined;
    int position = 0;
    for (QStringView group : {baureihe, ordnungsnummer}) {
        for (QChar c : group) {
            const int weight = position++ % 2 == 0 ? 1 : 2;
            joined += QString::number(digitValue(c) * weight);
        }
    }
    bool ok = false;
    const int products = joined.toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("\"%1\" is an invalid integer").arg(joined));
    const int sum = DigitSum(products);
    return (10 - sum % 10) % 10;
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
