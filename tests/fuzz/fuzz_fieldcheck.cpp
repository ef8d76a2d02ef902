// Any two texts of up to three characters as Edit1 and Edit2, through the checks the calculation
// makes before it computes: never a check digit for a text that is not three ASCII digits, and
// always the right one when both are.
#include "checkdigit.h"
#include "errors.h"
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
        check(digit == support::luhnCheckDigit((baureihe + ordnungsnummer).toInt()));
        const QString loknummer = FormatLoknummer(baureihe, ordnungsnummer, digit);
        check(loknummer.size() == 9 && loknummer[3] == u' ' && loknummer[7] == u'-');
    } catch (const ConversionError &) {
        check(!bothAccepted);
    }
    return 0;
}
