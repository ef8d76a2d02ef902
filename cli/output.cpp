// How the commands of loknummer end and speak: the exit codes, standard output and standard
// error, the system's reasons for what failed.
#include "output.h"

#include "textoutput.h"
#include "utf8.h"
#include "windowsreason.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#ifdef _WIN32
#include <windows.h>
#endif

namespace cli {

namespace {

#ifdef _WIN32
// Windows' code for a C library error that came without one of Windows' own.
unsigned long windowsCodeOf(int error) {
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOSPC:
        return ERROR_DISK_FULL;
    case EPIPE:
        return ERROR_NO_DATA;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    default:
        return ERROR_GEN_FAILURE;
    }
}
#endif

// The cause of a failed write, with a cause where the system named none.
Cause writeFailure() {
    Cause cause = lastCause();
    if (cause.error == 0)
        cause.error = EIO;
    return cause;
}

} // namespace

Cause lastCause() {
#ifdef _WIN32
    return {errno, GetLastError()};
#else
    return {errno, 0};
#endif
}

std::string reason(Cause cause) {
#ifdef _WIN32
    return text::windowsReason(cause.windows != 0 ? cause.windows : windowsCodeOf(cause.error));
#else
    return std::strerror(cause.error);
#endif
}

void out(std::string_view text) {
    if (!text::writeText(stdout, text))
        throw OutputFailed{writeFailure()};
}

void finishOutput() {
    errno = 0;
#ifdef _WIN32
    SetLastError(0);
#endif
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw OutputFailed{writeFailure()};
}

void err(std::string_view text) {
    // Where the console does not take it, the message still goes to the stream: it is the only
    // word the user gets of what went wrong.
    if (!text::writeText(stderr, text) && text::writesToConsole(stderr))
        std::fwrite(text.data(), 1, text.size(), stderr);
}

void fail(const std::string &message) {
    err("loknummer: " + message + '\n');
}

int runToTheEnd(const std::function<int()> &work) {
    try {
        const int code = work();
        finishOutput();
        return code;
    } catch (const OutputFailed &e) {
        fail("Ausgabe kann nicht geschrieben werden: " + reason(e.cause));
        return kUsage;
    }
}

std::string printable(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t c = 0;
        const std::size_t length = number::utf8Sequence(text, i, &c);
        // Control characters, C1 ones too (U+009B begins a terminal's escape sequence), go as
        // their bytes.
        const bool valid = length > 0 && (c >= 0x20 || c == '\t') && (c < 0x7F || c > 0x9F);
        if (valid && number::isDirectionControl(c)) {
            // Valid, but it would turn the text after it around: as its code.
            char escaped[7];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", unsigned(c));
            out += escaped;
            i += length;
        } else if (valid) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            out += escaped;
            ++i;
        }
    }
    return out;
}

} // namespace cli
