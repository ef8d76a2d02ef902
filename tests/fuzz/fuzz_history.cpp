// Any bytes as the history file's content, through reading, sorting and rewriting: no crash, the
// rewritten content reads back to the same list, and every line survives byte for byte unless
// it is one entry with one that does.
#include "historylist.h"
#include "historyorder.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    const HistoryList read = HistoryList::fromFileContent(content);
    HistoryList list = read;
    SortUnique(list);
    const QByteArray rewritten = list.toFileContent();

    HistoryList again = HistoryList::fromFileContent(rewritten);
    check(again == list);
    SortUnique(again);
    check(again == list);
    check(again.toFileContent() == rewritten);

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
