// How a text file of lines is read, in standard C++ for the window and the command line alike.
#include "textfile.h"

#include "utf8.h"

#include <algorithm>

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

bool isEightBitTail(std::string_view bytes, Unicode encoding) {
    return !bytes.empty() && bytes.find('\0') == bytes.npos &&
           (bytes.back() == '\n' || bytes.back() == '\r' || bytes.size() % unitSize(encoding) != 0);
}

std::size_t unicodeTextEnd(std::string_view content) {
    const Unicode encoding = unicodeOf(content);
    if (encoding == Unicode::None)
        return content.size();
    const std::size_t unit = unitSize(encoding);
    const bool little = littleEndian(encoding);
    const std::size_t begin = byteOrderMarkLength(content);
    // The 8-bit lines would begin after the text's last line break, a LF code unit.
    std::size_t tail = begin;
    const std::size_t units = (content.size() - begin) / unit;
    for (std::size_t k = units; k > 0; --k) {
        const std::size_t at = begin + (k - 1) * unit;
        if (unitAt(content.data() + at, unit, little) == U'\n') {
            tail = at + unit;
            break;
        }
    }
    return isEightBitTail(content.substr(tail), encoding) ? tail : content.size();
}

std::size_t textEnd(std::string_view content) {
    std::size_t end = content.size();
    for (;;) {
        if (end > 0 && content[end - 1] == '\x1A') {
            --end;
            continue;
        }
        std::size_t lineStart = end;
        while (lineStart > 0 && content[lineStart - 1] == '\0')
            --lineStart;
        if (lineStart < end &&
            (lineStart == 0 || content[lineStart - 1] == '\n' || content[lineStart - 1] == '\r')) {
            end = lineStart;
            continue;
        }
        return end;
    }
}

std::string toUtf8(std::string_view units, Unicode encoding) {
    const std::size_t unit = unitSize(encoding);
    const bool little = littleEndian(encoding);
    std::string out;
    out.reserve(units.size());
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
    return out;
}

std::string fileBytes(std::string_view content) {
    std::string bytes;
    if (content.substr(0, 3) == kUtf8Bom) {
        bytes = content.substr(3);
    } else if (const Unicode encoding = unicodeOf(content); encoding != Unicode::None) {
        const std::size_t begin = byteOrderMarkLength(content);
        const std::size_t end = unicodeTextEnd(content);
        bytes = toUtf8(content.substr(begin, end - begin), encoding);
        bytes.append(content.substr(end));
    } else {
        bytes = content;
    }
    bytes.resize(textEnd(bytes));
    return bytes;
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

std::string windows1252ToUtf8(std::string_view bytes) {
    // 0x80 to 0x9F; the rest of the 256 bytes are the characters of the same number.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        appendUtf8(out, b >= 0x80 && b < 0xA0 ? char32_t(kHigh[b - 0x80]) : char32_t(b));
    }
    return out;
}

std::string lineText(std::string_view bytes) {
    return isUtf8(bytes) ? std::string(bytes) : windows1252ToUtf8(bytes);
}

} // namespace text
