// The history list: entries as read from the history file, kept as raw bytes in one buffer.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

// An ordered list of entries. Each entry is the exact bytes of one line (without its line
// break), so hand-edited lines are written back as they were read; text() decodes one as UTF-8
// for display. All entries share one buffer, which keeps a list of a million entries small.
class HistoryList {
public:
    HistoryList() = default;

    // Splits file content into lines: CR, LF and CR LF each end a line; a final line break adds
    // no entry, an empty line inside the content is an empty entry.
    static HistoryList fromFileContent(QByteArray content);
    // The file form: every entry followed by CR LF; no entries give no bytes.
    QByteArray toFileContent() const;

    qsizetype size() const { return qsizetype(m_spans.size()); }
    bool isEmpty() const { return m_spans.empty(); }
    QByteArrayView bytes(qsizetype i) const;
    QString text(qsizetype i) const { return QString::fromUtf8(bytes(i)); }
    QList<QByteArray> entries() const;

    void append(QByteArrayView entry);
    void clear();

    friend bool operator==(const HistoryList &a, const HistoryList &b) {
        return a.entries() == b.entries();
    }
    friend void SortUnique(HistoryList &list);

private:
    struct Span {
        std::uint32_t offset;
        std::uint32_t length;
    };
    QByteArray m_buffer;
    std::vector<Span> m_spans;
};

// Sorts ascending and keeps one entry of each group that compares equal, both under the
// locale's case-insensitive collation. Entries of the form "ddd ddd-d" take a fast path that
// orders them exactly as the collation does.
void SortUnique(HistoryList &list);
