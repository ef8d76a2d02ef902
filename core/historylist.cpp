// The history list: entries as read from the history file, kept as raw bytes in one buffer.
#include "historylist.h"

#include "collation.h"
#include "errors.h"
#include "parallel.h"

#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace {

constexpr qsizetype kMaxBuffer = std::numeric_limits<std::uint32_t>::max();
constexpr char kUtf8Bom[] = "\xef\xbb\xbf";
// A line "ddd ddd-d" and CR LF, as the program writes each number.
constexpr qsizetype kRecord = 11;
constexpr qsizetype kRecordEntry = 9;

// The key of an entry that is not of the form "ddd ddd-d".
constexpr std::uint32_t kNotNumber = 0xffffffff;

// "ddd ddd-d" as a key that orders and equals such entries as their numbers do: the seven
// digits as nibbles, d1 d2 d3 0 d4 d5 d6 d7 (the collation orders them digit by digit, the first
// differing one deciding); kNotNumber for any other entry. This runs once per entry of every
// read, so the nine bytes are checked and packed eight at a time rather than one by one.
inline std::uint32_t numberKey(const char *entry, qsizetype size) {
    if (size != 9)
        return kNotNumber;
    const auto *p = reinterpret_cast<const unsigned char *>(entry);
    // The first eight bytes, p[0] highest: digits but at p[3] (the blank) and p[7] (the hyphen).
    const std::uint64_t x = qFromBigEndian<std::uint64_t>(p);
    constexpr std::uint64_t kSeparators = 0x000000ff000000ffULL;
    constexpr std::uint64_t kHighNibbles = 0xf0f0f000f0f0f000ULL;
    constexpr std::uint64_t kLowNibbles = 0x0f0f0f000f0f0f00ULL;
    const std::uint64_t digits = x & kLowNibbles;
    const unsigned last = p[8] - 48u;
    // Each digit byte is 0x30 to 0x39: high nibble 3, low nibble below 10 (adding 6 carries
    // from 10 up).
    if ((x & kSeparators) != (std::uint64_t(' ') << 32 | '-') ||
        (x & kHighNibbles) != 0x3030300030303000ULL ||
        ((digits + 0x0606060006060600ULL) & 0x1010100010101000ULL) != 0 || last > 9)
        return kNotNumber;
    // Byte values to nibbles: pairs of bytes, then of 16-bit halves, then of 32-bit halves.
    std::uint64_t y = (digits | digits >> 4) & 0x00ff00ff00ff00ffULL;
    y = (y | y >> 8) & 0x0000ffff0000ffffULL;
    y = (y | y >> 16) & 0xffffffffULL;
    return std::uint32_t(y) | last;
}

inline std::uint32_t numberKey(QByteArrayView entry) {
    return numberKey(entry.data(), entry.size());
}

// The key of the record "ddd ddd-d" CR LF at p, before end; kNotNumber for anything else.
inline std::uint32_t recordKey(const char *p, const char *end) {
    if (end - p < kRecord || p[9] != '\r' || p[10] != '\n')
        return kNotNumber;
    return numberKey(p, kRecordEntry);
}

// The lines from p up to the next LF or to end: CR, LF and CR LF each end a line, and a CR
// inside a line ends it too. Each goes to add(from, to); returns where the next line begins.
// LF is found with memchr (the usual CR LF and LF files), then the CRs before it.
template <typename Add> const char *takeLines(const char *p, const char *end, const Add &add) {
    const char *lf = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
    const char *segmentEnd = lf ? lf : end;
    // CRs before the LF: each ends a line, except one directly before the LF (CR LF).
    for (const char *cr;
         (cr = static_cast<const char *>(std::memchr(p, '\r', std::size_t(segmentEnd - p))));) {
        if (lf && cr + 1 == lf)
            break;
        add(p, cr);
        p = cr + 1;
    }
    if (!lf) {
        if (p < end)
            add(p, end);
        return end;
    }
    add(p, lf > p && lf[-1] == '\r' ? lf - 1 : lf);
    return lf + 1;
}

// The last line read that is not a number. A line of the same bytes right after it is equal to
// it under any collation, and where the list is to be made unique it is left out at once: a
// block of blank lines, or one between each two numbers, costs nothing further.
struct LastOther {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    bool any = false;
    // Whether the line [line, line + size) repeats it, where it stands at base + offset.
    bool repeatedBy(const char *base, const char *line, std::uint32_t size) const {
        return any && length == size && std::memcmp(base + offset, line, size) == 0;
    }
    void note(std::uint32_t at, std::uint32_t size) { *this = {at, size, true}; }
};

} // namespace

HistoryList HistoryList::fromFileContent(QByteArray content) {
    return split(std::move(content), false);
}

HistoryList HistoryList::sortedFromFileContent(QByteArray content) {
    HistoryList list = split(std::move(content), true);
    SortUnique(list);
    return list;
}

HistoryList HistoryList::split(QByteArray content, bool foldRepeats) {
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
    // The numbers at the start as the program writes them, "ddd ddd-d" CR LF, 11 bytes apart: a
    // file of them alone needs no spans.
    NumbersRead lead;
    const char *const end = content.constData() + content.size();
    for (const char *p = content.constData();; p += kRecord) {
        const std::uint32_t key = recordKey(p, end);
        if (key == kNotNumber)
            break;
        lead.add(key);
    }
    if (lead.count * kRecord == content.size()) {
        list.m_records = lead.count;
        list.m_sortedPrefix = lead.sorted;
        list.m_buffer = std::move(content);
        return list;
    }
    // For sorting, the numbers are taken apart from the other lines, going on after those read.
    if (foldRepeats) {
        splitNumbersFirst(list, std::move(content), lead);
        return list;
    }
    list.m_buffer = std::move(content);
    list.m_spans.reserve(std::size_t(list.m_buffer.size() / kRecord + 1));
    list.appendLines(list.m_buffer.constData(), list.m_buffer.constData() + list.m_buffer.size(),
                     false, true);
    if (list.m_spans.size() < list.m_spans.capacity() / 2)
        list.m_spans.shrink_to_fit();
    return list;
}

// For a list to be sorted: the numbers as the program writes them ("ddd ddd-d" CR LF) are moved
// together to the start of the buffer, in the order read, and need no spans; the other lines are
// copied aside and put behind them, a line of the same bytes as the other line before it left
// out. A million numbers with a few hand-written lines or blank lines among them thus cost what
// a million numbers alone do. Where the other lines come to more than a quarter of the numbers'
// bytes, the rest of the content is read into spans as usual.
void HistoryList::splitNumbersFirst(HistoryList &list, QByteArray content, NumbersRead numbers) {
    char *const data = content.data();
    const char *const end = data + content.size();
    char *records = data + numbers.count * kRecord;
    QByteArray aside;
    std::vector<Span> others;
    LastOther lastOther;
    const auto addOther = [&](const char *from, const char *to) {
        const auto length = std::uint32_t(to - from);
        if (numberKey(from, length) == kNotNumber) {
            if (lastOther.repeatedBy(aside.constData(), from, length))
                return;
            lastOther.note(std::uint32_t(aside.size()), length);
        }
        others.push_back({std::uint32_t(aside.size()), length});
        aside.append(from, length);
    };
    const char *p = records;
    while (p < end) {
        if (const std::uint32_t key = recordKey(p, end); key != kNotNumber) {
            numbers.add(key);
            if (records != p) {
                // Eleven bytes down, read before written (the two may overlap).
                std::uint64_t head;
                std::uint64_t tail;
                std::memcpy(&head, p, 8);
                std::memcpy(&tail, p + 3, 8);
                std::memcpy(records, &head, 8);
                std::memcpy(records + 3, &tail, 8);
            }
            records += kRecord;
            p += kRecord;
            continue;
        }
        if (end - p >= 2 && p[0] == '\r' && p[1] == '\n') {
            // A blank line, and the blank lines right after it: repeats of it.
            addOther(p, p);
            p += 2;
            while (end - p >= 8 && std::memcmp(p, "\r\n\r\n\r\n\r\n", 8) == 0)
                p += 8;
            while (end - p >= 2 && p[0] == '\r' && p[1] == '\n')
                p += 2;
            continue;
        }
        p = takeLines(p, end, addOther);
        if (aside.size() > (records - data) / 4 + (qsizetype(1) << 16))
            break;
    }
    // The numbers, then the other lines behind them: their bytes go where the lines read were,
    // which took more room than the numbers and the kept lines do. The content not yet read (if
    // the other lines came to too many) follows where it is.
    const auto numbersEnd = qsizetype(records - data);
    const auto restAt = qsizetype(p - data);
    std::memcpy(data + numbersEnd, aside.constData(), std::size_t(aside.size()));
    for (Span &s : others)
        s.offset += std::uint32_t(numbersEnd);
    list.m_sortedPrefix = numbers.sorted;
    list.m_records = numbers.count;
    if (p == end) {
        content.truncate(numbersEnd + aside.size());
        list.m_buffer = std::move(content);
        list.m_spans = std::move(others);
        return;
    }
    aside = QByteArray();
    list.m_buffer = std::move(content);
    // Room for the rest at the length of the other lines so far, with a tenth to spare: a list
    // reserved far too large would be copied again, and a block freed that large makes the
    // allocator keep later ones for good.
    const double perLine =
        double(restAt - numbersEnd) / double(std::max<std::size_t>(others.size(), 1));
    const qsizetype restSize = list.m_buffer.size() - restAt;
    list.m_spans.reserve(std::size_t(numbers.count) + others.size() +
                         std::size_t(double(restSize) / std::max(perLine, 2.0) * 1.1) + 16);
    list.useSpans();
    list.m_spans.insert(list.m_spans.end(), others.begin(), others.end());
    others = {};
    const char *rest = list.m_buffer.constData();
    list.appendLines(rest + restAt, rest + list.m_buffer.size(), true, false);
    list.m_sortedPrefix = numbers.sorted;
}

// Lines [from, end) of the buffer into spans, as takeLines finds them. With foldRepeats, a line
// that is not a number and has the same bytes as the one of those before it is left out; with
// trackOrder, how far the list is numbers in ascending order.
void HistoryList::appendLines(const char *from, const char *end, bool foldRepeats,
                              bool trackOrder) {
    const char *const data = m_buffer.constData();
    std::uint32_t previous = 0;
    bool ascending = trackOrder;
    LastOther lastOther;
    const auto addLine = [&](const char *begin, const char *to) {
        const auto length = std::uint32_t(to - begin);
        const std::uint32_t key = numberKey(begin, length);
        if (key == kNotNumber && foldRepeats) {
            if (lastOther.repeatedBy(data, begin, length))
                return;
            lastOther.note(std::uint32_t(begin - data), length);
        }
        if (ascending) {
            ascending = key != kNotNumber && (m_spans.empty() || key > previous);
            if (ascending) {
                previous = key;
                m_sortedPrefix = qsizetype(m_spans.size()) + 1;
            }
        }
        m_spans.push_back({std::uint32_t(begin - data), length});
    };
    for (const char *p = from; p < end;)
        p = takeLines(p, end, addLine);
}

void HistoryList::writeFileContent(const std::function<void(QByteArrayView)> &put) const {
    constexpr qsizetype kPart = 1 << 20;
    if (isEmpty())
        return;
    QByteArray part(kPart, Qt::Uninitialized);
    char *const begin = part.data();
    char *to = begin;
    const auto flush = [&] {
        if (to != begin)
            put(QByteArrayView(begin, to - begin));
        to = begin;
    };
    // Bytes as they are, through the part; a run longer than a part goes in parts of its own.
    const auto add = [&](const char *bytes, qsizetype length) {
        if (to - begin + length > kPart)
            flush();
        if (length > kPart) {
            for (qsizetype at = 0; at < length; at += kPart)
                put(QByteArrayView(bytes + at, std::min(kPart, length - at)));
            return;
        }
        std::memcpy(to, bytes, std::size_t(length));
        to += length;
    };
    const auto addEntry = [&](const Span &s) {
        add(m_buffer.constData() + s.offset, s.length);
        add("\r\n", 2);
    };
    if (m_utf8Bom || byteOrderMarkLength(bytes(0)) > 0)
        add(kUtf8Bom, qsizetype(sizeof kUtf8Bom) - 1);
    if (m_records < 0) {
        for (const Span &s : m_spans)
            addEntry(s);
        flush();
        return;
    }
    // Numbers with their CR LF as they stand in the buffer, the other entries among them.
    qsizetype written = 0;
    const auto addRecords = [&](qsizetype until) {
        add(m_buffer.constData() + written * kRecord, (until - written) * kRecord);
        written = until;
    };
    for (std::size_t j = 0; j < m_spans.size(); ++j) {
        addRecords(m_places.empty() ? m_records : qsizetype(m_places[j]));
        addEntry(m_spans[j]);
    }
    addRecords(m_records);
    flush();
}

QByteArray HistoryList::toFileContent() const {
    // A file of numbers is its buffer as it stands, shared rather than copied.
    if (m_records >= 0 && m_spans.empty() && !m_utf8Bom)
        return m_buffer;
    QByteArray out;
    out.reserve(m_buffer.size() + 2 * size() + qsizetype(sizeof kUtf8Bom));
    writeFileContent([&out](QByteArrayView part) { out += part; });
    return out;
}

QByteArrayView HistoryList::bytes(qsizetype i) const {
    const auto record = [this](qsizetype r) {
        return QByteArrayView(m_buffer.constData() + r * kRecord, kRecordEntry);
    };
    const auto span = [this](std::size_t j) {
        const Span &s = m_spans[j];
        return QByteArrayView(m_buffer.constData() + s.offset, s.length);
    };
    if (m_records < 0)
        return span(std::size_t(i));
    if (m_spans.empty())
        return record(i);
    if (m_places.empty())
        return i < m_records ? record(i) : span(std::size_t(i - m_records));
    // The other entry j stands at m_places[j] + j; the first of them at or after i tells.
    std::size_t low = 0;
    std::size_t high = m_places.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (qsizetype(m_places[middle] + middle) < i)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < m_places.size() && qsizetype(m_places[low] + low) == i)
        return span(low);
    return record(i - qsizetype(low));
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
    std::vector<Span> spans;
    // Numbers alone go into the room the spans have (a block freed that large would make the
    // allocator keep later ones for good).
    if (m_spans.empty())
        spans.swap(m_spans);
    spans.reserve(std::size_t(size()));
    const auto addRecords = [&](qsizetype from, qsizetype to) {
        for (qsizetype r = from; r < to; ++r)
            spans.push_back({std::uint32_t(r * kRecord), std::uint32_t(kRecordEntry)});
    };
    qsizetype written = 0;
    for (std::size_t j = 0; j < m_spans.size(); ++j) {
        const qsizetype until = m_places.empty() ? m_records : qsizetype(m_places[j]);
        addRecords(written, until);
        written = until;
        spans.push_back(m_spans[j]);
    }
    addRecords(written, m_records);
    m_spans = std::move(spans);
    m_places = {};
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
    m_spans = {};
    m_places = {};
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
    static thread_local QStringDecoder windows1252("windows-1252", QStringDecoder::Flag::Stateless);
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

using Span = HistoryList::Span;
using SpanIterator = std::vector<Span>::iterator;

// How many entries from the start are numbers of the usual form, each above the one before: all
// of them in the state the program leaves the file in, so the common start-up read allocates
// nothing more; all but the last after a calculation's append.
qsizetype sortedNumberPrefix(const HistoryList &list) {
    std::uint32_t previous = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const std::uint32_t key = numberKey(list.bytes(i));
        if (key == kNotNumber || (i > 0 && key <= previous))
            return i;
        previous = key;
    }
    return list.size();
}

// std::stable_partition without its buffer of all the elements: the fewer part is set aside,
// the other closed up in place. A buffer of a million spans, once freed, would make the
// allocator keep later blocks of that size for good.
template <typename Predicate>
SpanIterator stablePartition(SpanIterator begin, SpanIterator end, Predicate first) {
    const auto firsts = std::size_t(std::count_if(begin, end, first));
    const auto total = std::size_t(end - begin);
    const bool asideFirsts = firsts <= total - firsts;
    std::vector<Span> aside;
    aside.reserve(asideFirsts ? firsts : total - firsts);
    auto to = begin;
    for (auto i = begin; i != end; ++i) {
        if (first(*i) == asideFirsts)
            aside.push_back(*i);
        else
            *to++ = *i;
    }
    if (asideFirsts) {
        // The rest up behind the room for the firsts, from the end.
        std::move_backward(begin, to, end);
        std::copy(aside.begin(), aside.end(), begin);
    } else {
        std::copy(aside.begin(), aside.end(), to);
    }
    return begin + std::ptrdiff_t(firsts);
}

// Sorts the numbers [begin, end), of which [begin, sortedEnd) are ascending already, and keeps
// one of each; returns the new end. Equal numbers are the same bytes, so which one stays is of
// no matter.
SpanIterator sortNumbers(const char *data, SpanIterator begin, SpanIterator sortedEnd,
                         SpanIterator end) {
    if (sortedEnd == end)
        return end;
    const auto key = [data](const Span &s) { return numberKey(data + s.offset, s.length); };
    // The rest sorted with their keys at hand, then merged into the ascending part.
    std::vector<std::pair<std::uint32_t, Span>> rest;
    rest.reserve(std::size_t(end - sortedEnd));
    for (auto i = sortedEnd; i != end; ++i)
        rest.emplace_back(key(*i), *i);
    std::sort(rest.begin(), rest.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    std::transform(rest.begin(), rest.end(), sortedEnd, [](const auto &r) { return r.second; });
    std::inplace_merge(begin, sortedEnd, end,
                       [&key](const Span &a, const Span &b) { return key(a) < key(b); });
    return std::unique(begin, end,
                       [&key](const Span &a, const Span &b) { return key(a) == key(b); });
}

// The collation's sort keys of many texts, in one buffer for each thread that wrote them: a
// million keys cost their bytes and four more each, not an object each.
class SortKeys {
public:
    // The keys of text(0) to text(count - 1).
    template <typename Text>
    SortKeys(std::size_t count, const Text &text)
        : m_parts(parallel::threadsFor(count))
        , m_partSize(std::max<std::size_t>((count + m_parts - 1) / m_parts, 1))
        , m_offsets(count + m_parts)
        , m_keys(m_parts) {
        parallel::inParallel(m_parts, [&](std::size_t part) {
            const std::size_t from = std::min(count, part * m_partSize);
            const std::size_t to = std::min(count, from + m_partSize);
            std::string &keys = m_keys[part];
            std::uint32_t *offsets = m_offsets.data() + from + part;
            const Collation collation;
            keys.reserve((to - from) * 32);
            for (std::size_t i = from; i < to; ++i) {
                *offsets++ = std::uint32_t(keys.size());
                collation.appendKey(text(i), keys);
                if (keys.size() > std::numeric_limits<std::uint32_t>::max())
                    throw FileError(QStringLiteral("The history is too large to be sorted"));
            }
            *offsets = std::uint32_t(keys.size());
        });
    }

    std::string_view operator[](std::size_t i) const {
        const std::size_t part = i / m_partSize;
        const std::size_t at = i + part;
        return std::string_view(m_keys[part])
            .substr(m_offsets[at], m_offsets[at + 1] - m_offsets[at]);
    }

private:
    std::size_t m_parts;
    std::size_t m_partSize;
    // Where each key starts in its part's buffer, and where each buffer's last key ends.
    std::vector<std::uint32_t> m_offsets;
    std::vector<std::string> m_keys;
};

// One of the other lines while they are sorted: four bytes of its key from some depth on
// (big-endian), which decide most comparisons without reaching the key itself, and its place
// among the others, which decides between equal keys so that the first line of them stays.
// Eight bytes for each of a million lines.
struct Ranked {
    std::uint32_t head;
    std::uint32_t line;
};

constexpr std::size_t kHead = sizeof(Ranked::head);

// The four bytes of a key from depth on; a key that ends before counts as followed by zeros.
std::uint32_t headAt(std::string_view key, std::size_t depth) {
    unsigned char head[kHead] = {};
    if (depth < key.size())
        std::memcpy(head, key.data() + depth, std::min(kHead, key.size() - depth));
    return qFromBigEndian<std::uint32_t>(head);
}

bool lessHead(const Ranked &a, const Ranked &b) {
    return a.head < b.head;
}

void sortRun(Ranked *begin, Ranked *end, std::size_t depth, const SortKeys &keys);

// Sorts [begin, end) by head, then each run of equal heads by what follows in their keys.
void sortByHeads(Ranked *begin, Ranked *end, std::size_t depth, const SortKeys &keys) {
    std::sort(begin, end, lessHead);
    for (Ranked *run = begin; run != end;) {
        Ranked *runEnd = run + 1;
        while (runEnd != end && runEnd->head == run->head)
            ++runEnd;
        sortRun(run, runEnd, depth, keys);
        run = runEnd;
    }
}

// Sorts lines [begin, end) by their keys, and equal keys by their place, where their keys
// agree on the first depth + 4 bytes (a key that ends before counts as followed by zeros).
// Lines are sorted by four bytes of their keys at a time: lines that agree on those are sorted
// by the next four, so that a million lines that begin alike ("Bw Bären 1", "Bw Bären 2"...)
// are not compared from their first byte again and again.
void sortRun(Ranked *begin, Ranked *end, std::size_t depth, const SortKeys &keys) {
    const auto byWholeKey = [&keys](const Ranked &a, const Ranked &b) {
        const int c = Collation::compareKeys(keys[a.line], keys[b.line]);
        return c != 0 ? c < 0 : a.line < b.line;
    };
    if (end - begin < 2)
        return;
    // A key that ends within these bytes sorts before the longer ones (it is a start of each of
    // them); those few are compared whole.
    const std::size_t next = depth + kHead;
    Ranked *const longer =
        std::partition(begin, end, [&](const Ranked &r) { return keys[r.line].size() <= next; });
    std::sort(begin, longer, byWholeKey);
    // Few lines, or keys alike for long (which would nest this deep), are compared whole.
    if (end - longer < 16 || next >= 1024) {
        std::sort(longer, end, byWholeKey);
        return;
    }
    for (Ranked *r = longer; r != end; ++r)
        r->head = headAt(keys[r->line], next);
    sortByHeads(longer, end, next, keys);
}

// The same for all lines, on several threads where there are many: split at heads taken from a
// sample, the lines between two of them are sorted apart (lines with the same head stay
// together).
void sortAllByKeys(std::vector<Ranked> &order, const SortKeys &keys) {
    for (Ranked &r : order)
        r.head = headAt(keys[r.line], 0);
    Ranked *const begin = order.data();
    Ranked *const end = begin + order.size();
    const std::size_t parts = parallel::threadsFor(order.size());
    if (parts == 1) {
        sortByHeads(begin, end, 0, keys);
        return;
    }
    std::vector<std::uint32_t> sample;
    for (std::size_t i = 0; i < order.size(); i += order.size() / 1000)
        sample.push_back(order[i].head);
    std::sort(sample.begin(), sample.end());
    std::vector<Ranked *> bounds{begin};
    for (std::size_t part = 1; part < parts; ++part) {
        const std::uint32_t pivot = sample[sample.size() * part / parts];
        bounds.push_back(std::partition(bounds.back(), end,
                                        [pivot](const Ranked &r) { return r.head < pivot; }));
    }
    bounds.push_back(end);
    parallel::inParallel(
        parts, [&](std::size_t part) { sortByHeads(bounds[part], bounds[part + 1], 0, keys); });
}

QString textOf(const char *data, const Span &s) {
    return HistoryList::entryText(QByteArrayView(data + s.offset, s.length));
}

// Other lines placed among sorted, distinct numbers: sorted by the collation's sort keys, which
// decide both order and equality, one of each group of equal lines kept (the first read), and
// none equal to a number (the number stays). Each comes back as its index among the others (in
// line) and the count of numbers before it (in head). (QCollator::compare() alone would not do:
// it puts an empty text before every other, while the collation finds a line of control
// characters equal to it.)
template <typename NumberText, typename OtherText>
std::vector<Ranked> placeOthers(std::size_t numbers, const NumberText &numberText,
                                std::size_t others, const OtherText &otherText) {
    std::vector<Ranked> order;
    const SortKeys keys(others, otherText);
    order.resize(others);
    for (std::uint32_t i = 0; i < others; ++i)
        order[i].line = i;
    sortAllByKeys(order, keys);
    order.erase(std::unique(order.begin(), order.end(),
                            [&keys](const Ranked &a, const Ranked &b) {
                                return keys[a.line] == keys[b.line];
                            }),
                order.end());

    // Each goes after the numbers that sort before or equal to it. The numbers' keys are made
    // only where a line is placed among them, searched from the last place on in growing steps.
    const Collation collation;
    std::string numberSortKey;
    std::size_t place = 0;
    std::size_t kept = 0;
    for (const Ranked &r : order) {
        const std::string_view key = keys[r.line];
        const auto compareNumber = [&](std::size_t i) {
            numberSortKey.clear();
            collation.appendKey(numberText(i), numberSortKey);
            return Collation::compareKeys(numberSortKey, key);
        };
        std::size_t low = place;
        std::size_t bound = place;
        for (std::size_t step = 1; bound < numbers && compareNumber(bound) <= 0; step *= 2) {
            low = bound + 1;
            bound = low + step;
        }
        bound = std::min(bound, numbers);
        while (low < bound) {
            const std::size_t middle = low + (bound - low) / 2;
            if (compareNumber(middle) > 0)
                bound = middle;
            else
                low = middle + 1;
        }
        place = low;
        if (place > 0 && compareNumber(place - 1) == 0)
            continue;
        // The place is kept where the head of the key was; the key is not needed again.
        order[kept++] = {std::uint32_t(place), r.line};
    }
    order.resize(kept);
    return order;
}

// Where the last of count numbers, ascending but for it, goes: its index among the others, and
// whether it repeats the one there.
template <typename KeyAt>
std::pair<qsizetype, bool> placeOfLast(qsizetype count, const KeyAt &keyAt) {
    const qsizetype last = count - 1;
    const std::uint32_t key = keyAt(last);
    qsizetype low = 0;
    qsizetype high = last;
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (keyAt(middle) < key)
            low = middle + 1;
        else
            high = middle;
    }
    return {low, low < last && keyAt(low) == key};
}

} // namespace

// Numbers in ascending order and one number appended after a calculation, as spans or as the
// records of a file of numbers: it moves into its place, or goes as a repeat of one already
// there, without sorting the others. False where the list is not so.
bool HistoryList::insertAppendedNumber(qsizetype sorted) {
    const qsizetype last = size() - 1;
    const std::uint32_t appended = sorted == last ? numberKey(bytes(last)) : kNotNumber;
    if (appended == kNotNumber)
        return false;
    const auto [to, repeat] =
        placeOfLast(size(), [this](qsizetype i) { return numberKey(bytes(i)); });
    moveLastEntry(to, repeat);
    m_sortedPrefix = size();
    return true;
}

void SortUnique(HistoryList &list) {
    const qsizetype sorted =
        list.m_sortedPrefix >= 0 ? list.m_sortedPrefix : sortedNumberPrefix(list);
    if (sorted == list.size())
        return;
    // Whatever follows changes the order; the prefix is known again at the next read.
    list.m_sortedPrefix = -1;
    if (list.m_records >= 0 && !list.m_spans.empty()) {
        if (list.placeAmongRecords(sorted))
            return;
    } else if (list.insertAppendedNumber(sorted)) {
        return;
    }
    list.useSpans();
    std::vector<Span> &spans = list.m_spans;
    const char *data = list.m_buffer.constData();

    // Numbers first, then the other lines, each in the order read; the ascending numbers at the
    // start stay where they are. The numbers are sorted by their keys.
    const auto isNumber = [data](const Span &s) {
        return numberKey(data + s.offset, s.length) != kNotNumber;
    };
    const auto othersBegin = stablePartition(spans.begin() + sorted, spans.end(), isNumber);
    const auto numbersEnd = sortNumbers(data, spans.begin(), spans.begin() + sorted, othersBegin);
    spans.erase(numbersEnd, othersBegin);
    const std::size_t numbers = std::size_t(numbersEnd - spans.begin());
    const std::size_t others = spans.size() - numbers;
    if (others == 0)
        return;
    const std::vector<Ranked> order = placeOthers(
        numbers, [&](std::size_t i) { return textOf(data, spans[i]); }, others,
        [&](std::size_t i) { return textOf(data, spans[numbers + i]); });

    // The list in place: from the end, numbers move up to make room for the lines among them.
    std::vector<Span> placed;
    placed.reserve(order.size());
    for (const Ranked &r : order)
        placed.push_back(spans[numbers + r.line]);
    std::size_t to = numbers + placed.size();
    std::size_t from = numbers;
    for (std::size_t o = placed.size(); o-- > 0;) {
        while (from > order[o].head)
            spans[--to] = spans[--from];
        spans[--to] = placed[o];
    }
    spans.resize(numbers + placed.size());
    if (spans.size() < spans.capacity() / 2)
        spans.shrink_to_fit();
}

void HistoryList::moveLastEntry(qsizetype to, bool drop) {
    if (m_records < 0) {
        if (drop)
            m_spans.pop_back();
        else
            std::rotate(m_spans.begin() + to, m_spans.end() - 1, m_spans.end());
        return;
    }
    // The last of the records; the other entries' bytes behind them move with the buffer's end.
    const qsizetype lastRecord = m_records - 1;
    char *data = m_buffer.data();
    if (drop) {
        m_buffer.remove(lastRecord * kRecord, kRecord);
        for (Span &s : m_spans)
            s.offset -= std::uint32_t(kRecord);
        --m_records;
        return;
    }
    char record[kRecord];
    std::memcpy(record, data + lastRecord * kRecord, kRecord);
    std::memmove(data + (to + 1) * kRecord, data + to * kRecord,
                 std::size_t((lastRecord - to) * kRecord));
    std::memcpy(data + to * kRecord, record, kRecord);
}

bool HistoryList::placeAmongRecords(qsizetype sorted) {
    // Only where the numbers are all records, in order but perhaps for the last one.
    if (sorted < m_records - 1)
        return false;
    for (const Span &s : m_spans)
        if (numberKey(m_buffer.constData() + s.offset, s.length) != kNotNumber)
            return false;
    if (m_records > 0 && sorted == m_records - 1) {
        const auto [to, repeat] = placeOfLast(m_records, [this](qsizetype r) {
            return numberKey(m_buffer.constData() + r * kRecord, kRecordEntry);
        });
        moveLastEntry(to, repeat);
    }
    const char *data = m_buffer.constData();
    const std::vector<Ranked> order = placeOthers(
        std::size_t(m_records),
        [&](std::size_t r) {
            return HistoryList::entryText(QByteArrayView(data + r * kRecord, kRecordEntry));
        },
        m_spans.size(), [&](std::size_t i) { return textOf(data, m_spans[i]); });
    std::vector<Span> spans;
    spans.reserve(order.size());
    m_places.clear();
    m_places.reserve(order.size());
    for (const Ranked &r : order) {
        spans.push_back(m_spans[r.line]);
        m_places.push_back(r.head);
    }
    m_spans = std::move(spans);
    // With no other entry left, the buffer is the numbers' records alone, as a file of numbers
    // is kept.
    if (m_spans.empty()) {
        m_places = {};
        m_buffer.truncate(m_records * kRecord);
    }
    m_sortedPrefix = size();
    return true;
}
