// How both programs write text to standard output and standard error.
#include "textoutput.h"

#include <cerrno>
#include <string>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace text {

namespace {

#ifdef _WIN32
// The Windows handle of stream, standard output's and standard error's from the system (which
// has none where the program was started without them).
HANDLE handleOf(std::FILE *stream) {
    if (stream == stdout)
        return GetStdHandle(STD_OUTPUT_HANDLE);
    if (stream == stderr)
        return GetStdHandle(STD_ERROR_HANDLE);
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

// The console that stream writes to, if it writes to one: there text goes as UTF-16 through
// WriteConsoleW, whatever the console's code page, which stays as the user set it.
HANDLE consoleOf(std::FILE *stream) {
    const HANDLE handle = handleOf(stream);
    DWORD mode = 0;
    return handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle
                                                                                     : nullptr;
}

bool writeConsole(HANDLE console, std::string_view text) {
    if (text.empty())
        return true;
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), size);
    DWORD written = 0;
    return WriteConsoleW(console, wide.data(), DWORD(wide.size()), &written, nullptr) != 0;
}
#endif

} // namespace

bool writeText(std::FILE *stream, std::string_view utf8) {
#ifdef _WIN32
    if (const HANDLE console = consoleOf(stream)) {
        std::fflush(stream);
        SetLastError(0);
        return writeConsole(console, utf8);
    }
    SetLastError(0);
#endif
    errno = 0;
    return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size() && !std::ferror(stream);
}

bool writesToConsole([[maybe_unused]] std::FILE *stream) {
#ifdef _WIN32
    return consoleOf(stream) != nullptr;
#else
    return false;
#endif
}

bool startsAFile(std::FILE *stream) {
    std::fflush(stream);
#ifdef _WIN32
    const HANDLE handle = handleOf(stream);
    LARGE_INTEGER size{};
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
           GetFileSizeEx(handle, &size) && size.QuadPart == 0;
#else
    struct stat status {};
    return ::fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0;
#endif
}

} // namespace text
