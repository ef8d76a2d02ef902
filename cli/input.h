// How the commands of loknummer read their input: files named in UTF-8 and standard input, line
// by line in bounded memory.
#pragma once

#include "output.h"
#include "textfile.h"

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

namespace cli {

// Opens a file named in UTF-8 (on Windows through its UTF-16 name) for reading; lastCause()
// tells why it could not.
std::FILE *openFile(const std::string &path);
// Why an input could not be read: a folder is named as one, any other reason is the system's.
std::string readReason(Cause cause);

// Longer than any way of writing a number: a line beyond it is not held, only counted.
constexpr std::size_t kLongestLine = 256;
// One line of input: its first kLongestLine bytes at most, and its whole length.
using Line = text::Line;
// One line after another to take, read in blocks of bounded size as the window reads a file
// (text::LineReader); blank lines are skipped unless they are asked for (to count lines). Of a
// line longer than longest bytes only its beginning is held. False when the file cannot be read
// (lastCause() tells why).
bool readLines(std::FILE *in, const std::function<void(const Line &)> &take,
               std::size_t longest = kLongestLine,
               text::LineReader::Blank blank = text::LineReader::Blank::Skipped);

} // namespace cli
