// The history list: entries as read from the history file, kept as raw bytes in one buffer.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCollator>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// An ordered list of entries. Each entry is the exact bytes of one line (without its line
// break), so hand-edited lines are written back as they were read; text() decodes one for
// display and comparison. All entries share one buffer and are known by where they start in it,
// which keeps a list of a million entries about as small as its file.
class HistoryList {
public:
    HistoryList() = default;

    // Splits file content into lines as textfile.h reads a text file: CR, LF and CR LF each end a
    // line; a final line break adds no entry, an empty line inside the content is an empty entry.
    // A UTF-8 byte order mark belongs to the file, not to its first line. UTF-16 (as Notepad
    // saves "Unicode") and UTF-32 are kept as UTF-8. A DOS end-of-file mark and a last line of
    // NUL bytes are no entries.
    static HistoryList fromFileContent(QByteArray content);
    // The file form: every entry followed by CR LF, after the UTF-8 byte order mark if the
    // content read had one or the lines would begin as a byte order mark or as UTF-16 without
    // one; no entries give no bytes.
    QByteArray toFileContent() const;
    // The same content in parts of about 1 MB each, handed to put in order.
    void writeFileContent(const std::function<void(QByteArrayView)> &put) const;

    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    QByteArrayView bytes(qsizetype i) const { return view(m_entries[std::size_t(i)]); }
    QString text(qsizetype i) const { return entryText(bytes(i)); }
    // An entry's text (text::lineText): UTF-8 where its bytes are valid UTF-8, otherwise
    // Windows-1252, the encoding of histories edited with Windows' own editors.
    static QString entryText(QByteArrayView bytes);
    // The text of at most the first maxBytes bytes of an entry, cut between two characters;
    // the encoding is that of the whole entry.
    static QString entryText(QByteArrayView bytes, qsizetype maxBytes);
    // An entry as the list and its printout show it: its text with every invisible character
    // that turns the direction of the text around it written as its code, "<U+202E>"
    // (number::withDirectionControlsShown), so that no line looks like another. Only what is
    // shown: the order, copying, the web search and the file keep the characters themselves.
    static QString shownText(QByteArrayView bytes);
    static QString shownText(QByteArrayView bytes, qsizetype maxBytes);
    QList<QByteArray> entries() const;

    // Adds the bytes of one line, without a line break, at the end.
    void append(QByteArrayView entry);
    void clear();

    // Sorts ascending and keeps one entry of each group that compares equal, both under the
    // locale's case-insensitive collation. Of equal entries the first stays, and a number
    // "ddd ddd-d" before any other line.
    void sortUnique();

    // Whether the list holds numbers alone, in ascending order, and its buffer is the file form
    // itself (as writeFileContent gives it, without copying): what the program leaves after
    // reading or writing a history of numbers.
    bool isNumbersInFileForm() const { return m_fileForm && m_ascending == size(); }
    // For such a list: the lines "ddd ddd-d" CR LF of added (all of it) each put into its
    // place, or left out where the list has it, and the list still in that form. False, and the
    // list unchanged, where added is anything else.
    bool insertNumbers(QByteArrayView added);

    friend bool operator==(const HistoryList &a, const HistoryList &b) {
        return a.entries() == b.entries();
    }

private:
    // An entry is where it starts in the buffer; it ends at the next CR or LF, and every entry in
    // the buffer is followed by one. Four bytes for each entry, beside the file's own bytes.
    using Entry = std::uint32_t;
    QByteArrayView view(Entry start) const;
    // Whether the file form would begin as a byte order mark or as UTF-16 without one: then a
    // UTF-8 byte order mark goes before it, so that it is read back as it is.
    bool startsLikeUnicode() const;
    // The steps of sortUnique(). For numbers in order with one more at the end: that one into
    // its place, or gone where it is there.
    void placeLastNumber();
    // Any list: the numbers first, in order and one of each, then the other lines as read, one of
    // each run of the same bytes; how many numbers there are. The numbers in order at the start
    // are taken as they are.
    qsizetype sortNumbersFirst();
    // The other lines in the collation's order, one of each group of equal ones.
    struct Collated;
    Collated collatedOthers(qsizetype numbers, const QCollator &collator) const;
    // Those lines merged among the numbers by the collation.
    void placeAmongNumbers(qsizetype numbers, const QCollator &collator, const Collated &others);
    QByteArray m_buffer;
    std::vector<Entry> m_entries;
    bool m_utf8Bom = false;
    // The buffer is the entries in their order, each followed by CR LF, and nothing else.
    bool m_fileForm = true;
    // The first m_ascending entries are numbers "ddd ddd-d", each above the one before; in a
    // history as the program leaves it, all are.
    qsizetype m_ascending = 0;
};

// The history's own name for sortUnique().
inline void SortUnique(HistoryList &list) {
    list.sortUnique();
}
