// How a text file of lines is read, in standard C++ for the window and the command line alike:
// where its lines end, byte order marks, UTF-16 and UTF-32, the lines that older tools appended
// in 8 bits, what DOS editors and crashes leave at the end, and the text of a line that is not
// UTF-8. The window reads a whole file at once (fileBytes, textEnd, lineEnd), the command line
// reads it in blocks (LineReader); both by the same rules.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

namespace text {

// Lines: CR, LF and CR LF each end one. A final line break adds no line.

// Where the line that starts at from ends: at its first CR or LF, or at the end of bytes.
// Its first 16 bytes are looked at one by one, as most lines are shorter; then windows that grow
// to 4 KiB are searched with memchr, each at most twice: a long line goes at memchr's speed, and
// a file of CR alone in linear time.
inline std::size_t lineEnd(std::string_view bytes, std::size_t from) {
    const std::size_t near = std::min(bytes.size(), from + 16);
    for (std::size_t at = from; at < near; ++at)
        if (bytes[at] == '\r' || bytes[at] == '\n')
            return at;
    std::size_t window = 32;
    for (std::size_t at = near, size = 0; at < bytes.size(); at += size) {
        size = std::min(window, bytes.size() - at);
        const char *const p = bytes.data() + at;
        const auto *const lf = static_cast<const char *>(std::memchr(p, '\n', size));
        const std::size_t beforeLf = lf ? std::size_t(lf - p) : size;
        if (const auto *const cr = static_cast<const char *>(std::memchr(p, '\r', beforeLf)))
            return at + std::size_t(cr - p);
        if (lf)
            return at + beforeLf;
        window = std::min<std::size_t>(2 * window, 4096);
    }
    return bytes.size();
}
// Where the line after the line break at bytes[at] starts (CR LF is one line break).
inline std::size_t nextLine(std::string_view bytes, std::size_t at) {
    return bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n' ? at + 2 : at + 1;
}

enum class Unicode { None, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// The encoding that content's byte order mark names, if it is UTF-16 or UTF-32; or UTF-16 without
// a mark, where the NUL bytes of its first characters show it. Its first 16 bytes tell.
Unicode unicodeOf(std::string_view content);
// The length of the byte order mark (UTF-8, UTF-16 or UTF-32) that content starts with, or 0.
std::size_t byteOrderMarkLength(std::string_view content);
// The bytes of one code unit: 2 for UTF-16, 4 for UTF-32, 1 otherwise.
std::size_t unitSize(Unicode encoding);

// Where the UTF-16 or UTF-32 text of content ends: before the lines that an older tool appended
// in 8 bits after its last line break (they have no NUL byte, which every line of UTF-16 or
// UTF-32 in a Latin script has, and end with a line break of their own or in the middle of a
// code unit); content's size if there are none, or if content is not such text.
std::size_t unicodeTextEnd(std::string_view content);
// Where the lines of 8-bit content end: before DOS end-of-file marks at the end of its last line
// and a last line of only NUL bytes (what a crash leaves of lines that never reached the disk).
std::size_t textEnd(std::string_view content);

// The content of a text file as the lines' bytes: UTF-16 and UTF-32 turned into UTF-8 (a unit
// that is no character becomes U+FFFD; the 8-bit lines after it as they are), a UTF-8 byte order
// mark removed, the DOS end-of-file mark and a crash's NUL bytes at the end dropped.
std::string fileBytes(std::string_view content);

// A line's text as UTF-8: its bytes where they are UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF), otherwise read as Windows-1252, the encoding of notes edited with
// Windows' own editors, in which each of the 256 bytes has a character of its own (the five
// unassigned ones become the control characters of the same number). So no two lines become
// equal only because they could not be decoded. Of at most the first maxBytes bytes, cut between
// two characters, in the encoding of the whole line. A view of bytes where they are the text,
// otherwise of scratch.
std::string_view lineText(std::string_view bytes, std::string &scratch,
                          std::size_t maxBytes = std::string_view::npos);

// One line as LineReader gives it: its text, or of a line longer than the reader holds its first
// bytes as they are; and its whole length in bytes.
struct Line {
    std::string_view text;
    std::uint64_t length = 0;
    bool cut() const { return length > text.size(); }
};

// The lines of a text file whose bytes come in blocks of any size, in their order, each handed
// to take as its text (lineText); by the rules above, as fileBytes, textEnd and lineEnd give them
// for the whole file. Of a line longer than longest bytes only its beginning is held, so that a
// file of any size is read in bounded memory. Blank lines (empty, or blanks and tabs alone) are
// taken too, or skipped.
class LineReader {
public:
    using Take = std::function<void(const Line &)>;
    enum class Blank { Taken, Skipped };
    explicit LineReader(Take take, std::size_t longest = std::numeric_limits<std::size_t>::max(),
                        Blank blank = Blank::Taken);

    void feed(std::string_view block);
    // The last line, after the last block.
    void finish();

private:
    void begin(std::string_view bytes);
    void decodeOrSplit(std::string_view bytes);
    void split(std::string_view bytes);
    void hold(std::string_view part);
    void take(std::string_view head, std::uint64_t length);
    void endLine();

    Take m_take;
    std::size_t m_longest;
    bool m_skipBlank;
    // UTF-16 or UTF-32 is held from its last line break on, up to this bound, until the end shows
    // whether it is followed by 8-bit lines.
    std::size_t m_held;
    bool m_begun = false;
    std::string m_start; // the file's first bytes, until they tell its encoding
    Unicode m_encoding = Unicode::None;
    std::string m_pending; // UTF-16 or UTF-32 since its last line break
    std::size_t m_scanned = 0;
    std::string m_decoded;
    std::string m_head; // the line's first bytes so far, longest at most
    std::string m_text;
    std::uint64_t m_length = 0;
    bool m_onlyNul = true;
    bool m_afterCr = false; // a LF right after it belongs to the same line break
};

} // namespace text
