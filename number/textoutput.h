// How both programs write text to standard output and standard error: one rule for the window's
// --help and the command line alike.
#pragma once

#include <cstdio>
#include <string_view>

namespace text {

// Writes UTF-8 text to stream (stdout or stderr): to a Windows console as its characters, to a
// file or a pipe as the UTF-8 bytes, on every platform. False when it could not be written
// (errno, and on Windows GetLastError(), tell why).
bool writeText(std::FILE *stream, std::string_view utf8);
// Whether stream writes to a Windows console.
bool writesToConsole(std::FILE *stream);
// Whether stream writes to the start of a file on a disk (an empty one: "> liste.csv"), not to
// a console, a pipe or the end of a file that holds text already.
bool startsAFile(std::FILE *stream);

// The UTF-8 byte order mark, which Windows' spreadsheets need to read a CSV file as UTF-8.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

} // namespace text
