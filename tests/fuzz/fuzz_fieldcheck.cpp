// Any two texts of up to three characters as Edit1 and Edit2, through the checks the calculation
// makes before it computes: only three ASCII digits pass them, and those always get the right
// check digit and number text.
#include "checkdigit.h"
#include "fieldcheck.h"
#include "referencecheckdigit.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// Three ASCII digits, judged apart from the program: the text is its own value written with
// three digits.
bool isThreeDigits(const QString &text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 0 && QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0')) == text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString baureihe = text.left(3);
    const QString ordnungsnummer = text.mid(3, 3);

    for (const QString &group : {baureihe, ordnungsnummer}) {
        check(isDigitGroup(group) == isThreeDigits(group));
        check(!isDigitGroup(group) || parsesAsInteger(group));
    }
    // The window's order: the integer check, the length, then the digit groups.
    if (!parsesAsInteger(baureihe) || !parsesAsInteger(ordnungsnummer) || baureihe.size() < 3 ||
        ordnungsnummer.size() < 3 || !isDigitGroup(baureihe) || !isDigitGroup(ordnungsnummer))
        return 0;
    const int digit = ComputeCheckDigit(baureihe, ordnungsnummer);
    check(digit == support::luhnCheckDigit((baureihe + ordnungsnummer).toInt()));
    check(FormatLoknummer(baureihe, ordnungsnummer, digit) ==
          baureihe + u' ' + ordnungsnummer + u'-' + QString::number(digit));
    return 0;
}
