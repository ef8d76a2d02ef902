// Any two texts of up to three characters as Edit1 and Edit2, through the checks the calculation
// makes before it computes: never a check digit for a text that is not three ASCII digits, and
// always the right one when both are.
#include "checkdigit.h"
#include "errors.h"
#include "fieldcheck.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {

// Luhn over the six digits, written apart from the program's rule.
int luhn(const QString &digits) {
    int sum = 0;
    for (int i = 0; i < 6; ++i) {
        int d = digits[5 - i].unicode() - u'0';
        if (i % 2 == 0)
            d = d * 2 > 9 ? d * 2 - 9 : d * 2;
        sum += d;
    }
    return (10 - sum % 10) % 10;
}

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString baureihe = text.left(3);
    const QString ordnungsnummer = text.mid(3, 3);

    for (const QString &group : {baureihe, ordnungsnummer})
        check(!isDigitGroup(group) || parsesAsInteger(group));
    const bool bothAccepted = isDigitGroup(baureihe) && isDigitGroup(ordnungsnummer);
    if (!parsesAsInteger(baureihe) || !parsesAsInteger(ordnungsnummer) || baureihe.size() < 3 ||
        ordnungsnummer.size() < 3)
        return 0;
    try {
        const int digit = ComputeCheckDigit(baureihe, ordnungsnummer);
        check(bothAccepted);
        check(digit == luhn(baureihe + ordnungsnummer));
        const QString loknummer = FormatLoknummer(baureihe, ordnungsnummer, digit);
        check(loknummer.size() == 9 && loknummer[3] == u' ' && loknummer[7] == u'-');
    } catch (const ConversionError &) {
        check(!bothAccepted);
    }
    return 0;
}
