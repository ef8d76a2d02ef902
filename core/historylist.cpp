// The history list: entries as read from the history file, kept as raw bytes in one buffer.
#include "historylist.h"

#include "errors.h"
#include "errortexts.h"
#include "textfile.h"
#include "utf8.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <string_view>

namespace historyorder {

// A line's place in the collation, for sorting many lines. Sort keys are made once per line
// where Qt collates with ICU. Qt's sort keys on Windows hold the system's key bytes in a QString
// and compare them as 16-bit units, which mixes up the bytes' weights (letters then sort before
// digits, and letter case counts); there the texts are compared by the system each time.
#ifdef Q_OS_WIN
class CollationKey {
public:
    CollationKey(const QCollator &collator, QString text)
        : m_collator(&collator)
        , m_text(std::move(text)) {}
    int compare(const CollationKey &other) const {
        return m_collator->compare(m_text, other.m_text);
    }

private:
    const QCollator *m_collator;
    QString m_text;
};
#else
class CollationKey {
public:
    CollationKey(const QCollator &collator, const QString &text)
        : m_key(collator.sortKey(text)) {}
    int compare(const CollationKey &other) const { return m_key.compare(other.m_key); }

private:
    QCollatorSortKey m_key;
};
#endif

} // namespace historyorder

using historyorder::CollationKey;

namespace {

constexpr qsizetype kMaxBuffer = std::numeric_limits<std::uint32_t>::max();
constexpr QByteArrayView kUtf8Bom("\xef\xbb\xbf");

std::string_view stringView(QByteArrayView bytes) {
    return std::string_view(bytes.data(), std::size_t(bytes.size()));
}

// An entry "ddd ddd-d", as the program writes every number. Such entries compare under the
// collation exactly as their bytes do: they have the same length, digits at the same places and
// the blank and the hyphen at the others, and the collation orders digits by their value, the
// first differing one deciding; two different ones are never equal. So they are sorted without
// collation keys, and a history as the program leaves it is checked in one pass of byte
// comparisons.
// Whether the entry that starts at entry is a number. Its bytes are checked in order up to the
// line break after them, so no byte after the entry's end is read.
inline bool isNumber(const char *entry) {
    const auto digit = [entry](int i) { return entry[i] >= '0' && entry[i] <= '9'; };
    return digit(0) && digit(1) && digit(2) && entry[3] == ' ' && digit(4) && digit(5) &&
           digit(6) && entry[7] == '-' && digit(8) && (entry[9] == '\r' || entry[9] == '\n');
}

// Two numbers' order, as their nine bytes compare (<0, 0, >0): the first eight read as one
// big-endian number compare as memcmp compares them, in a fraction of its time, then the ninth.
inline int compareNumbers(const char *a, const char *b) {
    const auto head = [](const char *number) { return qFromBigEndian<quint64>(number); };
    if (head(a) != head(b))
        return head(a) < head(b) ? -1 : 1;
    return a[8] - b[8];
}

// The history's collation: German, letter case ignored; the program's own, so the order and the
// duplicates are the same whatever locale the program is started in.
QCollator historyCollator() {
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// For two texts that the collation finds equal, whether they are one entry (0: equal apart from
// letter case and from how an accented letter is composed), and otherwise their fixed order. The
// collation also ignores control characters and calls fullwidth digits equal to ASCII ones:
// such lines are different lines and both stay.
int compareEqualKeys(const QString &a, const QString &b) {
    return QString::compare(a.normalized(QString::NormalizationForm_C),
                            b.normalized(QString::NormalizationForm_C), Qt::CaseInsensitive);
}

// The first index in [from, to) for which before() is false, before() being true for every
// index ahead of it and false from it on. Searched in growing steps from from: the lines placed
// among the numbers one after another in their order go to places near each other.
template <typename Before>
qsizetype partitionPointFrom(qsizetype from, qsizetype to, const Before &before) {
    qsizetype step = 1;
    while (from + step - 1 < to && before(from + step - 1)) {
        from += step;
        step *= 2;
    }
    // Then halving what is left.
    qsizetype high = std::min(from + step - 1, to);
    while (from < high) {
        const qsizetype middle = from + (high - from) / 2;
        if (before(middle))
            from = middle + 1;
        else
            high = middle;
    }
    return from;
}

} // namespace

// The lines other than numbers, by their index after the numbers: their collation keys, and one
// of each group of equal lines in the collation's order.
struct HistoryList::Collated {
    std::vector<CollationKey> keys;
    std::vector<std::uint32_t> once;
};

HistoryList HistoryList::fromFileContent(QByteArray content) {
    HistoryList list;
    if (content.startsWith(kUtf8Bom)) {
        list.m_utf8Bom = true;
        content.remove(0, kUtf8Bom.size());
    } else if (text::unicodeOf(stringView(content)) != text::Unicode::None) {
        content = QByteArray::fromStdString(text::fileBytes(stringView(content)));
    }
    content.truncate(qsizetype(text::textEnd(stringView(content))));
    if (content.size() >= kMaxBuffer)
        throw FileError(reason::tooLarge());
    // A last line without its line break gets one, so that every entry ends at one.
    if (!content.isEmpty() && !content.endsWith('\r') && !content.endsWith('\n'))
        content.append('\n');
    list.m_buffer = std::move(content);
    const char *const begin = list.m_buffer.constData();
    const char *const end = begin + list.m_buffer.size();
    const std::string_view all = stringView(list.m_buffer);
    // Room for a file as the program writes it, 11 bytes a line.
    std::vector<Entry> entries;
    entries.reserve(std::size_t(list.m_buffer.size() / 11 + 1));
    // One pass finds the entries and how many of them, from the first, are a history as the
    // program leaves it: numbers each above the one before, each followed by CR LF.
    qsizetype ascending = 0;
    bool inOrder = true;
    bool fileForm = true;
    const char *previous = nullptr;
    for (const char *p = begin; p != end;) {
        entries.push_back(Entry(p - begin));
        inOrder = inOrder && isNumber(p) && p[9] == '\r' && p + 10 != end && p[10] == '\n' &&
                  (previous == nullptr || compareNumbers(previous, p) < 0);
        if (inOrder) {
            ++ascending;
            previous = p;
            p += 11;
            continue;
        }
        const std::size_t breakAt = text::lineEnd(all, std::size_t(p - begin));
        const std::size_t next = text::nextLine(all, breakAt);
        fileForm = fileForm && next - breakAt == 2;
        p = begin + next;
    }
    list.m_entries = std::move(entries);
    list.m_ascending = ascending;
    list.m_fileForm = fileForm;
    if (list.m_entries.size() < list.m_entries.capacity() / 2)
        list.m_entries.shrink_to_fit();
    return list;
}

void HistoryList::writeFileContent(const std::function<void(QByteArrayView)> &put) const {
    constexpr qsizetype kPart = 1 << 20;
    if (isEmpty())
        return;
    if (m_utf8Bom || startsLikeUnicode())
        put(kUtf8Bom);
    if (m_fileForm) {
        // The buffer is the file's content: handed over in parts as it stands, not copied.
        for (qsizetype at = 0; at < m_buffer.size(); at += kPart)
            put(QByteArrayView(m_buffer).sliced(at, std::min(kPart, m_buffer.size() - at)));
        return;
    }
    // Copied by hand into the part: QByteArray's append costs more than a line of 9 bytes does.
    QByteArray part(kPart, Qt::Uninitialized);
    char *const begin = part.data();
    char *to = begin;
    const auto add = [&](QByteArrayView bytes) {
        if (to - begin + bytes.size() > kPart) {
            put(QByteArrayView(begin, to - begin));
            to = begin;
        }
        if (bytes.size() > kPart) {
            put(bytes);
            return;
        }
        std::memcpy(to, bytes.data(), std::size_t(bytes.size()));
        to += bytes.size();
    };
    for (const Entry &e : m_entries) {
        add(view(e));
        add("\r\n");
    }
    if (to != begin)
        put(QByteArrayView(begin, to - begin));
}

bool HistoryList::startsLikeUnicode() const {
    // What is read to tell a file's encoding: its first 16 bytes at most.
    QByteArray start;
    for (qsizetype i = 0; i < size() && start.size() < 16; ++i)
        start.append(bytes(i)).append("\r\n");
    start.truncate(16);
    return text::byteOrderMarkLength(stringView(start)) > 0 ||
           text::unicodeOf(stringView(start)) != text::Unicode::None;
}

QByteArray HistoryList::toFileContent() const {
    QByteArray out;
    out.reserve(m_buffer.size() + 2 * size() + kUtf8Bom.size());
    writeFileContent([&out](QByteArrayView part) { out += part; });
    return out;
}

QList<QByteArray> HistoryList::entries() const {
    QList<QByteArray> result;
    result.reserve(size());
    for (const Entry &e : m_entries)
        result.append(view(e).toByteArray());
    return result;
}

QByteArrayView HistoryList::view(Entry start) const {
    const std::string_view all = stringView(m_buffer);
    return QByteArrayView(m_buffer).sliced(start, qsizetype(text::lineEnd(all, start) - start));
}

void HistoryList::append(QByteArrayView entry) {
    if (m_buffer.size() + entry.size() + 1 > kMaxBuffer)
        throw FileError(reason::tooLarge());
    m_entries.push_back(Entry(m_buffer.size()));
    m_buffer.append(entry);
    m_buffer.append('\n');
    m_fileForm = false;
}

void HistoryList::clear() {
    m_entries = {};
    m_buffer = {};
    m_utf8Bom = false;
    m_fileForm = true;
    m_ascending = 0;
}

bool HistoryList::insertNumbers(QByteArrayView added) {
    constexpr qsizetype kLine = 11;
    if (!isNumbersInFileForm() || added.size() % kLine != 0 ||
        m_buffer.size() + added.size() > kMaxBuffer)
        return false;
    for (qsizetype at = 0; at < added.size(); at += kLine)
        if (!isNumber(added.data() + at) || added[at + 9] != '\r' || added[at + 10] != '\n')
            return false;
    const auto numberAt = [this](Entry e) {
        return QByteArrayView(m_buffer).sliced(qsizetype(e), 9);
    };
    for (qsizetype at = 0; at < added.size(); at += kLine) {
        const QByteArrayView line = added.sliced(at, kLine);
        const QByteArrayView number = line.first(9);
        const auto place =
            std::lower_bound(m_entries.begin(), m_entries.end(), number,
                             [&](Entry e, QByteArrayView n) { return numberAt(e).compare(n) < 0; });
        if (place != m_entries.end() && numberAt(*place) == number)
            continue;
        const Entry offset = place == m_entries.end() ? Entry(m_buffer.size()) : *place;
        m_buffer.insert(qsizetype(offset), line);
        for (auto later = place; later != m_entries.end(); ++later)
            *later += Entry(kLine);
        m_entries.insert(place, offset);
    }
    m_ascending = size();
    return true;
}

void HistoryList::sortUnique() {
    // The history as the program leaves it: numbers in ascending order, after a calculation with
    // one more appended, which goes into its place or, already there, goes.
    if (m_ascending == size())
        return;
    // What follows reorders the entries or drops some: the buffer is no longer the file form.
    m_fileForm = false;
    if (m_ascending == size() - 1 && isNumber(m_buffer.constData() + m_entries.back())) {
        placeLastNumber();
    } else if (const qsizetype numbers = sortNumbersFirst(); numbers != size()) {
        const QCollator collator = historyCollator();
        placeAmongNumbers(numbers, collator, collatedOthers(numbers, collator));
        // In order now, but other lines may come before the numbers.
        m_ascending = 0;
        return;
    }
    m_ascending = size();
}

void HistoryList::placeLastNumber() {
    const char *const buffer = m_buffer.constData();
    const auto last = m_entries.end() - 1;
    const auto place = std::lower_bound(m_entries.begin(), last, *last, [buffer](Entry a, Entry b) {
        return compareNumbers(buffer + a, buffer + b) < 0;
    });
    if (place != last && compareNumbers(buffer + *place, buffer + *last) == 0)
        m_entries.pop_back();
    else
        std::rotate(place, last, m_entries.end());
}

qsizetype HistoryList::sortNumbersFirst() {
    const char *const buffer = m_buffer.constData();
    const auto entryIsNumber = [buffer](Entry e) { return isNumber(buffer + e); };
    const auto numberBefore = [buffer](Entry a, Entry b) {
        return compareNumbers(buffer + a, buffer + b) < 0;
    };
    const auto sameNumber = [buffer](Entry a, Entry b) {
        return compareNumbers(buffer + a, buffer + b) == 0;
    };
    // Numbers first, then the other lines, each in the order read. The numbers are sorted by their
    // bytes; lines of the same bytes are equal under any collation, and so a run of them (blank
    // lines, which the partition brings together from between the numbers) costs one key. The
    // numbers in order at the start stay where they are.
    const auto ascendingEnd = m_entries.begin() + m_ascending;
    const auto othersBegin = std::stable_partition(ascendingEnd, m_entries.end(), entryIsNumber);
    // Only what is out of order is sorted: numbers mixed with blank lines or hand-written ones are
    // mostly in order already, but for one appended.
    const auto lastAscending = m_ascending == 0 ? ascendingEnd : ascendingEnd - 1;
    const auto sortedEnd = std::is_sorted_until(lastAscending, othersBegin, numberBefore);
    std::sort(sortedEnd, othersBegin, numberBefore);
    std::inplace_merge(m_entries.begin(), sortedEnd, othersBegin, numberBefore);
    // Two alike are neighbours now; those in order at the start have none, unless numbers were
    // merged among them.
    const auto numbersEnd = std::unique(
        sortedEnd == othersBegin ? lastAscending : m_entries.begin(), othersBegin, sameNumber);
    // Compared as std::string_view, which finds two blank lines equal without comparing bytes.
    const auto othersEnd = std::unique(othersBegin, m_entries.end(), [this](Entry a, Entry b) {
        return stringView(view(a)) == stringView(view(b));
    });
    m_entries.erase(othersEnd, m_entries.end());
    m_entries.erase(numbersEnd, othersBegin);
    return qsizetype(numbersEnd - m_entries.begin());
}

HistoryList::Collated HistoryList::collatedOthers(qsizetype numbers,
                                                  const QCollator &collator) const {
    const std::size_t others = m_entries.size() - std::size_t(numbers);
    Collated result;
    result.keys.reserve(others);
    for (std::size_t i = 0; i < others; ++i)
        result.keys.emplace_back(collator, text(numbers + qsizetype(i)));
    const std::vector<CollationKey> &keys = result.keys;
    std::vector<std::uint32_t> order(others);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](std::uint32_t a, std::uint32_t b) {
        return keys[a].compare(keys[b]) < 0;
    });
    // One of each entry; a run of equal keys (rare) in its fixed order first.
    result.once.reserve(order.size());
    for (auto run = order.begin(); run != order.end();) {
        const auto runEnd = std::find_if(run + 1, order.end(), [&](std::uint32_t line) {
            return keys[line].compare(keys[*run]) != 0;
        });
        const auto textOf = [&](std::uint32_t line) { return text(numbers + qsizetype(line)); };
        std::stable_sort(run, runEnd, [&](std::uint32_t a, std::uint32_t b) {
            return compareEqualKeys(textOf(a), textOf(b)) < 0;
        });
        for (auto line = run; line != runEnd; ++line)
            if (line == run || compareEqualKeys(textOf(*(line - 1)), textOf(*line)) != 0)
                result.once.push_back(*line);
        run = runEnd;
    }
    return result;
}

void HistoryList::placeAmongNumbers(qsizetype numbers, const QCollator &collator,
                                    const Collated &others) {
    // Each goes after the numbers that sort before it or equal it, unless it is one of them: then
    // the number stays. A line that the collation only finds equal to a number goes before or
    // after it in the fixed order.
    const auto keyOf = [&](qsizetype i) { return CollationKey(collator, text(i)); };
    std::vector<Entry> merged;
    merged.reserve(std::size_t(numbers) + others.once.size());
    qsizetype next = 0;
    for (const std::uint32_t line : others.once) {
        const CollationKey &key = others.keys[line];
        qsizetype place = partitionPointFrom(
            next, numbers, [&](qsizetype i) { return keyOf(i).compare(key) <= 0; });
        if (place > next && keyOf(place - 1).compare(key) == 0) {
            const int order = compareEqualKeys(text(place - 1), text(numbers + qsizetype(line)));
            if (order == 0)
                continue;
            if (order > 0)
                --place;
        }
        merged.insert(merged.end(), m_entries.begin() + next, m_entries.begin() + place);
        next = place;
        merged.push_back(m_entries[std::size_t(numbers) + line]);
    }
    merged.insert(merged.end(), m_entries.begin() + next, m_entries.begin() + numbers);
    m_entries = std::move(merged);
}

QString HistoryList::entryText(QByteArrayView bytes) {
    return entryText(bytes, bytes.size());
}

QString HistoryList::entryText(QByteArrayView bytes, qsizetype maxBytes) {
    std::string scratch;
    const std::string_view line = text::lineText(stringView(bytes), scratch, std::size_t(maxBytes));
    return QString::fromUtf8(line.data(), qsizetype(line.size()));
}

QString HistoryList::shownText(QByteArrayView bytes) {
    return shownText(bytes, bytes.size());
}

QString HistoryList::shownText(QByteArrayView bytes, qsizetype maxBytes) {
    std::string scratch;
    std::string marked;
    const std::string_view line = number::withDirectionControlsShown(
        text::lineText(stringView(bytes), scratch, std::size_t(maxBytes)), marked);
    return QString::fromUtf8(line.data(), qsizetype(line.size()));
}
