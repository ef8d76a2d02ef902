// Any bytes as the history file's content, through reading, sorting and rewriting: no crash, the
// rewritten content reads back to the same list, and every line survives byte for byte unless
// it is one entry with one that does. The command line's reader, given the same bytes in blocks,
// reads the same lines, and the number model's history list (the web edition's) writes the same
// file.
#include "historylines.h"
#include "historylist.h"
#include "historyorder.h"
#include "textfile.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// Up to three lines "ddd ddd-d" CR LF whose digits are the first bytes of the input.
QByteArray numbersFrom(const QByteArray &content) {
    QByteArray lines;
    for (qsizetype at = 0; at + 7 <= content.size() && lines.size() < 33; at += 7) {
        QByteArray d;
        for (qsizetype i = 0; i < 7; ++i)
            d += char('0' + static_cast<unsigned char>(content[at + i]) % 10);
        lines += d.first(3) + ' ' + d.sliced(3, 3) + '-' + d.back() + "\r\n";
    }
    return lines;
}

// A calculation's numbers put into a list as the program wrote it give the list that reading
// the file with them afresh gives; anything that is not such numbers leaves the list as it was.
void checkInserted(const HistoryList &written, const QByteArray &file, const QByteArray &added) {
    HistoryList inserted = written;
    if (!inserted.insertNumbers(added)) {
        check(inserted == written);
        return;
    }
    HistoryList fresh = HistoryList::fromFileContent(file + added);
    SortUnique(fresh);
    check(inserted == fresh);
    check(inserted.isNumbersInFileForm());
    check(inserted.toFileContent() == fresh.toFileContent());
}

// The lines that text::LineReader reads from content in blocks of the size its first byte gives
// are the texts of the list's entries, in their order.
void checkReadInBlocks(const QByteArray &content, const HistoryList &read) {
    QStringList lines;
    text::LineReader reader([&lines](const text::Line &line) {
        lines.append(QString::fromUtf8(line.text.data(), qsizetype(line.text.size())));
    });
    const qsizetype block = content.isEmpty() ? 1 : 1 + static_cast<unsigned char>(content[0]) % 32;
    for (qsizetype at = 0; at < content.size(); at += block) {
        const QByteArray part = content.mid(at, block);
        reader.feed(std::string_view(part.constData(), std::size_t(part.size())));
    }
    reader.finish();
    check(lines.size() == read.size());
    for (qsizetype i = 0; i < read.size(); ++i)
        check(lines[i] == read.text(i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    const HistoryList read = HistoryList::fromFileContent(content);
    checkReadInBlocks(content, read);
    HistoryList list = read;
    SortUnique(list);
    const QByteArray rewritten = list.toFileContent();

    text::HistoryLines lines = text::HistoryLines::fromFileContent(
        std::string_view(content.constData(), std::size_t(content.size())));
    lines.sortUnique(support::historyCollation());
    check(QByteArray::fromStdString(lines.toFileContent()) == rewritten);

    HistoryList again = HistoryList::fromFileContent(rewritten);
    check(again == list);
    SortUnique(again);
    check(again == list);
    check(again.toFileContent() == rewritten);
    if (again.isNumbersInFileForm()) {
        checkInserted(again, rewritten, numbersFrom(content));
        checkInserted(again, rewritten, content.right(22));
    }

    QStringList texts;
    QSet<QByteArray> kept;
    for (qsizetype i = 0; i < list.size(); ++i) {
        texts.append(list.text(i));
        kept.insert(list.bytes(i).toByteArray());
    }
    // Strictly ascending: sorted, and one of each entry.
    for (qsizetype i = 1; i < texts.size(); ++i)
        check(support::historyLess(texts[i - 1], texts[i]));
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (kept.contains(read.bytes(i).toByteArray()))
            continue;
        check(std::binary_search(texts.cbegin(), texts.cend(), read.text(i), support::historyLess));
    }
    return 0;
}
