// The order of a history's entries without a collation library.
#include "entryorder.h"

#include "utf8.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace text {

namespace {

// The groups of characters, in their order.
enum Group : std::uint32_t { Blank = 1, Punctuation, Symbol, Digit, Latin, Other };

constexpr std::uint32_t weight(Group group, std::uint32_t value) {
    return (std::uint32_t(group) << 24) | value;
}

// ASCII's punctuation and symbols in the order of the common collation.
constexpr std::string_view kPunctuation = "_-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$";

// The base letter (a to z) and the accent of a letter of Latin-1, or 0.
struct Letter {
    char base = 0;
    std::uint8_t accent = 0;
};

Letter latinLetter(char32_t c) {
    if (c >= U'a' && c <= U'z')
        return {char(c), 0};
    if (c >= U'A' && c <= U'Z')
        return {char(c - U'A' + U'a'), 0};
    // À to þ, by letter: the base letter and which accent (grave, acute, circumflex, tilde,
    // diaeresis, ring; cedilla and stroke as others).
    struct Accented {
        char32_t lower;
        char base;
        std::uint8_t accent;
    };
    static constexpr Accented kAccented[] = {
        {U'à', 'a', 1}, {U'á', 'a', 2}, {U'â', 'a', 3}, {U'ã', 'a', 4}, {U'ä', 'a', 5},
        {U'å', 'a', 6}, {U'ç', 'c', 7}, {U'è', 'e', 1}, {U'é', 'e', 2}, {U'ê', 'e', 3},
        {U'ë', 'e', 5}, {U'ì', 'i', 1}, {U'í', 'i', 2}, {U'î', 'i', 3}, {U'ï', 'i', 5},
        {U'ñ', 'n', 4}, {U'ò', 'o', 1}, {U'ó', 'o', 2}, {U'ô', 'o', 3}, {U'õ', 'o', 4},
        {U'ö', 'o', 5}, {U'ø', 'o', 8}, {U'ù', 'u', 1}, {U'ú', 'u', 2}, {U'û', 'u', 3},
        {U'ü', 'u', 5}, {U'ý', 'y', 2}, {U'ÿ', 'y', 5},
    };
    // The capitals of Latin-1 are 32 below their small letters (but × and ß).
    const char32_t lower = c >= U'À' && c <= U'Þ' && c != U'×' ? c + 32 : c;
    for (const Accented &a : kAccented)
        if (a.lower == lower)
            return {a.base, a.accent};
    return {};
}

// The weight of a punctuation mark or symbol among them: ASCII's in their order, dashes and
// quotation marks beside their ASCII forms; nothing for others.
std::optional<std::uint32_t> punctuationWeight(char32_t c) {
    constexpr std::uint32_t kStep = 16;
    if (c < 0x80) {
        const std::size_t at = kPunctuation.find(char(c));
        if (at == std::string_view::npos)
            return std::nullopt;
        return std::uint32_t(at) * kStep;
    }
    const auto beside = [](char ascii, std::uint32_t nth) {
        return std::uint32_t(kPunctuation.find(ascii)) * kStep + nth;
    };
    switch (c) {
    case U'\u2010': // hyphen, figure dash, en dash, em dash, bar, minus sign
    case U'\u2011':
    case U'\u2012':
    case U'\u2013':
    case U'\u2014':
    case U'\u2015':
    case U'\u2212':
        return beside('-', 1 + std::uint32_t(c == U'\u2212' ? 6 : c - U'\u2010'));
    case U'\u2018': // single quotation marks
    case U'\u2019':
    case U'\u201A':
        return beside('\'', 1 + std::uint32_t(c - U'\u2018'));
    case U'\u201C': // double quotation marks, and the guillemets
    case U'\u201D':
    case U'\u201E':
        return beside('"', 1 + std::uint32_t(c - U'\u201C'));
    case U'\u00AB':
        return beside('"', 4);
    case U'\u00BB':
        return beside('"', 5);
    default:
        return std::nullopt;
    }
}

// "ß" counts as "ss" first, then as after it: "strasse" and "Straße" are two entries.
constexpr std::uint8_t kSharpS = 9;

bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u00A0' || (c >= U'\u2000' && c <= U'\u200A') ||
           c == U'\u202F' || c == U'\u3000';
}

} // namespace

EntryOrder::EntryOrder(std::string_view utf8) {
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t c = 0;
        const std::size_t length = number::utf8Sequence(utf8, at, &c);
        at += length == 0 ? 1 : length;
        if (length == 0)
            c = char32_t(static_cast<unsigned char>(utf8[at - 1]));
        if (c == U'ß') {
            m_primary.insert(m_primary.end(), 2, weight(Latin, 's'));
            m_accents.insert(m_accents.end(), 2, kSharpS);
            continue;
        }
        std::uint32_t primary = 0;
        std::uint8_t accent = 0;
        if (const Letter letter = latinLetter(c); letter.base != 0) {
            primary = weight(Latin, std::uint32_t(letter.base));
            accent = letter.accent;
        } else if (c >= U'0' && c <= U'9') {
            primary = weight(Digit, std::uint32_t(c - U'0'));
        } else if (isBlank(c)) {
            primary = weight(Blank, std::uint32_t(c));
        } else if (const auto mark = punctuationWeight(c)) {
            primary = weight(Punctuation, *mark);
        } else if (c < 0x80 || (c >= 0xA0 && c < 0xC0) || c == U'×' || c == U'÷' ||
                   (c >= 0x2010 && c <= 0x2BFF)) {
            // Other punctuation and symbols, after ASCII's, by their code.
            primary = weight(Symbol, 0x100 + std::uint32_t(c));
        } else {
            primary = weight(Other, std::uint32_t(c) & 0xFFFFFF);
        }
        m_primary.push_back(primary);
        m_accents.push_back(accent);
    }
}

namespace {

// The order of two sequences, element by element: -1, 0 or 1. (The C++ library that emscripten
// 3.1.6 builds the web edition with has no std::lexicographical_compare_three_way.)
template <typename Sequence> int lexicographicOrder(const Sequence &a, const Sequence &b) {
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end()))
        return -1;
    return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end()) ? 1 : 0;
}

} // namespace

int EntryOrder::compare(const EntryOrder &other) const {
    if (const int order = lexicographicOrder(m_primary, other.m_primary); order != 0)
        return order;
    return lexicographicOrder(m_accents, other.m_accents);
}

} // namespace text
