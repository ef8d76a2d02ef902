// How the commands of loknummer read their input: files named in UTF-8 and standard input, line
// by line in bounded memory.
#include "input.h"

#include <cerrno>
#include <filesystem>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace cli {

std::FILE *openFile(const std::string &path) {
#ifdef _WIN32
    // Through CreateFileW, which tells Windows' own reason (a file that another program holds
    // open, say); others may go on writing and renaming it.
    const HANDLE handle = CreateFileW(std::filesystem::u8path(path).wstring().c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd == -1) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE *file = _fdopen(fd, "rb");
    if (!file)
        _close(fd);
    return file;
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

std::string readReason(Cause cause) {
    return cause.error == EISDIR ? std::string("ist ein Ordner") : reason(cause);
}

bool readLines(std::FILE *in, const std::function<void(const Line &)> &take, std::size_t longest,
               text::LineReader::Blank blank) {
    text::LineReader lines(take, longest, blank);
    std::vector<char> block(1 << 16);
    for (;;) {
        errno = 0;
#ifdef _WIN32
        SetLastError(0);
#endif
        const std::size_t got = std::fread(block.data(), 1, block.size(), in);
        lines.feed(std::string_view(block.data(), got));
        if (got < block.size())
            break;
    }
    if (std::ferror(in))
        return false;
    lines.finish();
    return true;
}

} // namespace cli
