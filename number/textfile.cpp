// How a text file of lines is read, in standard C++ for the window and the command line alike.
#include "textfile.h"

#include "utf8.h"

namespace text {

namespace {

constexpr std::string_view kUtf8Bom("\xEF\xBB\xBF");

bool littleEndian(Unicode encoding) {
    return encoding == Unicode::Utf16LE || encoding == Unicode::Utf32LE;
}

// The code unit of unit bytes at p.
char32_t unitAt(const char *p, std::size_t unit, bool little) {
    char32_t value = 0;
    for (std::size_t i = 0; i < unit; ++i) {
        const auto b = static_cast<unsigned char>(p[little ? unit - 1 - i : i]);
        value = value << 8 | b;
    }
    return value;
}

void appendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Whether content starts as UTF-16 without a byte order mark, as some tools write it: each of its
// first code units a Latin character, the NUL byte high, the other one not NUL. No 8-bit text
// has a NUL among its first characters, and UTF-32 has two in each unit.
bool isUnmarkedUtf16(std::string_view content, bool little) {
    const std::size_t units = std::min<std::size_t>(content.size() / 2, 8);
    if (units == 0)
        return false;
    for (std::size_t i = 0; i < units; ++i) {
        const char high = content[2 * i + (little ? 1 : 0)];
        const char low = content[2 * i + (little ? 0 : 1)];
        if (high != '\0' || low == '\0')
            return false;
    }
    return true;
}

// Where the line after the last LF code unit of units (from from on) starts, or 0 where there is
// none.
std::size_t afterLastLf(std::string_view units, Unicode encoding, std::size_t from = 0) {
    const std::size_t unit = unitSize(encoding);
    const bool little = littleEndian(encoding);
    for (std::size_t at = units.size() / unit * unit; at > from; at -= unit)
        if (unitAt(units.data() + at - unit, unit, little) == U'\n')
            return at;
    return 0;
}

// Whether bytes that follow the last line break of UTF-16 or UTF-32 text are 8-bit lines.
bool isEightBitTail(std::string_view bytes, Unicode encoding) {
    return !bytes.empty() && bytes.find('\0') == bytes.npos &&
           (bytes.back() == '\n' || bytes.back() == '\r' || bytes.size() % unitSize(encoding) != 0);
}

// UTF-16 or UTF-32 code units, without their byte order mark, as UTF-8 appended to out; a unit
// that is no character becomes U+FFFD.
void decode(std::string_view units, Unicode encoding, std::string &out) {
    const std::size_t unit = unitSize(encoding);
    const bool little = littleEndian(encoding);
    out.reserve(out.size() + units.size());
    std::size_t i = 0;
    for (; i + unit <= units.size(); i += unit) {
        char32_t c = unitAt(units.data() + i, unit, little);
        if (unit == 2 && c >= 0xD800 && c < 0xDC00 && i + 2 * unit <= units.size()) {
            const char32_t low = unitAt(units.data() + i + unit, unit, little);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += unit;
            }
        }
        if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF)
            c = 0xFFFD;
        appendUtf8(out, c);
    }
    if (i < units.size())
        appendUtf8(out, 0xFFFD); // a unit cut off at the end
}

// The text after the last line break of UTF-16 or UTF-32, appended to out: 8-bit lines as they
// are, anything else decoded.
void decodeLast(std::string_view units, Unicode encoding, std::string &out) {
    if (isEightBitTail(units, encoding))
        out.append(units);
    else
        decode(units, encoding, out);
}

// Whether bytes are only NUL bytes.
bool isUnwritten(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

// How much of a file's last line (the bytes after its last line break) is text: none of DOS
// end-of-file marks at its end, nothing of a line of NUL bytes before them.
std::size_t lastLineEnd(std::string_view line) {
    std::size_t end = line.size();
    while (end > 0 && line[end - 1] == '\x1A')
        --end;
    return isUnwritten(line.substr(0, end)) ? 0 : end;
}

bool isUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = number::utf8Sequence(bytes, i, &c);
        const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (length == 0 || c < least || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

void windows1252ToUtf8(std::string_view bytes, std::string &out) {
    // 0x80 to 0x9F; the rest of the 256 bytes are the characters of the same number.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    out.clear();
    out.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        appendUtf8(out, b >= 0x80 && b < 0xA0 ? char32_t(kHigh[b - 0x80]) : char32_t(b));
    }
}

} // namespace

Unicode unicodeOf(std::string_view content) {
    using namespace std::string_view_literals;
    // UTF-32 first: its little-endian mark begins with that of UTF-16.
    if (content.substr(0, 4) == "\xFF\xFE\0\0"sv)
        return Unicode::Utf32LE;
    if (content.substr(0, 4) == "\0\0\xFE\xFF"sv)
        return Unicode::Utf32BE;
    if (content.substr(0, 2) == "\xFF\xFE"sv)
        return Unicode::Utf16LE;
    if (content.substr(0, 2) == "\xFE\xFF"sv)
        return Unicode::Utf16BE;
    if (isUnmarkedUtf16(content, true))
        return Unicode::Utf16LE;
    if (isUnmarkedUtf16(content, false))
        return Unicode::Utf16BE;
    return Unicode::None;
}

std::size_t unitSize(Unicode encoding) {
    switch (encoding) {
    case Unicode::Utf16LE:
    case Unicode::Utf16BE:
        return 2;
    case Unicode::Utf32LE:
    case Unicode::Utf32BE:
        return 4;
    case Unicode::None:
        break;
    }
    return 1;
}

std::size_t byteOrderMarkLength(std::string_view content) {
    using namespace std::string_view_literals;
    if (content.substr(0, 3) == kUtf8Bom)
        return kUtf8Bom.size();
    if (content.substr(0, 4) == "\xFF\xFE\0\0"sv || content.substr(0, 4) == "\0\0\xFE\xFF"sv)
        return 4;
    if (content.substr(0, 2) == "\xFF\xFE"sv || content.substr(0, 2) == "\xFE\xFF"sv)
        return 2;
    return 0;
}

std::size_t unicodeTextEnd(std::string_view content) {
    const Unicode encoding = unicodeOf(content);
    if (encoding == Unicode::None)
        return content.size();
    const std::size_t begin = byteOrderMarkLength(content);
    const std::size_t tail = begin + afterLastLf(content.substr(begin), encoding);
    return isEightBitTail(content.substr(tail), encoding) ? tail : content.size();
}

std::size_t textEnd(std::string_view content) {
    std::size_t last = content.size();
    while (last > 0 && content[last - 1] != '\n' && content[last - 1] != '\r')
        --last;
    return last + lastLineEnd(content.substr(last));
}

std::string fileBytes(std::string_view content) {
    const Unicode encoding = unicodeOf(content);
    content.remove_prefix(byteOrderMarkLength(content));
    std::string bytes;
    if (encoding == Unicode::None) {
        bytes = content;
    } else {
        const std::size_t lines = afterLastLf(content, encoding);
        decode(content.substr(0, lines), encoding, bytes);
        decodeLast(content.substr(lines), encoding, bytes);
    }
    bytes.resize(textEnd(bytes));
    return bytes;
}

std::string_view lineText(std::string_view bytes, std::string &scratch, std::size_t maxBytes) {
    const bool utf8 = isUtf8(bytes);
    if (bytes.size() > maxBytes) {
        std::size_t cut = maxBytes;
        // Back to the first byte of a character (continuation bytes are 10xxxxxx).
        if (utf8)
            while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
                --cut;
        bytes = bytes.substr(0, cut);
    }
    if (utf8)
        return bytes;
    windows1252ToUtf8(bytes, scratch);
    return scratch;
}

LineReader::LineReader(Take take, std::size_t longest, Blank blank)
    : m_take(std::move(take))
    , m_longest(longest)
    , m_skipBlank(blank == Blank::Skipped)
    // Beyond four bytes a character (UTF-32), a line is longer than longest either way.
    , m_held(longest >= std::numeric_limits<std::size_t>::max() / 8
                 ? std::numeric_limits<std::size_t>::max()
                 : std::max<std::size_t>(1 << 16, 4 * (longest + 1))) {}

void LineReader::feed(std::string_view block) {
    // The first 16 bytes tell the encoding (a mark, or UTF-16 without one).
    constexpr std::size_t kTelling = 16;
    if (m_begun) {
        decodeOrSplit(block);
    } else if (m_start.empty() && block.size() >= kTelling) {
        begin(block);
    } else {
        m_start.append(block);
        if (m_start.size() >= kTelling) {
            const std::string start = std::move(m_start);
            begin(start);
        }
    }
}

void LineReader::begin(std::string_view bytes) {
    m_begun = true;
    m_encoding = unicodeOf(bytes);
    decodeOrSplit(bytes.substr(byteOrderMarkLength(bytes)));
}

void LineReader::decodeOrSplit(std::string_view bytes) {
    if (m_encoding == Unicode::None) {
        split(bytes);
        return;
    }
    const std::size_t unit = unitSize(m_encoding);
    m_pending.append(bytes);
    std::size_t done = afterLastLf(m_pending, m_encoding, m_scanned);
    if (m_pending.size() - done > m_held)
        done = m_pending.size() / unit * unit; // a line this long is too long either way
    if (done > 0) {
        m_decoded.clear();
        decode(std::string_view(m_pending).substr(0, done), m_encoding, m_decoded);
        m_pending.erase(0, done);
        split(m_decoded);
    }
    m_scanned = m_pending.size() / unit * unit;
}

void LineReader::split(std::string_view bytes) {
    std::size_t p = 0;
    if (m_afterCr && !bytes.empty()) {
        m_afterCr = false;
        if (bytes[0] == '\n')
            p = 1;
    }
    while (p < bytes.size()) {
        const std::size_t end = lineEnd(bytes, p);
        if (end == bytes.size()) {
            hold(bytes.substr(p));
            return;
        }
        const std::size_t size = end - p;
        if (m_length == 0 && size <= m_longest) {
            // A whole line in this block, as nearly every one is: no copy.
            take(bytes.substr(p, size), size);
        } else {
            hold(bytes.substr(p, size));
            endLine();
        }
        m_afterCr = bytes[end] == '\r' && end + 1 == bytes.size();
        p = nextLine(bytes, end);
    }
}

void LineReader::hold(std::string_view part) {
    m_head.append(part.substr(0, m_longest - m_head.size()));
    m_length += part.size();
    m_onlyNul = m_onlyNul && isUnwritten(part);
}

void LineReader::take(std::string_view head, std::uint64_t length) {
    if (head.size() < length) {
        m_take(Line{head, length});
        return;
    }
    if (m_skipBlank && head.find_first_not_of(" \t") == head.npos)
        return;
    const std::string_view line = lineText(head, m_text);
    m_take(Line{line, line.size()});
}

void LineReader::endLine() {
    take(m_head, m_length);
    m_head.clear();
    m_length = 0;
    m_onlyNul = true;
}

void LineReader::finish() {
    if (!m_begun) {
        const std::string start = std::move(m_start);
        begin(start);
    }
    if (m_encoding != Unicode::None) {
        m_decoded.clear();
        decodeLast(m_pending, m_encoding, m_decoded);
        m_pending.clear();
        split(m_decoded);
    }
    if (m_length == 0)
        return;
    if (m_head.size() == m_length) {
        m_head.resize(lastLineEnd(m_head));
        m_length = m_head.size();
        if (m_length > 0)
            endLine();
    } else if (!m_onlyNul) {
        endLine(); // too long to hold: counted as it is
    }
}

} // namespace text
