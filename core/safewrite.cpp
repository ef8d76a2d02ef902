// Writing a user's file so that it is never left half written: the atomic rewrite of an existing
// file, and the create-only write of a new one.
#include "safewrite.h"

#include "errors.h"
#include "errortexts.h"
#include "userfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

namespace {

// The path as the file system names it: on POSIX the bytes Qt uses for file names, never a
// conversion through the C library's locale, which fails for umlauts in a "C" locale.
std::filesystem::path nativePath(const QString &path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// The temporary files of a write to path: hidden, beside it, named ".<name>." and six letters or
// digits, as QTemporaryFile puts them in place of XXXXXX.
QString temporaryTemplate(const QFileInfo &info) {
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX");
}

bool isLeftoverOf(const QString &name, const QString &fileName) {
    static const QRegularExpression suffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    return name.size() == fileName.size() + 8 && name.startsWith(u'.') &&
           QStringView(name).sliced(1, fileName.size()) == fileName &&
           suffix.match(QStringView(name).sliced(1 + fileName.size())).hasMatch();
}

// Gives the file from the name to, replacing a file of that name where replace is on. On Windows
// MoveFileExW does either atomically and writes the change through to the disk (without
// MOVEFILE_REPLACE_EXISTING it refuses an existing name); elsewhere rename() always replaces,
// and a name that must not be replaced goes by renameat2 or a hard link.
std::error_code moveFile(const std::filesystem::path &from, const std::filesystem::path &to,
                         [[maybe_unused]] bool replace) {
#ifdef Q_OS_WIN
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (MoveFileExW(from.c_str(), to.c_str(), flags))
        return {};
    return std::error_code(int(GetLastError()), std::system_category());
#else
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return error;
#endif
}

} // namespace

QString systemReason(const QFileDevice &file, int osError) {
#ifdef Q_OS_WIN
    // Qt words a failed file operation from Windows' own error, in the user's language; the C
    // runtime's errno only in English.
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
#endif
    return osError != 0 ? reasonOf(osError) : file.errorString();
}

namespace {

// Writes all of content, or throws FileError with the system's reason. Qt stops silently after a
// short write (a full disk, a file size limit) and reports "Unknown error" then; errno still
// holds the reason.
void writeAll(QFileDevice &file, const QString &path, QByteArrayView content) {
    errno = 0;
    if (file.write(content.data(), content.size()) == content.size() && file.flush())
        return;
    throw FileError(fileMessage(FileAction::Write, path, systemReason(file, errno)));
}

// What a replacement keeps of the file it replaces.
struct Marks {
    QFileDevice::Permissions permissions;
    std::optional<FileOwner> owner;
};

// A complete temporary file, closed, that goes again unless it is kept (renamed into place).
class Written {
public:
    explicit Written(QString name)
        : m_name(std::move(name)) {}
    ~Written() {
        if (!m_name.isEmpty())
            QFile::remove(m_name);
    }
    Written(const Written &) = delete;
    Written &operator=(const Written &) = delete;
    const QString &name() const { return m_name; }
    void keep() { m_name.clear(); }

private:
    QString m_name;
};

// content written completely and flushed to disk under a hidden temporary name beside path,
// with the marks of the file it replaces or, without them, the permissions of any new file. The
// file is closed (on Windows a file still open cannot be renamed).
std::unique_ptr<Written> writeTemporary(const QString &path, const ContentWriter &content,
                                        const std::optional<Marks> &marks) {
    const QFileInfo info(path);
    auto temp = std::make_unique<QTemporaryFile>(temporaryTemplate(info));
    errno = 0;
    if (!temp->open())
        throw FileError(fileMessage(FileAction::Create, path, systemReason(*temp, errno)));
    content([&](QByteArrayView part) { writeAll(*temp, path, part); });
    if (marks) {
        // The owner first: a change of owner clears some permission bits.
        if (marks->owner)
            giveOwner(temp->handle(), *marks->owner, path);
        temp->setPermissions(marks->permissions);
    } else {
#ifdef Q_OS_UNIX
        // A temporary file is private to its owner; a new file gets what the umask allows.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(temp->handle(), 0666 & ~mask);
#endif
    }
#ifdef Q_OS_UNIX
    if (::fsync(temp->handle()) != 0)
        throw FileError(fileMessage(FileAction::Write, path, reasonOf(errno)));
#endif
#ifdef Q_OS_WIN
    if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(temp->handle()))))
        throw FileError(
            fileMessage(FileAction::Write, path,
                        reasonOf(std::error_code(int(GetLastError()), std::system_category()))));
#endif
    // QTemporaryFile keeps its file open until it goes; the name is Written's from here on.
    auto written = std::make_unique<Written>(temp->fileName());
    temp->setAutoRemove(false);
    temp.reset();
    return written;
}

} // namespace

void writeFileAtomically(const QString &givenPath, const ContentWriter &content) {
    // A history that is a symbolic link (to a synchronised folder, say) stays one: its target is
    // replaced, not the link. Only a plain file is replaced, and only one this user may replace.
    const QString path = realFile(givenPath);
    std::optional<Marks> marks;
    if (const auto owner = checkReplaceable(path))
        marks = Marks{QFile::permissions(path), owner};
    const auto temp = writeTemporary(path, content, marks);
    if (const std::error_code error = moveFile(nativePath(temp->name()), nativePath(path), true))
        throw FileError(fileMessage(FileAction::Write, path, reasonOf(error)));
    temp->keep();
}

NewFileMethod writeNewFile(const QString &path, const QByteArray &content) {
    const QFileInfo info(path);
    const auto refuse = [&path] {
        return FileExistsError(fileMessage(FileAction::Create, path, reasonOf(EEXIST)));
    };
    if (info.exists() || info.isSymLink())
        throw refuse();
    const auto temp = writeTemporary(
        path, [&content](const auto &put) { put(content); }, std::nullopt);
    const std::filesystem::path from = nativePath(temp->name());
    const std::filesystem::path to = nativePath(path);

#ifdef Q_OS_WIN
    if (const std::error_code error = moveFile(from, to, false)) {
        if (error.value() == ERROR_ALREADY_EXISTS || error.value() == ERROR_FILE_EXISTS)
            throw refuse();
        throw FileError(fileMessage(FileAction::Create, path, reasonOf(error)));
    }
    temp->keep();
    return NewFileMethod::RenameNoReplace;
#endif
#ifdef Q_OS_LINUX
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        temp->keep();
        return NewFileMethod::RenameNoReplace;
    }
    if (errno == EEXIST)
        throw refuse();
#endif
    std::error_code error;
    std::filesystem::create_hard_link(from, to, error);
    if (!error)
        return NewFileMethod::HardLink; // the temporary name goes with temp
    if (error == std::errc::file_exists)
        throw refuse();

    // Neither an exclusive rename nor hard links (FAT and exFAT through FUSE). The name is
    // checked immediately before a plain rename; a file that another program creates under the
    // same name between the two would be replaced: the one race left on such file systems.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        throw refuse();
    if (const std::error_code moved = moveFile(from, to, false))
        throw FileError(fileMessage(FileAction::Create, path, reasonOf(moved)));
    temp->keep();
    return NewFileMethod::CheckThenRename;
}

void removeLeftoversOf(const QString &path) {
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    const QString pattern = QFileInfo(temporaryTemplate(info))
                                .fileName()
                                .replace(QStringLiteral("XXXXXX"), QStringLiteral("??????"));
    for (const QString &entry : folder.entryList({pattern}, QDir::Files | QDir::Hidden))
        if (isLeftoverOf(entry, info.fileName()))
            QFile::remove(folder.filePath(entry));
}
