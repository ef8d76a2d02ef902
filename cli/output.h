// How the commands of loknummer end and speak: the exit codes, standard output and standard
// error, the system's reasons for what failed.
#pragma once

#include <functional>
#include <string>
#include <string_view>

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
// The system's reason for a failure, in the user's language: on Windows in Windows' own words
// for its error code (the C library there knows English alone).
std::string reason(Cause cause);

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
// The exit code of work, its output sent on; a write that fails (OutputFailed) ends it with a
// message and kUsage.
int runToTheEnd(const std::function<int()> &work);

// Text for the terminal: valid UTF-8 as it is, but for a direction control (isDirectionControl
// in utf8.h) as \u202E; control characters and any other byte as \xNN.
std::string printable(std::string_view text);

} // namespace cli
