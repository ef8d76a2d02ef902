// How a text file of lines is read, in standard C++ for the window and the command line alike:
// byte order marks, UTF-16 and UTF-32, the lines that older tools appended in 8 bits, what DOS
// editors and crashes leave at the end, and the text of a line that is not UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

enum class Unicode { None, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// The encoding that content's byte order mark names, if it is UTF-16 or UTF-32; or UTF-16 without
// a mark, where the NUL bytes of its first characters show it.
Unicode unicodeOf(std::string_view content);
// The length of the byte order mark (UTF-8, UTF-16 or UTF-32) that content starts with, or 0.
std::size_t byteOrderMarkLength(std::string_view content);
// The bytes of one code unit: 2 for UTF-16, 4 for UTF-32, 1 otherwise.
std::size_t unitSize(Unicode encoding);

// Where the UTF-16 or UTF-32 text of content ends: before the lines that an older tool appended
// in 8 bits after its last line break (they have no NUL byte, which every line of UTF-16 or
// UTF-32 in a Latin script has, and end with a line break of their own or in the middle of a
// code unit); content's size if there are none, or if content has no such byte order mark.
std::size_t unicodeTextEnd(std::string_view content);
// Whether bytes that follow the last line break of UTF-16 or UTF-32 text are such 8-bit lines.
bool isEightBitTail(std::string_view bytes, Unicode encoding);
// Where the lines of 8-bit content end: before a DOS end-of-file mark and a last line of only
// NUL bytes (what a crash leaves of lines that never reached the disk).
std::size_t textEnd(std::string_view content);

// UTF-16 or UTF-32 code units, without their byte order mark, as UTF-8; a unit that is no
// character becomes U+FFFD.
std::string toUtf8(std::string_view units, Unicode encoding);
// The content of a text file as the lines' bytes: UTF-16 and UTF-32 turned into UTF-8 (with the
// 8-bit lines after it as they are), a UTF-8 byte order mark removed, the DOS end-of-file mark
// and a crash's NUL bytes at the end dropped.
std::string fileBytes(std::string_view content);

// Whether bytes are UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isUtf8(std::string_view bytes);
// Bytes read as Windows-1252, the encoding of notes edited with Windows' own editors, as UTF-8;
// each of the 256 bytes has a character of its own (the five unassigned ones become the control
// characters of the same number).
std::string windows1252ToUtf8(std::string_view bytes);
// A line's text as UTF-8: its bytes where they are UTF-8, otherwise read as Windows-1252.
std::string lineText(std::string_view bytes);

} // namespace text
