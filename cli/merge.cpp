// loknummer merge: the copies of a history that synchronisation programs leave beside it taken
// into it, as the window takes them in: every entry of each, the list sorted and without
// duplicates, written atomically under the history's lock; each copy then renamed to
// "….uebernommen".
#include "commands.h"
#include "entryorder.h"
#include "historylines.h"
#include "input.h"
#include "output.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace cli {

namespace {

// The largest history read, as the window reads it: every number together takes 11 MB.
constexpr std::uintmax_t kMaxBytes = 64'000'000;
// How long another copy's lock is waited for, as the window waits.
constexpr auto kLockWait = std::chrono::seconds(5);

// A failure that ends the merge, its message for standard error; nothing is changed then.
struct Refused {
    std::string message;
};

std::filesystem::path pathOf(const std::string &name) {
    return std::filesystem::u8path(name);
}

std::string utf8Of(const std::filesystem::path &path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string nameOf(const std::filesystem::path &path) {
    return printable(utf8Of(path));
}

// The whole file's bytes, at most kMaxBytes.
std::string readWhole(const std::filesystem::path &path) {
    std::FILE *file = openFile(utf8Of(path));
    if (!file)
        throw Refused{nameOf(path) + " kann nicht gelesen werden: " + readReason(lastCause())};
    std::string bytes;
    std::vector<char> block(1 << 16);
    for (;;) {
        errno = 0;
        const std::size_t got = std::fread(block.data(), 1, block.size(), file);
        bytes.append(block.data(), got);
        if (bytes.size() > kMaxBytes) {
            std::fclose(file);
            throw Refused{nameOf(path) + " ist größer als 64 MB und keine Liste des Programms"};
        }
        if (got < block.size())
            break;
    }
    const bool failed = std::ferror(file) != 0;
    const Cause cause = lastCause();
    std::fclose(file);
    if (failed)
        throw Refused{nameOf(path) + " kann nicht gelesen werden: " + readReason(cause)};
    return bytes;
}

// The window's order without a collation library: two lines in EntryOrder's order are one
// entry where it finds them equal (they differ at most in letter case).
const text::Collation &entryOrder() {
    static const text::Collation collation{[](std::string_view a, std::string_view b) {
                                               return text::EntryOrder(a).compare(
                                                   text::EntryOrder(b));
                                           },
                                           [](std::string_view, std::string_view) { return 0; }};
    return collation;
}

std::string randomLetters() {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string result;
    for (int i = 0; i < 6; ++i)
        result += letters[random() % 62];
    return result;
}

// The lock beside the history, in the form the window writes and reads ("Statistik.log.lock":
// the process, the program, the computer, one a line): while it is held, no copy of the window
// appends to the list or rewrites it.
class Lock {
public:
    explicit Lock(std::filesystem::path path)
        : m_path(std::move(path)) {
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        while (!tryLock()) {
            if (std::chrono::steady_clock::now() > deadline)
                throw Refused{nameOf(m_path) +
                              ": die Liste wird von einem Fenster des Programms benutzt; versuchen "
                              "Sie es noch einmal, wenn es fertig ist"};
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~Lock() {
#ifdef _WIN32
        CloseHandle(m_handle);
        DeleteFileW(m_path.wstring().c_str());
#else
        // Removed as the window removes its own, waiting out a share that refuses to remove a
        // file another client has open.
        for (int tries = 0; tries < 200; ++tries) {
            if (::unlink(m_path.c_str()) == 0 || errno != EBUSY)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
#endif
    }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

private:
    static std::string hostName() {
#ifdef _WIN32
        wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
        DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
        if (!GetComputerNameW(name, &size))
            return {};
        return utf8Of(std::filesystem::path(std::wstring(name, size)));
#else
        char name[256] = {};
        ::gethostname(name, sizeof name - 1);
        return name;
#endif
    }
    static std::string content() {
#ifdef _WIN32
        const unsigned long pid = GetCurrentProcessId();
        const std::string program = "loknummer.exe";
#else
        const unsigned long pid = static_cast<unsigned long>(::getpid());
        const std::string program = "loknummer";
#endif
        return std::to_string(pid) + '\n' + program + '\n' + hostName() + '\n';
    }

#ifdef _WIN32
    // As Qt's lock on Windows: the file is held open, so that it cannot be removed while it is
    // held; one that can be removed was left by a process that has ended.
    bool tryLock() {
        m_handle = CreateFileW(m_path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS &&
                error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED)
                throw Refused{nameOf(m_path) +
                              " kann nicht angelegt werden: " + reason(lastCause())};
            DeleteFileW(m_path.wstring().c_str());
            return false;
        }
        const std::string text = content();
        DWORD written = 0;
        WriteFile(m_handle, text.data(), DWORD(text.size()), &written, nullptr);
        FlushFileBuffers(m_handle);
        return true;
    }
    HANDLE m_handle = INVALID_HANDLE_VALUE;
#else
    bool tryLock() {
        const int fd =
            ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            const std::string text = content();
            const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size()) &&
                                 ::fdatasync(fd) == 0;
            ::close(fd);
            if (!written) {
                const Cause cause = lastCause();
                ::unlink(m_path.c_str());
                throw Refused{nameOf(m_path) + " kann nicht geschrieben werden: " + reason(cause)};
            }
            return true;
        }
        const Cause cause = lastCause();
        struct stat st {};
        const bool exists = ::lstat(m_path.c_str(), &st) == 0;
        // A share may refuse the exclusive create of an existing file as "not permitted".
        if (cause.error != EEXIST && !((cause.error == EPERM || cause.error == EACCES) && exists))
            throw Refused{nameOf(m_path) + " kann nicht angelegt werden: " + reason(cause)};
        if (isLeftOver())
            ::unlink(m_path.c_str());
        return false;
    }
    // Whether the lock names a process of this computer that has ended.
    bool isLeftOver() const {
        std::FILE *file = std::fopen(m_path.c_str(), "rb");
        if (!file)
            return false;
        char text[512] = {};
        const std::size_t got = std::fread(text, 1, sizeof text - 1, file);
        std::fclose(file);
        const std::string_view lines(text, got);
        const std::size_t first = lines.find('\n');
        const std::size_t second = first == lines.npos ? lines.npos : lines.find('\n', first + 1);
        const std::size_t third = second == lines.npos ? lines.npos : lines.find('\n', second + 1);
        if (third == lines.npos)
            return false;
        const long long pid = std::atoll(std::string(lines.substr(0, first)).c_str());
        const std::string_view host = lines.substr(second + 1, third - second - 1);
        return pid > 0 && host == hostName() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
    }
#endif
    std::filesystem::path m_path;
};

// Replaces the file at path with content: written under a temporary name beside it (the
// window's form of name, ".Statistik.log.lok-XXXXXX.tmp"), synced, renamed over it, the folder
// synced. It keeps its permissions.
void replaceFile(const std::filesystem::path &path, const std::string &content) {
    const auto failure = [&path](Cause cause) {
        return Refused{nameOf(path) + " kann nicht geschrieben werden: " + reason(cause)};
    };
    const std::filesystem::path folder = path.parent_path();
    std::filesystem::path temporary;
#ifdef _WIN32
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int tries = 0; tries < 100 && handle == INVALID_HANDLE_VALUE; ++tries) {
        temporary = folder / (L"." + path.filename().wstring() + L".lok-" +
                              pathOf(randomLetters()).wstring() + L".tmp");
        handle = CreateFileW(temporary.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (handle == INVALID_HANDLE_VALUE)
        throw failure(lastCause());
    DWORD written = 0;
    const bool ok = WriteFile(handle, content.data(), DWORD(content.size()), &written, nullptr) &&
                    written == content.size() && FlushFileBuffers(handle);
    const Cause cause = lastCause();
    CloseHandle(handle);
    if (!ok || !MoveFileExW(temporary.wstring().c_str(), path.wstring().c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const Cause why = ok ? lastCause() : cause;
        DeleteFileW(temporary.wstring().c_str());
        throw failure(why);
    }
#else
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0)
        throw failure(lastCause());
    int fd = -1;
    for (int tries = 0; tries < 100 && fd < 0; ++tries) {
        temporary = folder / ("." + path.filename().string() + ".lok-" + randomLetters() + ".tmp");
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw failure(lastCause());
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    ::fchmod(fd, before.st_mode & 07777);
    const bool ok = done == content.size() && ::fsync(fd) == 0;
    const Cause cause = lastCause();
    ::close(fd);
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const Cause why = ok ? lastCause() : cause;
        ::unlink(temporary.c_str());
        throw failure(why);
    }
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
#endif
}

// The file a path names, at the end of its links: the lock and the rewrite go beside it.
std::filesystem::path realFile(const std::filesystem::path &path) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    if (error)
        throw Refused{nameOf(path) + " kann nicht gelesen werden: " + error.message()};
    if (!std::filesystem::is_regular_file(real, error))
        throw Refused{nameOf(path) + " ist keine Datei"};
    return real;
}

int runMerge(const std::vector<std::string> &words) {
    if (words.size() < 2) {
        fail("es fehlt: die Liste und mindestens eine Kopie (Hilfe: loknummer merge --help)");
        return kUsage;
    }
    try {
        const std::filesystem::path history = realFile(pathOf(words[0]));
        std::vector<std::filesystem::path> copies;
        for (std::size_t i = 1; i < words.size(); ++i) {
            copies.push_back(realFile(pathOf(words[i])));
            if (copies.back() == history)
                throw Refused{nameOf(pathOf(words[i])) + " ist die Liste selbst"};
        }
        std::filesystem::path lockPath = history;
        lockPath += ".lock";
        const Lock lock(lockPath);
        // The list's own entries come first, so that of two that are one entry its own stays.
        text::HistoryLines list = text::HistoryLines::fromFileContent(readWhole(history));
        list.sortUnique(entryOrder());
        const std::size_t before = list.size();
        for (const std::filesystem::path &copy : copies)
            list.merge(text::HistoryLines::fromFileContent(readWhole(copy)), entryOrder());
        const std::string content = list.toFileContent();
        replaceFile(history, content);
        for (const std::filesystem::path &copy : copies) {
            std::filesystem::path taken = copy;
            taken += ".uebernommen";
            std::error_code error;
            std::filesystem::rename(copy, taken, error);
            if (error)
                fail(nameOf(copy) + " kann nicht umbenannt werden: " + error.message());
            else
                out(nameOf(copy) + " -> " + nameOf(taken.filename()) + '\n');
        }
        const std::size_t added = list.size() - before;
        out((added == 1 ? std::string("1 Eintrag") : std::to_string(added) + " Einträge") +
            " übernommen; die Liste hat jetzt " + std::to_string(list.size()) +
            (list.size() == 1 ? " Eintrag\n" : " Einträge\n"));
        return 0;
    } catch (const Refused &refused) {
        fail(refused.message + "; an der Liste ist nichts geändert");
        return kUsage;
    }
}

} // namespace

void addMerge(CLI::App &merge, int &exitCode) {
    takeWords(merge, "files", "Statistik.log, dann die Kopien, die in sie übernommen werden",
              runMerge, exitCode);
}

} // namespace cli
