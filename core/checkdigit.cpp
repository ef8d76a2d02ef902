// Check digit (Kontrollziffer) and the complete number text of a locomotive number from its
// groups as typed: the number model's rule and form for the window's Qt strings.
#include "checkdigit.h"

#include "number.h"

#include <algorithm>
#include <cstdint>

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The number of two digit groups, its check digit still 0.
number::DbNumber groupsOf(QStringView baureihe, QStringView ordnungsnummer) {
    Q_ASSERT(isDigitGroup(baureihe) && isDigitGroup(ordnungsnummer));
    number::DbNumber n;
    auto digit = n.body.begin();
    for (QStringView group : {baureihe, ordnungsnummer})
        for (QChar c : group)
            *digit++ = std::uint8_t(c.unicode() - u'0');
    return n;
}

} // namespace

bool isDigitGroup(QStringView text) {
    return text.size() == 3 && std::all_of(text.begin(), text.end(), isDigit);
}

int ComputeCheckDigit(QStringView baureihe, QStringView ordnungsnummer) {
    return number::checkDigitOf(groupsOf(baureihe, ordnungsnummer));
}

QString FormatLoknummer(QStringView baureihe, QStringView ordnungsnummer, int checkDigit) {
    number::DbNumber n = groupsOf(baureihe, ordnungsnummer);
    n.check = std::uint8_t(checkDigit);
    return QString::fromStdString(number::format(n));
}
