// What every command of loknummer shares: reading lines from files and standard input, writing
// to standard output and standard error, messages, the exit codes.
#include "io.h"

#include "messages.h"
#include "textfile.h"
#include "textoutput.h"
#include "utf8.h"
#include "windowsreason.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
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

std::string reason(Cause cause) {
#ifdef _WIN32
    return text::windowsReason(cause.windows != 0 ? cause.windows : windowsCodeOf(cause.error));
#else
    return std::strerror(cause.error);
#endif
}

void outCsvHeader(std::string_view header) {
    if (text::startsAFile(stdout))
        out(text::kUtf8ByteOrderMark);
    out(header);
}

std::string readReason(Cause cause) {
    return cause.error == EISDIR ? std::string("ist ein Ordner") : reason(cause);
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

BothForms bothForms(const number::Number &n) {
    BothForms forms;
    if (const auto *e = std::get_if<number::Evn>(&n)) {
        forms.evn = number::format(*e);
        if (const auto db = number::dbNumberOf(*e); db && number::isValid(*e))
            forms.db = number::format(*db);
    } else {
        const auto &d = std::get<number::DbNumber>(n);
        forms.db = number::format(d);
        if (const auto type = number::usualType(d); type && number::isValid(d))
            forms.evn = number::format(number::toEvn(d, *type));
    }
    return forms;
}

std::string csvField(const std::string &value) {
    if (value.find_first_of(";\"") == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (const char c : value)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

number::Number corrected(number::Number n) {
    std::visit([](auto &x) { x.check = std::uint8_t(number::checkDigitOf(x)); }, n);
    return n;
}

Verdict verdictOf(const number::Number &n) {
    if (!number::isValid(n))
        return {Verdict::Kind::Wrong, wrongVerdict(n)};
    if (const auto why = number::implausibility(n); why.kind != number::Implausibility::Kind::None)
        return {Verdict::Kind::Implausible, "gültig, aber unplausibel: " + number::describe(why)};
    return {Verdict::Kind::Valid, "gültig"};
}

std::string wrongVerdict(const number::Number &n) {
    std::string verdict = "falsch (richtig: " + number::format(corrected(n)) + ")";
    const std::vector<number::Number> meant = number::likelyMeant(n);
    for (std::size_t i = 0; i < meant.size(); ++i)
        verdict += (i == 0 ? "; meinten Sie: " : ", ") + number::format(meant[i]);
    return verdict;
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

namespace {

// Bytes in, lines out, in bounded memory: CR, LF and CR LF each end a line; of a line longer
// than its bound only its beginning is kept, and its length. A line that is not UTF-8 is read
// as Windows-1252.
class LineSplitter {
public:
    LineSplitter(const std::function<void(const Line &)> &take, std::size_t longest)
        : m_take(take)
        , m_longest(longest) {}

    void feed(std::string_view bytes) {
        const char *p = bytes.data();
        const char *const end = p + bytes.size();
        if (m_afterCr && p != end && *p == '\n')
            ++p;
        m_afterCr = false;
        // The next LF, searched again only once passed: a file of CR alone is searched once.
        const char *lf = nullptr;
        bool lfFound = false;
        while (p != end) {
            if (!lfFound || (lf && lf < p)) {
                lf = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
                lfFound = true;
            }
            const char *const limit = lf ? lf : end;
            const auto *cr =
                static_cast<const char *>(std::memchr(p, '\r', std::size_t(limit - p)));
            const char *const lineEnd = cr ? cr : limit;
            const auto size = std::size_t(lineEnd - p);
            if (lineEnd != end && m_length == 0 && size <= m_longest) {
                // A whole line in this block, as nearly every one is: no copy.
                take(std::string_view(p, size), size);
            } else {
                m_head.append(p, std::min(m_longest - m_head.size(), size));
                m_length += size;
                m_onlyNul = m_onlyNul && std::all_of(p, lineEnd, [](char c) { return c == '\0'; });
                if (lineEnd == end)
                    return;
                endLine();
            }
            p = lineEnd + 1;
            if (*lineEnd == '\r') {
                if (p == end)
                    m_afterCr = true;
                else if (*p == '\n')
                    ++p;
            }
        }
    }
    // The last line, without a DOS end-of-file mark, and none where a crash left NUL bytes.
    void finish() {
        if (m_head.size() == m_length) {
            while (!m_head.empty() && m_head.back() == '\x1A')
                m_head.pop_back();
            m_length = m_head.size();
            m_onlyNul = m_head.find_first_not_of('\0') == m_head.npos;
        }
        if (m_length > 0 && !m_onlyNul)
            endLine();
    }

private:
    // A line of head (the whole line, or its beginning when it is longer than that).
    void take(std::string_view head, std::uint64_t length) {
        if (head.size() < length) {
            m_take(Line{head, length});
        } else if (head.find_first_not_of(" \t") == head.npos) {
            // blank
        } else if (text::isUtf8(head)) {
            m_take(Line{head, length});
        } else {
            m_text = text::windows1252ToUtf8(head);
            m_take(Line{m_text, m_text.size()});
        }
    }
    void endLine() {
        take(m_head, m_length);
        m_head.clear();
        m_length = 0;
        m_onlyNul = true;
    }

    const std::function<void(const Line &)> &m_take;
    std::size_t m_longest;
    std::string m_head; // the line's first bytes, its bound at most
    std::string m_text;
    std::uint64_t m_length = 0;
    bool m_onlyNul = true;
    bool m_afterCr = false; // a LF right after it belongs to the same line break
};

// UTF-16 or UTF-32 in, UTF-8 out, line by line, to a splitter. The bytes since the last line
// break are held (up to a bound) until the end shows whether they are the 8-bit lines that an
// older tool appended.
class UnicodeReader {
public:
    UnicodeReader(text::Unicode encoding, LineSplitter &lines)
        : m_encoding(encoding)
        , m_unit(text::unitSize(encoding))
        , m_lines(lines) {}

    void feed(std::string_view bytes) {
        m_pending.append(bytes);
        const bool little =
            m_encoding == text::Unicode::Utf16LE || m_encoding == text::Unicode::Utf32LE;
        std::size_t done = 0;
        for (std::size_t at = m_scanned; at + m_unit <= m_pending.size(); at += m_unit) {
            const char *u = m_pending.data() + at;
            const bool lf = little ? u[0] == '\n' && std::all_of(u + 1, u + m_unit, isNul)
                                   : u[m_unit - 1] == '\n' && std::all_of(u, u + m_unit - 1, isNul);
            if (lf) {
                m_lines.feed(text::toUtf8(
                    std::string_view(m_pending).substr(done, at + m_unit - done), m_encoding));
                done = at + m_unit;
            }
        }
        m_pending.erase(0, done);
        m_scanned = m_pending.size() / m_unit * m_unit;
        // A line this long is no number either way: on in UTF-16, whole units at a time
        // (a surrogate pair may be split; the line is reported as too long all the same).
        if (m_pending.size() > kHeld) {
            m_lines.feed(
                text::toUtf8(std::string_view(m_pending).substr(0, m_scanned), m_encoding));
            m_pending.erase(0, m_scanned);
            m_scanned = 0;
        }
    }
    void finish() {
        if (text::isEightBitTail(m_pending, m_encoding))
            m_lines.feed(m_pending);
        else
            m_lines.feed(text::toUtf8(m_pending, m_encoding));
    }

private:
    static bool isNul(char c) { return c == '\0'; }
    static constexpr std::size_t kHeld = 1 << 16;
    text::Unicode m_encoding;
    std::size_t m_unit;
    LineSplitter &m_lines;
    std::string m_pending;
    std::size_t m_scanned = 0;
};

} // namespace

bool readLines(std::FILE *in, const std::function<void(const Line &)> &take, std::size_t longest) {
    std::vector<char> block(1 << 16);
    LineSplitter lines(take, longest);
    std::optional<UnicodeReader> unicode;
    bool first = true;
    for (;;) {
        errno = 0;
#ifdef _WIN32
        SetLastError(0);
#endif
        const std::size_t got = std::fread(block.data(), 1, block.size(), in);
        std::string_view bytes(block.data(), got);
        if (first) {
            // The byte order mark tells the encoding; the file's first block is long enough
            // for any.
            first = false;
            if (const text::Unicode encoding = text::unicodeOf(bytes);
                encoding != text::Unicode::None)
                unicode.emplace(encoding, lines);
            bytes.remove_prefix(text::byteOrderMarkLength(bytes));
        }
        if (unicode)
            unicode->feed(bytes);
        else
            lines.feed(bytes);
        if (got < block.size())
            break;
    }
    if (std::ferror(in))
        return false;
    if (unicode)
        unicode->finish();
    lines.finish();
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
