// The order of a history's entries without a collation library, for the command line: as the
// window sorts them (German collation, letter case ignored, punctuation not ignored) for the
// entries people write: the program's numbers, text in the Latin letters of Western European
// languages, digits, blanks, punctuation and symbols. Blanks come before punctuation, then
// symbols, digits and letters; a letter with an accent or umlaut counts as its base letter first
// ("Köln" after "Koeln", before "Kopf"), then as after it ("Koln" before "Köln"); "ß" is "ss"
// so too.
// Letters of other scripts come after the Latin ones, by their code, without their cases.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace text {

class EntryOrder {
public:
    // Of an entry's text in UTF-8 (text::lineText).
    explicit EntryOrder(std::string_view utf8);
    // Below 0 where this entry comes first, 0 where both are one entry (they differ at most in
    // letter case), above 0 where other comes first.
    int compare(const EntryOrder &other) const;

private:
    std::vector<std::uint32_t> m_primary; // the characters' base weights
    std::vector<std::uint8_t> m_accents;  // their accents, 0 for none
};

} // namespace text
