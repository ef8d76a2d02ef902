// The history list: entries as read from the history file, kept as raw bytes in one buffer.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringConverter>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// An ordered list of entries. Each entry is the exact bytes of one line (without its line
// break), so hand-edited lines are written back as they were read; text() decodes one for
// display and comparison. All entries share one buffer, which keeps a list of a million entries
// small.
class HistoryList {
public:
    HistoryList() = default;

    // Splits file content into lines: CR, LF and CR LF each end a line; a final line break adds
    // no entry, an empty line inside the content is an empty entry. A UTF-8 byte order mark
    // belongs to the file, not to its first line. Content with a UTF-16 byte order mark (as
    // Notepad saves "Unicode") is read as UTF-16 text, and its entries are kept as UTF-8.
    static HistoryList fromFileContent(QByteArray content);
    // The same content as the history shows it: what SortUnique makes of fromFileContent, with
    // repeated lines left out as they are read.
    static HistoryList sortedFromFileContent(QByteArray content);
    // The file form: every entry followed by CR LF, after the UTF-8 byte order mark if the
    // content read had one or the first entry starts with the bytes of one; no entries give no
    // bytes.
    QByteArray toFileContent() const;
    // The same content in parts of about 1 MB each, handed to put in order.
    void writeFileContent(const std::function<void(QByteArrayView)> &put) const;

    qsizetype size() const { return std::max<qsizetype>(m_records, 0) + qsizetype(m_spans.size()); }
    bool isEmpty() const { return size() == 0; }
    QByteArrayView bytes(qsizetype i) const;
    QString text(qsizetype i) const { return entryText(bytes(i)); }
    // An entry's text: UTF-8 where its bytes are valid UTF-8, otherwise Windows-1252, the
    // encoding of histories edited with Windows' own editors. Every byte sequence thus has a text
    // of its own, so no two lines become equal only because they could not be decoded.
    static QString entryText(QByteArrayView bytes);
    // The text of at most the first maxBytes bytes of an entry, cut between two characters;
    // the encoding is that of the whole entry.
    static QString entryText(QByteArrayView bytes, qsizetype maxBytes);
    QList<QByteArray> entries() const;

    void append(QByteArrayView entry);
    void clear();

    friend bool operator==(const HistoryList &a, const HistoryList &b) {
        return a.entries() == b.entries();
    }
    friend void SortUnique(HistoryList &list);

    // Where an entry's bytes are in the buffer.
    struct Span {
        std::uint32_t offset;
        std::uint32_t length;
    };

private:
    // Entries as spans of the buffer. Or, where m_records is not negative, the buffer starts with
    // m_records lines "ddd ddd-d" CR LF of 11 bytes each, as the program writes each number, so
    // that a million numbers take no more memory than the file; the spans are then the other
    // entries, whose bytes follow the numbers' in the buffer, and m_places says for each how
    // many numbers come before it (empty while they are not in their places yet: all numbers
    // first, then the others in the order read).
    // Numbers "ddd ddd-d" read in order: how many, and how many from the first on ascend.
    struct NumbersRead {
        qsizetype count = 0;
        qsizetype sorted = 0;
        std::uint32_t previous = 0;
        void add(std::uint32_t key) {
            if (sorted == count && (count == 0 || key > previous))
                sorted = count + 1;
            previous = key;
            ++count;
        }
    };
    static HistoryList split(QByteArray content, bool foldRepeats);
    static void splitNumbersFirst(HistoryList &list, QByteArray content, NumbersRead numbers);
    void appendLines(const char *from, const char *end, bool foldRepeats, bool trackOrder);
    void useSpans();
    // Moves the last entry to index to, or drops it.
    void moveLastEntry(qsizetype to, bool drop);
    // Sorts a list of records and other entries not yet in their places, keeping the records:
    // false where the records are not in order but perhaps for the last one, or a number is
    // among the other entries.
    bool placeAmongRecords(qsizetype sorted);
    bool insertAppendedNumber(qsizetype sorted);
    QByteArray m_buffer;
    std::vector<Span> m_spans;
    std::vector<std::uint32_t> m_places;
    qsizetype m_records = -1;
    bool m_utf8Bom = false;
    // How many entries from the start are numbers in ascending order, as the read found; -1
    // where not known.
    qsizetype m_sortedPrefix = 0;
};

// Sorts ascending and keeps one entry of each group that compares equal, both under the
// locale's case-insensitive collation. Entries of the form "ddd ddd-d" take a fast path that
// orders them exactly as the collation does.
void SortUnique(HistoryList &list);

// The byte order of content that starts with a UTF-16 byte order mark; none for any other.
std::optional<QStringConverter::Encoding> utf16Encoding(QByteArrayView content);
// The length of the byte order mark (UTF-8 or UTF-16) that content starts with, or 0.
qsizetype byteOrderMarkLength(QByteArrayView content);
