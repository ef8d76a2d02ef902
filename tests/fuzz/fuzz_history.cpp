// Any bytes as the history file's content, through reading, sorting and rewriting: no crash, the
// rewritten content reads back to the same list, and every line survives byte for byte unless
// the collation finds it equal to one that does.
#include "historylist.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <QSet>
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

    static const QCollator collator = [] {
        QCollator c{QLocale()};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    std::vector<QCollatorSortKey> keys;
    QSet<QByteArray> kept;
    for (qsizetype i = 0; i < list.size(); ++i) {
        keys.push_back(collator.sortKey(list.text(i)));
        kept.insert(list.bytes(i).toByteArray());
    }
    const auto less = [](const QCollatorSortKey &a, const QCollatorSortKey &b) {
        return a.compare(b) < 0;
    };
    check(std::is_sorted(keys.cbegin(), keys.cend(), less));
    for (std::size_t i = 1; i < keys.size(); ++i)
        check(keys[i - 1].compare(keys[i]) != 0);
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (kept.contains(read.bytes(i).toByteArray()))
            continue;
        check(std::binary_search(keys.cbegin(), keys.cend(), collator.sortKey(read.text(i)), less));
    }
    return 0;
}
