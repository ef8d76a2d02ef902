// The history list in standard C++: the lines of a Statistik.log as bytes, read by the rules of
// textfile.h, sorted and freed of duplicates as the window orders them, merged with another list,
// and written back in the file's form. The collation itself is the platform's, handed in.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// How lines other than numbers are ordered: the German collation with letter case ignored
// (compare, <0, 0, >0), and for two lines it calls equal whether they are one entry (sameEntry
// 0: equal apart from letter case and from how an accented letter is composed) or else their
// fixed order. Both take the lines' texts as UTF-8 (lineText).
struct Collation {
    std::function<int(std::string_view, std::string_view)> compare;
    std::function<int(std::string_view, std::string_view)> sameEntry;
};

class HistoryLines {
public:
    // The lines of a file's content: CR, LF and CR LF each end one; a final line break adds
    // none, an empty line inside is an empty entry. A UTF-8 byte order mark belongs to the file;
    // UTF-16 and UTF-32 become UTF-8; a DOS end-of-file mark and a last line of NUL bytes are no
    // entries. Each entry keeps its bytes.
    static HistoryLines fromFileContent(std::string_view content);
    // Every entry followed by CR LF, after a UTF-8 byte order mark where the content read had one
    // or the lines would begin as a byte order mark or as UTF-16 without one; no entries, no bytes.
    std::string toFileContent() const;

    std::size_t size() const { return m_entries.size(); }
    const std::string &bytes(std::size_t i) const { return m_entries[i]; }
    // An entry's text: its bytes where they are UTF-8, otherwise Windows-1252 (lineText).
    std::string text(std::size_t i) const;
    // As the list shows it: the text with each direction control written as its code.
    std::string shown(std::size_t i) const;

    void append(std::string_view entry);
    void clear();
    // Ascending, one entry of each group that compares equal. Numbers "ddd ddd-d" compare as
    // their bytes; of equal entries the first stays, and a number before any other line.
    void sortUnique(const Collation &collation);
    // One entry added as a calculation adds its number: into its place, or not at all where the
    // list has it. Where it then stands.
    std::size_t add(std::string_view entry, const Collation &collation);
    // Every entry of other added, then sorted and freed of duplicates: this list's entries
    // stay as they are where other holds them too.
    void merge(const HistoryLines &other, const Collation &collation);

    bool hasByteOrderMark() const { return m_utf8Bom; }

private:
    bool startsLikeUnicode() const;
    std::vector<std::string> m_entries;
    bool m_utf8Bom = false;
    // The entries are numbers in ascending order, as the program leaves a history.
    bool m_ascendingNumbers = true;
};

} // namespace text
