// The history list: entries as read from the history file, kept as raw bytes in one buffer.
#include "historylist.h"

#include "errors.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace {

constexpr qsizetype kMaxBuffer = std::numeric_limits<std::uint32_t>::max();
constexpr char kUtf8Bom[] = "\xef\xbb\xbf";
// A line "ddd ddd-d" and CR LF, as the program writes each number.
constexpr qsizetype kRecord = 11;
constexpr qsizetype kRecordEntry = 9;

// "ddd ddd-d" as the number ddddddd. Such entries are equal exactly when their numbers are, and
// the collation orders them as their numbers (first differing position decides, digit by digit).
std::optional<std::uint32_t> loknummerKey(QByteArrayView entry) {
    if (entry.size() != 9 || entry[3] != ' ' || entry[7] != '-')
        return std::nullopt;
    // Checked and summed without a branch per digit: this runs once per entry of every read.
    const auto *p = reinterpret_cast<const unsigned char *>(entry.data());
    const unsigned d[7] = {p[0] - 48u, p[1] - 48u, p[2] - 48u, p[4] - 48u,
                           p[5] - 48u, p[6] - 48u, p[8] - 48u};
    if ((d[0] > 9) | (d[1] > 9) | (d[2] > 9) | (d[3] > 9) | (d[4] > 9) | (d[5] > 9) | (d[6] > 9))
        return std::nullopt;
    return ((((((d[0] * 10 + d[1]) * 10 + d[2]) * 10 + d[3]) * 10 + d[4]) * 10 + d[5]) * 10 + d[6]);
}

QCollator historyCollator() {
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

HistoryList HistoryList::fromFileContent(QByteArray content) {
    HistoryList list;
    if (content.startsWith(kUtf8Bom)) {
        list.m_utf8Bom = true;
        content.remove(0, qsizetype(sizeof kUtf8Bom) - 1);
    } else if (const auto utf16 = utf16Encoding(content)) {
        QStringDecoder decoder(*utf16, QStringDecoder::Flag::Stateless);
        content = QString(decoder(QByteArrayView(content).sliced(2))).toUtf8();
    }
    if (content.size() > kMaxBuffer)
        throw FileError(QStringLiteral("The history is larger than 4 GiB"));
    // The file as the program writes it: only numbers, each with CR LF. Its lines are 11 bytes
    // apart, and need no spans.
    if (!content.isEmpty() && content.size() % kRecord == 0) {
        const qsizetype n = content.size() / kRecord;
        const char *p = content.constData();
        std::uint32_t previous = 0;
        qsizetype sorted = 0;
        bool records = true;
        for (qsizetype i = 0; i < n && records; ++i, p += kRecord) {
            const auto key = loknummerKey(QByteArrayView(p, kRecordEntry));
            records = key && p[9] == '\r' && p[10] == '\n';
            if (records && sorted == i && (i == 0 || *key > previous))
                sorted = i + 1;
            if (key)
                previous = *key;
        }
        if (records) {
            list.m_records = n;
            list.m_sortedPrefix = sorted;
            list.m_buffer = std::move(content);
            return list;
        }
    }
    // Room for a file of numbers; what a file of long lines leaves unused is given back below.
    list.m_spans.reserve(std::size_t(content.size() / 11 + 1));
    // Lines are found with memchr for LF (the usual CR LF and LF files); a CR inside a found
    // line ends a line too.
    const char *data = content.constData();
    const char *const end = data + content.size();
    // While the bytes are at hand: how far the lines are numbers in ascending order, as
    // SortUnique needs to know.
    std::uint32_t previous = 0;
    bool ascending = true;
    const auto addLine = [&](const char *from, const char *to) {
        if (ascending) {
            const auto key = loknummerKey(QByteArrayView(from, to - from));
            ascending = key && (list.m_spans.empty() || *key > previous);
            if (ascending) {
                previous = *key;
                list.m_sortedPrefix = qsizetype(list.m_spans.size()) + 1;
            }
        }
        list.m_spans.push_back({std::uint32_t(from - data), std::uint32_t(to - from)});
    };
    const char *lineStart = data;
    while (lineStart < end) {
        const char *lf =
            static_cast<const char *>(std::memchr(lineStart, '\n', std::size_t(end - lineStart)));
        const char *segmentEnd = lf ? lf : end;
        // CRs before the LF: each ends a line, except one directly before the LF (CR LF).
        for (const char *cr; (cr = static_cast<const char *>(std::memchr(
                                  lineStart, '\r', std::size_t(segmentEnd - lineStart))));) {
            if (lf && cr + 1 == lf)
                break;
            addLine(lineStart, cr);
            lineStart = cr + 1;
        }
        if (!lf) {
            if (lineStart < end)
                addLine(lineStart, end);
            break;
        }
        addLine(lineStart, lf > lineStart && lf[-1] == '\r' ? lf - 1 : lf);
        lineStart = lf + 1;
    }
    if (list.m_spans.size() < list.m_spans.capacity() / 2)
        list.m_spans.shrink_to_fit();
    list.m_buffer = std::move(content);
    return list;
}

void HistoryList::writeFileContent(const std::function<void(QByteArrayView)> &put) const {
    constexpr qsizetype kPart = 1 << 20;
    if (isEmpty())
        return;
    if (m_records >= 0) {
        if (m_utf8Bom)
            put(QByteArrayView(kUtf8Bom, qsizetype(sizeof kUtf8Bom) - 1));
        for (qsizetype at = 0; at < m_buffer.size(); at += kPart)
            put(QByteArrayView(m_buffer).sliced(at, std::min(kPart, m_buffer.size() - at)));
        return;
    }
    QByteArray part(kPart, Qt::Uninitialized);
    char *const begin = part.data();
    char *to = begin;
    if (m_utf8Bom || byteOrderMarkLength(bytes(0)) > 0) {
        std::memcpy(to, kUtf8Bom, sizeof kUtf8Bom - 1);
        to += sizeof kUtf8Bom - 1;
    }
    for (const Span &s : m_spans) {
        if (to - begin + qsizetype(s.length) + 2 > kPart) {
            if (to != begin)
                put(QByteArrayView(begin, to - begin));
            to = begin;
            if (qsizetype(s.length) + 2 > kPart) {
                // A line longer than a part goes as it is.
                put(QByteArrayView(m_buffer.constData() + s.offset, s.length));
                put("\r\n");
                continue;
            }
        }
        std::memcpy(to, m_buffer.constData() + s.offset, s.length);
        to += s.length;
        *to++ = '\r';
        *to++ = '\n';
    }
    if (to != begin)
        put(QByteArrayView(begin, to - begin));
}

QByteArray HistoryList::toFileContent() const {
    // A file of numbers is its buffer as it stands, shared rather than copied.
    if (m_records >= 0 && !m_utf8Bom)
        return m_buffer;
    QByteArray out;
    out.reserve(m_buffer.size() + 2 * size() + qsizetype(sizeof kUtf8Bom));
    writeFileContent([&out](QByteArrayView part) { out += part; });
    return out;
}

QByteArrayView HistoryList::bytes(qsizetype i) const {
    if (m_records >= 0)
        return QByteArrayView(m_buffer.constData() + i * kRecord, kRecordEntry);
    const Span &s = m_spans[std::size_t(i)];
    return QByteArrayView(m_buffer.constData() + s.offset, s.length);
}

QList<QByteArray> HistoryList::entries() const {
    QList<QByteArray> result;
    result.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        result.append(bytes(i).toByteArray());
    return result;
}

void HistoryList::useSpans() {
    if (m_records < 0)
        return;
    m_spans.resize(std::size_t(m_records));
    for (qsizetype i = 0; i < m_records; ++i)
        m_spans[std::size_t(i)] = {std::uint32_t(i * kRecord), std::uint32_t(kRecordEntry)};
    m_records = -1;
}

void HistoryList::append(QByteArrayView entry) {
    useSpans();
    if (m_buffer.size() + entry.size() > kMaxBuffer)
        throw FileError(QStringLiteral("The history is larger than 4 GiB"));
    m_spans.push_back({std::uint32_t(m_buffer.size()), std::uint32_t(entry.size())});
    m_buffer.append(entry);
    m_sortedPrefix = -1;
}

void HistoryList::clear() {
    m_spans.clear();
    m_spans.shrink_to_fit();
    m_buffer.clear();
    m_utf8Bom = false;
    m_sortedPrefix = 0;
    m_records = -1;
}

QString HistoryList::entryText(QByteArrayView bytes) {
    return entryText(bytes, bytes.size());
}

QString HistoryList::entryText(QByteArrayView bytes, qsizetype maxBytes) {
    const bool utf8 = bytes.isValidUtf8();
    if (bytes.size() > maxBytes) {
        qsizetype cut = maxBytes;
        // Back to the first byte of a character (continuation bytes are 10xxxxxx).
        if (utf8)
            while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
                --cut;
        bytes = bytes.first(cut);
    }
    if (utf8)
        return QString::fromUtf8(bytes);
    // Each of the 256 bytes has a character of its own in Windows-1252 as ICU reads it (the five
    // unassigned ones become the control characters of the same number).
    static QStringDecoder windows1252("windows-1252", QStringDecoder::Flag::Stateless);
    if (!windows1252.isValid())
        return QString::fromLatin1(bytes);
    return windows1252(bytes);
}

std::optional<QStringConverter::Encoding> utf16Encoding(QByteArrayView content) {
    if (content.startsWith("\xff\xfe"))
        return QStringConverter::Utf16LE;
    if (content.startsWith("\xfe\xff"))
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

qsizetype byteOrderMarkLength(QByteArrayView content) {
    if (content.startsWith(kUtf8Bom))
        return qsizetype(sizeof kUtf8Bom) - 1;
    return utf16Encoding(content) ? 2 : 0;
}

namespace {

// How many entries from the start are numbers of the usual form, each above the one before: all
// of them in the state the program leaves the file in, so the common start-up read allocates
// nothing more; all but the last after a calculation's append.
qsizetype sortedNumberPrefix(const HistoryList &list) {
    std::optional<std::uint32_t> previous;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const auto key = loknummerKey(list.bytes(i));
        if (!key || (previous && *key <= *previous))
            return i;
        previous = key;
    }
    return list.size();
}

} // namespace

void SortUnique(HistoryList &list) {
    using Span = HistoryList::Span;
    const qsizetype sorted =
        list.m_sortedPrefix >= 0 ? list.m_sortedPrefix : sortedNumberPrefix(list);
    if (sorted == list.size())
        return;
    // Whatever follows changes the order; the prefix is known again at the next read.
    list.m_sortedPrefix = -1;
    // Sorted numbers and one number appended after a calculation: it moves into its place, or
    // goes as a repeat of one already there, without sorting the others.
    const qsizetype last = list.size() - 1;
    const auto appended = sorted == last ? loknummerKey(list.bytes(last)) : std::nullopt;
    if (appended) {
        const auto keyAt = [&list](qsizetype i) { return *loknummerKey(list.bytes(i)); };
        qsizetype low = 0;
        qsizetype high = last;
        while (low < high) {
            const qsizetype middle = low + (high - low) / 2;
            if (keyAt(middle) < *appended)
                low = middle + 1;
            else
                high = middle;
        }
        const bool repeat = low < last && keyAt(low) == *appended;
        if (list.m_records < 0) {
            if (repeat)
                list.m_spans.pop_back();
            else
                std::rotate(list.m_spans.begin() + low, list.m_spans.end() - 1, list.m_spans.end());
        } else if (repeat) {
            list.m_buffer.chop(kRecord);
            --list.m_records;
        } else {
            char *data = list.m_buffer.data();
            char record[kRecord];
            std::memcpy(record, data + last * kRecord, kRecord);
            std::memmove(data + (low + 1) * kRecord, data + low * kRecord,
                         std::size_t((last - low) * kRecord));
            std::memcpy(data + low * kRecord, record, kRecord);
        }
        list.m_sortedPrefix = list.size();
        return;
    }
    list.useSpans();

    // Numbers of the usual form: sorted by (number, position), so the first of equal ones stays.
    // After a calculation the list is sorted but for one appended entry, so the sorted prefix is
    // kept and only the rest is sorted and merged in.
    std::vector<std::uint64_t> numbered;
    std::vector<std::uint32_t> others;
    numbered.reserve(list.m_spans.size());
    for (std::uint32_t i = 0; i < list.m_spans.size(); ++i) {
        if (const auto key = loknummerKey(list.bytes(i)))
            numbered.push_back(std::uint64_t(*key) << 32 | i);
        else
            others.push_back(i);
    }
    const auto sortedEnd = std::is_sorted_until(numbered.begin(), numbered.end());
    std::sort(sortedEnd, numbered.end());
    std::inplace_merge(numbered.begin(), sortedEnd, numbered.end());
    numbered.erase(std::unique(numbered.begin(), numbered.end(),
                               [](std::uint64_t a, std::uint64_t b) { return a >> 32 == b >> 32; }),
                   numbered.end());

    // Byte-identical lines are equal under any collation: only the first of each is kept and
    // keyed, so that a million blank lines cost one sort key, not a million.
    if (others.size() > 1) {
        const char *data = list.m_buffer.constData();
        const auto same = [&](std::uint32_t a, std::uint32_t b) {
            const Span &x = list.m_spans[a];
            const Span &y = list.m_spans[b];
            return x.length == y.length &&
                   std::memcmp(data + x.offset, data + y.offset, x.length) == 0;
        };
        // Runs of one line (a block of blank lines, say) first, in one pass.
        others.erase(std::unique(others.begin(), others.end(), same), others.end());
        std::stable_sort(others.begin(), others.end(), [&](std::uint32_t a, std::uint32_t b) {
            const Span &x = list.m_spans[a];
            const Span &y = list.m_spans[b];
            if (x.length != y.length)
                return x.length < y.length;
            return std::memcmp(data + x.offset, data + y.offset, x.length) < 0;
        });
        others.erase(std::unique(others.begin(), others.end(), same), others.end());
        std::sort(others.begin(), others.end());
    }

    std::vector<Span> result;
    result.reserve(numbered.size() + others.size());
    if (others.empty()) {
        for (std::uint64_t n : numbered)
            result.push_back(list.m_spans[std::uint32_t(n)]);
        list.m_spans = std::move(result);
        return;
    }

    // Any other line (hand-edited) goes through the collation's sort keys, which decide both
    // order and equality. (QCollator::compare() alone would not do: it puts an empty text before
    // every other, while the collation finds a line of control characters equal to it.)
    const QCollator collator = historyCollator();
    struct Other {
        std::uint32_t index;
        QCollatorSortKey key;
    };
    std::vector<Other> sortedOthers;
    sortedOthers.reserve(others.size());
    for (std::uint32_t i : others)
        sortedOthers.push_back({i, collator.sortKey(list.text(i))});
    std::stable_sort(sortedOthers.begin(), sortedOthers.end(),
                     [](const Other &a, const Other &b) { return a.key.compare(b.key) < 0; });

    // Merge: each other line after the numbers that sort before or equal to it. Two numbers
    // next to each other are already distinct; a number is keyed only where it meets another
    // line.
    const auto numberKey = [&](std::uint64_t n) {
        return collator.sortKey(list.text(std::uint32_t(n)));
    };
    auto next = numbered.begin();
    std::optional<QCollatorSortKey> lastKey;
    bool lastIsNumber = false;
    const auto keepNumber = [&](std::uint64_t n) {
        if (!lastIsNumber && lastKey && lastKey->compare(numberKey(n)) == 0)
            return;
        result.push_back(list.m_spans[std::uint32_t(n)]);
        lastIsNumber = true;
    };
    for (const Other &other : sortedOthers) {
        const auto until = std::upper_bound(
            next, numbered.end(), other.key,
            [&](const QCollatorSortKey &key, auto n) { return key.compare(numberKey(n)) < 0; });
        for (; next != until; ++next)
            keepNumber(*next);
        if (lastIsNumber && !result.empty())
            lastKey = numberKey(*(next - 1));
        if (result.empty() || lastKey->compare(other.key) != 0) {
            result.push_back(list.m_spans[other.index]);
            lastKey = other.key;
        }
        lastIsNumber = false;
    }
    for (; next != numbered.end(); ++next)
        keepNumber(*next);
    list.m_spans = std::move(result);
}
