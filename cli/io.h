// What every command of loknummer shares: reading lines from files and standard input, printing,
// messages, the exit codes.
#pragma once

#include "number.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace cli {

// The exit codes besides 0 (all is right): a number is wrong or none; a usage error or input that
// cannot be read.
constexpr int kWrong = 1;
constexpr int kUsage = 2;

// Text for the terminal: valid UTF-8 as it is, any other byte as \xNN.
std::string printable(std::string_view text);
// The words of one argument list as one text, a blank between each two.
std::string joined(const std::vector<std::string> &parts);
// "loknummer: message" on standard error.
void fail(const std::string &message);

// The number with the check digit it should have.
number::Number corrected(number::Number n);
// A number as given, or Baureihe and Ordnungsnummer alone with the check digit computed.
number::Parsed parseAny(const std::string &text);

// Opens a file named in UTF-8 (on Windows through its UTF-16 name) for reading.
std::FILE *openFile(const std::string &path);
// One line after another to take, streamed in blocks: blank lines are skipped, a UTF-8 byte
// order mark at the start belongs to the file, a CR before the LF to the line break. False when
// the file cannot be read.
bool readLines(std::FILE *in, const std::function<void(std::string_view)> &take);

// The form of every command: a subcommand of app whose arguments are one required list of
// words, run on them once the command line has been read, its exit code in exitCode. Returned
// for options of its own.
using Run = std::function<int(const std::vector<std::string> &words)>;
CLI::App *addCommand(CLI::App &app, const std::string &name, const std::string &description,
                     const std::string &words, const std::string &wordsHelp, Run run,
                     int &exitCode);

} // namespace cli
