// The order of the history's entries as sort keys: bytes that compare as the texts do.
#include "collation.h"

#include "errors.h"

#include <unicode/ucol.h>

Collation::Collation(const QLocale &locale) {
    // The C locale compares code points, which its keys (the UTF-8) do bytewise.
    if (locale.language() == QLocale::C)
        return;
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = locale.bcp47Name().replace('-', '_').toLatin1();
    m_collator.reset(ucol_open(name.constData(), &status));
    if (U_FAILURE(status)) {
        // Without the locale's collation the entries are still told apart, by their text.
        m_collator.reset();
        return;
    }
    ucol_setAttribute(m_collator.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    // Secondary strength: accents count, letter case does not.
    ucol_setAttribute(m_collator.get(), UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(m_collator.get(), UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(m_collator.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_FAILURE(status))
        m_collator.reset();
}

Collation::~Collation() = default;

void Collation::Closer::operator()(UCollator *collator) const {
    ucol_close(collator);
}

void Collation::appendKey(QStringView text, std::string &out) const {
    if (!m_collator) {
        // Compared as QCollator compares them here: as C strings, up to a first zero byte.
        const QByteArray utf8 = text.toUtf8();
        out.append(utf8.constData(), qstrnlen(utf8.constData(), std::size_t(utf8.size())));
        return;
    }
    const auto *units = reinterpret_cast<const UChar *>(text.utf16());
    const auto length = std::int32_t(text.size());
    const std::size_t at = out.size();
    // Room for the usual key, about one byte per character and a few more; a longer one is
    // asked for again at its length (the key is without its terminating zero in out).
    std::size_t room = std::size_t(text.size()) + std::size_t(text.size()) / 2 + 16;
    out.resize(at + room);
    auto *to = reinterpret_cast<std::uint8_t *>(out.data() + at);
    std::int32_t size = ucol_getSortKey(m_collator.get(), units, length, to, std::int32_t(room));
    if (std::size_t(size) > room) {
        room = std::size_t(size);
        out.resize(at + room);
        to = reinterpret_cast<std::uint8_t *>(out.data() + at);
        size = ucol_getSortKey(m_collator.get(), units, length, to, std::int32_t(room));
    }
    // ICU ends the key with a zero byte; no key is the start of another without it, and a
    // bytewise comparison gives the same order.
    out.resize(at + std::size_t(size > 0 ? size - 1 : 0));
}
