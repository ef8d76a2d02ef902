// The history list in standard C++: read, sorted, merged and written as the window does.
#include "historylines.h"

#include "textfile.h"
#include "utf8.h"

#include <algorithm>
#include <numeric>

namespace text {

namespace {

constexpr std::string_view kUtf8Bom("\xEF\xBB\xBF");

// "ddd ddd-d", the form the program writes every number in. Such entries compare under the
// collation as their bytes do: the same length, digits at the same places, ordered by value.
bool isNumber(std::string_view e) {
    const auto digit = [e](std::size_t i) { return e[i] >= '0' && e[i] <= '9'; };
    return e.size() == 9 && digit(0) && digit(1) && digit(2) && e[3] == ' ' && digit(4) &&
           digit(5) && digit(6) && e[7] == '-' && digit(8);
}

// The first index in [from, to) for which before() is false, before() holding for every index
// ahead of it.
template <typename Before>
std::size_t partitionPoint(std::size_t from, std::size_t to, const Before &before) {
    while (from < to) {
        const std::size_t middle = from + (to - from) / 2;
        if (before(middle))
            from = middle + 1;
        else
            to = middle;
    }
    return from;
}

} // namespace

HistoryLines HistoryLines::fromFileContent(std::string_view content) {
    HistoryLines list;
    std::string decoded;
    if (content.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        list.m_utf8Bom = true;
        content.remove_prefix(kUtf8Bom.size());
    } else if (unicodeOf(content) != Unicode::None) {
        decoded = fileBytes(content);
        content = decoded;
    }
    content = content.substr(0, textEnd(content));
    list.m_entries.reserve(content.size() / 11 + 1);
    for (std::size_t at = 0; at < content.size();) {
        const std::size_t end = lineEnd(content, at);
        list.m_entries.emplace_back(content.substr(at, end - at));
        if (end == content.size())
            break;
        at = nextLine(content, end);
    }
    const auto &e = list.m_entries;
    list.m_ascendingNumbers =
        std::all_of(e.begin(), e.end(), [](const std::string &s) { return isNumber(s); }) &&
        std::adjacent_find(e.begin(), e.end(), std::greater_equal<>()) == e.end();
    return list;
}

bool HistoryLines::startsLikeUnicode() const {
    // What is read to tell a file's encoding: its first 16 bytes at most.
    std::string start;
    for (std::size_t i = 0; i < size() && start.size() < 16; ++i)
        start.append(m_entries[i]).append("\r\n");
    start.resize(std::min<std::size_t>(start.size(), 16));
    return byteOrderMarkLength(start) > 0 || unicodeOf(start) != Unicode::None;
}

std::string HistoryLines::toFileContent() const {
    std::string out;
    if (m_entries.empty())
        return out;
    std::size_t bytes = kUtf8Bom.size();
    for (const std::string &e : m_entries)
        bytes += e.size() + 2;
    out.reserve(bytes);
    if (m_utf8Bom || startsLikeUnicode())
        out.append(kUtf8Bom);
    for (const std::string &e : m_entries)
        out.append(e).append("\r\n");
    return out;
}

std::string HistoryLines::text(std::size_t i) const {
    std::string scratch;
    return std::string(lineText(m_entries[i], scratch));
}

std::string HistoryLines::shown(std::size_t i) const {
    std::string scratch;
    std::string marked;
    return std::string(number::withDirectionControlsShown(lineText(m_entries[i], scratch), marked));
}

void HistoryLines::append(std::string_view entry) {
    m_ascendingNumbers = m_ascendingNumbers && isNumber(entry) &&
                         (m_entries.empty() || std::string_view(m_entries.back()) < entry);
    m_entries.emplace_back(entry);
}

void HistoryLines::clear() {
    m_entries.clear();
    m_utf8Bom = false;
    m_ascendingNumbers = true;
}

void HistoryLines::sortUnique(const Collation &collation) {
    if (m_ascendingNumbers)
        return;
    std::vector<std::string> &e = m_entries;
    // Numbers first, in order and one of each, then the other lines as read. Numbers in order
    // with one more after them (a calculation) take one rotation; two sorted lists (an import)
    // one merge.
    const auto othersBegin =
        std::stable_partition(e.begin(), e.end(), [](const std::string &s) { return isNumber(s); });
    const auto sortedEnd = std::is_sorted_until(e.begin(), othersBegin);
    if (othersBegin - sortedEnd == 1) {
        std::rotate(std::upper_bound(e.begin(), sortedEnd, *sortedEnd), sortedEnd, othersBegin);
    } else if (sortedEnd != othersBegin) {
        if (!std::is_sorted(sortedEnd, othersBegin))
            std::sort(sortedEnd, othersBegin);
        std::inplace_merge(e.begin(), sortedEnd, othersBegin);
    }
    const auto numbersEnd = std::unique(e.begin(), othersBegin);
    const std::size_t numbers = std::size_t(numbersEnd - e.begin());
    // The other lines: one of each run of the same bytes, in the collation's order, one of each
    // group that it calls equal and sameEntry finds one entry.
    std::vector<std::string> others(std::make_move_iterator(othersBegin),
                                    std::make_move_iterator(e.end()));
    e.erase(numbersEnd, e.end());
    if (others.empty()) {
        m_ascendingNumbers = true;
        return;
    }
    std::vector<std::string> texts;
    texts.reserve(others.size());
    for (const std::string &line : others) {
        std::string scratch;
        texts.emplace_back(lineText(line, scratch));
    }
    std::vector<std::size_t> order(others.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (others[a] == others[b])
            return false;
        const int c = collation.compare(texts[a], texts[b]);
        return c != 0 ? c < 0 : collation.sameEntry(texts[a], texts[b]) < 0;
    });
    std::vector<std::size_t> once;
    for (const std::size_t line : order)
        if (once.empty() || (others[once.back()] != others[line] &&
                             (collation.compare(texts[once.back()], texts[line]) != 0 ||
                              collation.sameEntry(texts[once.back()], texts[line]) != 0)))
            once.push_back(line);
    // Each goes after the numbers that sort before it or equal it, unless it is one of them: then
    // the number stays. A line the collation only finds equal to a number goes before or after it
    // in the fixed order.
    std::vector<std::string> merged;
    merged.reserve(numbers + once.size());
    std::size_t next = 0;
    for (const std::size_t line : once) {
        const std::string &key = texts[line];
        std::size_t place = partitionPoint(
            next, numbers, [&](std::size_t i) { return collation.compare(e[i], key) <= 0; });
        if (place > next && collation.compare(e[place - 1], key) == 0) {
            const int order = collation.sameEntry(e[place - 1], key);
            if (order == 0)
                continue;
            if (order > 0)
                --place;
        }
        merged.insert(merged.end(), std::make_move_iterator(e.begin() + long(next)),
                      std::make_move_iterator(e.begin() + long(place)));
        next = place;
        merged.push_back(std::move(others[line]));
    }
    merged.insert(merged.end(), std::make_move_iterator(e.begin() + long(next)),
                  std::make_move_iterator(e.begin() + long(numbers)));
    e = std::move(merged);
    m_ascendingNumbers = false;
}

std::size_t HistoryLines::add(std::string_view entry, const Collation &collation) {
    // A number among numbers in order, as nearly always: found by halving.
    if (m_ascendingNumbers && isNumber(entry)) {
        const auto place =
            std::lower_bound(m_entries.begin(), m_entries.end(), entry,
                             [](const std::string &e, std::string_view n) { return e < n; });
        if (place == m_entries.end() || *place != entry)
            m_entries.emplace(place, entry);
        return std::size_t(place - m_entries.begin());
    }
    append(entry);
    sortUnique(collation);
    return std::size_t(std::find(m_entries.begin(), m_entries.end(), entry) - m_entries.begin());
}

void HistoryLines::merge(const HistoryLines &other, const Collation &collation) {
    m_entries.reserve(m_entries.size() + other.m_entries.size());
    for (const std::string &entry : other.m_entries)
        append(entry);
    sortUnique(collation);
}

} // namespace text
