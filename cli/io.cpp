// What every command of loknummer shares: reading lines from files and standard input, writing
// to standard output and standard error, messages, the exit codes.
#include "io.h"

#include "utf8.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#ifdef _WIN32
#include <windows.h>
#endif

namespace cli {

namespace {

#ifdef _WIN32
// The console that handle writes to, if it writes to one: there text goes as UTF-16 through
// WriteConsoleW, since the C library would encode UTF-8 a second time.
HANDLE consoleOf(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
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

void out(std::string_view text) {
#ifdef _WIN32
    static const HANDLE console = consoleOf(STD_OUTPUT_HANDLE);
    if (console) {
        if (!writeConsole(console, text))
            throw OutputFailed{EIO};
        return;
    }
#endif
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::ferror(stdout))
        throw OutputFailed{errno != 0 ? errno : EIO};
}

void finishOutput() {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw OutputFailed{errno != 0 ? errno : EIO};
}

void err(std::string_view text) {
#ifdef _WIN32
    static const HANDLE console = consoleOf(STD_ERROR_HANDLE);
    if (console) {
        writeConsole(console, text);
        return;
    }
#endif
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void fail(const std::string &message) {
    err("loknummer: " + message + '\n');
}

std::string reason(int error) {
    return std::strerror(error);
}

std::string printable(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t length = number::utf8Sequence(text, i);
        const bool valid = length > 0 && (b >= 0x20 || b == '\t');
        if (valid) {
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

std::string joined(const std::vector<std::string> &parts) {
    std::string out;
    for (const std::string &p : parts)
        out += (out.empty() ? "" : " ") + p;
    return out;
}

number::Number corrected(number::Number n) {
    std::visit([](auto &x) { x.check = std::uint8_t(number::checkDigitOf(x)); }, n);
    return n;
}

number::Parsed parseAny(const std::string &text) {
    number::Parsed parsed = number::parse(text);
    if (!parsed.number) {
        const number::Parsed groups = number::parseGroups(text);
        if (groups.number)
            return groups;
    }
    return parsed;
}

std::FILE *openFile(const std::string &path) {
#ifdef _WIN32
    return _wfopen(std::filesystem::u8path(path).wstring().c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

bool readLines(std::FILE *in, const std::function<void(const Line &)> &take) {
    std::vector<char> block(1 << 16);
    std::string head; // the line's first bytes, kLongestLine at most
    std::uint64_t length = 0;
    bool first = true;
    bool afterCr = false; // a LF right after it belongs to the same line break
    const auto endLine = [&] {
        std::string_view text = head;
        if (first && text.substr(0, 3) == "\xEF\xBB\xBF") {
            text.remove_prefix(3);
            length -= 3;
        }
        first = false;
        const bool blank = text.size() == length && text.find_first_not_of(" \t") == text.npos;
        if (!blank)
            take(Line{text, length});
        head.clear();
        length = 0;
    };
    for (;;) {
        errno = 0;
        const std::size_t got = std::fread(block.data(), 1, block.size(), in);
        const char *p = block.data();
        const char *const end = p + got;
        if (afterCr && p != end && *p == '\n')
            ++p;
        afterCr = false;
        while (p != end) {
            const char *const lineEnd =
                std::find_if(p, end, [](char c) { return c == '\r' || c == '\n'; });
            const std::size_t room = kLongestLine - head.size();
            head.append(p, std::min<std::size_t>(room, std::size_t(lineEnd - p)));
            length += std::uint64_t(lineEnd - p);
            if (lineEnd == end)
                break;
            endLine();
            p = lineEnd + 1;
            if (*lineEnd == '\r') {
                if (p == end)
                    afterCr = true;
                else if (*p == '\n')
                    ++p;
            }
        }
        if (got < block.size())
            break;
    }
    if (std::ferror(in))
        return false;
    if (length > 0)
        endLine();
    return true;
}

CLI::App *addCommand(CLI::App &app, const std::string &name, const std::string &description,
                     const std::string &words, const std::string &wordsHelp, Run run, int &exitCode,
                     bool required) {
    auto given = std::make_shared<std::vector<std::string>>();
    CLI::App *command = app.add_subcommand(name, description);
    // Its help flag again, in the group of the options it inherits by now.
    command->group("Befehle");
    command->set_help_flag("-h,--help", "Diese Hilfe");
    command->add_option(words, *given, wordsHelp);
    command->callback([given, run = std::move(run), &exitCode, required, wordsHelp] {
        if (required && given->empty()) {
            fail("es fehlt: " + wordsHelp + " (Hilfe: loknummer --help)");
            exitCode = kUsage;
            return;
        }
        exitCode = run(*given);
    });
    return command;
}

} // namespace cli
