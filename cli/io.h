// What every command of loknummer shares: reading lines from files and standard input, writing
// to standard output and standard error, messages, the exit codes.
#pragma once

#include "number.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace cli {

// The exit codes, the same for every command:
// 0: every number is valid (or, for a computation, there is a result);
constexpr int kWrong = 1; // some input is not a valid number: a wrong check digit, or no number;
constexpr int kUsage = 2; // a usage error, or input or output that cannot be read or written.

// What made a system call fail: errno, and on Windows the system's own error code, where it
// gave one.
struct Cause {
    int error = 0;             // errno
    unsigned long windows = 0; // GetLastError(), on Windows
};
// The cause of the system call that has just failed.
Cause lastCause();

// Thrown at the first write to standard output that fails (a full disk, a closed pipe or
// stream): the work stops, main reports it and ends with kUsage.
struct OutputFailed {
    Cause cause;
};
// Writes text to standard output: as UTF-8 bytes where it goes to a file or a pipe, as the
// characters themselves to a Windows console. Throws OutputFailed.
void out(std::string_view text);
// Sends on what out() has buffered; throws OutputFailed when it cannot be written.
void finishOutput();
// The same as out() for standard error; a failure there cannot be reported anywhere.
void err(std::string_view text);
// "loknummer: message" on standard error.
void fail(const std::string &message);
// The system's reason for a failure, in the user's language: on Windows in Windows' own words
// for its error code (the C library there knows English alone).
std::string reason(Cause cause);
// Writes the header line of a CSV to standard output, after a UTF-8 byte order mark where the
// output starts a file, so that Windows' spreadsheets read its umlauts right; a console or a
// pipe gets the header alone.
void outCsvHeader(std::string_view header);
// Why an input could not be read: a folder is named as one, any other reason is the system's.
std::string readReason(Cause cause);
// The exit code of work, its output sent on; a write that fails (OutputFailed) ends it with a
// message and kUsage.
int runToTheEnd(const std::function<int()> &work);

// Text for the terminal: valid UTF-8 as it is, any other byte as \xNN.
std::string printable(std::string_view text);
// The words of one argument list as one text, a blank between each two.
std::string joined(const std::vector<std::string> &parts);

// The number with the check digit it should have.
number::Number corrected(number::Number n);
// What check says of a number, and which kind of answer it is.
struct Verdict {
    enum class Kind { Valid, Implausible, Wrong };
    Kind kind = Kind::Valid;
    std::string text; // "gültig", "gültig, aber unplausibel: …" or wrongVerdict()
};
Verdict verdictOf(const number::Number &n);
// "falsch (richtig: …); meinten Sie: …": what a wrong number should be, and the numbers the user
// most likely meant.
std::string wrongVerdict(const number::Number &n);
// A number in both its forms where it has both: the DB number and the EVN of its usual type.
struct BothForms {
    std::string db;
    std::string evn;
};
BothForms bothForms(const number::Number &n);
// A CSV field, in quotes where it holds the separator or a quote.
std::string csvField(const std::string &value);

// A number as given, or Baureihe and Ordnungsnummer alone with the check digit computed.
number::Parsed parseAny(const std::string &text);

// Opens a file named in UTF-8 (on Windows through its UTF-16 name) for reading; lastCause()
// tells why it could not.
std::FILE *openFile(const std::string &path);

// Longer than any way of writing a number: a line beyond it is not held, only counted.
constexpr std::size_t kLongestLine = 256;
// One line of input: its first kLongestLine bytes at most, and its whole length.
struct Line {
    std::string_view text;
    std::uint64_t length = 0;
    bool cut() const { return length > text.size(); }
};
// One line after another to take, read in blocks of bounded size as the window reads a file
// (CR, LF and CR LF each end a line; UTF-8 with or without byte order mark, UTF-16 and UTF-32
// with one; a line that is not UTF-8 is Windows-1252), blank lines skipped. Of a line longer
// than longest bytes only its beginning is held. False when the file cannot be read (lastCause()
// tells why).
bool readLines(std::FILE *in, const std::function<void(const Line &)> &take,
               std::size_t longest = kLongestLine);

// The form of every command: a subcommand of app whose arguments are one list of words, run on
// them once the command line has been read, its exit code in exitCode. Without words where they
// are required, the command says what is missing and ends with kUsage. Returned for options of
// its own.
using Run = std::function<int(const std::vector<std::string> &words)>;
CLI::App *addCommand(CLI::App &app, const std::string &name, const std::string &description,
                     const std::string &words, const std::string &wordsHelp, Run run, int &exitCode,
                     bool required = true);

} // namespace cli
