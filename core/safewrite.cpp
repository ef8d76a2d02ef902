// Writing a user's file so that it is never left half written: the atomic rewrite of an existing
// file, and the create-only write of a new one.
#include "safewrite.h"

#include "errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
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

// Writes all of content, or throws FileError with the system's reason. Qt stops silently after a
// short write (a full disk, a file size limit) and reports "Unknown error" then; errno still
// holds the reason.
void writeAll(QFileDevice &file, const QString &path, const QByteArray &content) {
    errno = 0;
    if (file.write(content) == content.size() && file.flush())
        return;
    const int osError = errno;
    const QString reason = file.error() == QFileDevice::NoError && osError != 0
                               ? QString::fromLocal8Bit(std::strerror(osError))
                               : file.errorString();
    throw FileError(fileMessage("Unable to write file", path, reason));
}

} // namespace

void writeFileAtomically(const QString &path, const QByteArray &content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(fileMessage("Unable to create file", path, file.errorString()));
    try {
        writeAll(file, path, content);
    } catch (const FileError &) {
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        throw FileError(fileMessage("Unable to write file", path, file.errorString()));
}

void writeNewFile(const QString &path, const QByteArray &content) {
    const QFileInfo info(path);
    const auto refuse = [&path] {
        return FileExistsError(fileMessage("File exists", path, QStringLiteral("File exists")));
    };
    if (info.exists() || info.isSymLink())
        throw refuse();

    // Written completely under a temporary name, then linked to the final name, which fails
    // when that name has appeared in the meantime.
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open())
        throw FileError(fileMessage("Unable to create file", path, temp.errorString()));
    writeAll(temp, path, content);
#ifdef Q_OS_UNIX
    // A temporary file is private to its owner; the export gets the permissions of any new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(temp.handle(), 0666 & ~mask);
    if (::fsync(temp.handle()) != 0)
        throw FileError(fileMessage("Unable to write file", path,
                                    QString::fromLocal8Bit(std::strerror(errno))));
#endif
    std::error_code linkError;
    std::filesystem::create_hard_link(nativePath(temp.fileName()), nativePath(path), linkError);
    if (!linkError)
        return;
    if (linkError == std::errc::file_exists)
        throw refuse();

    // A file system without hard links: create the file exclusively and remove it again if
    // writing fails.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo::exists(path))
            throw refuse();
        throw FileError(fileMessage("Unable to create file", path, file.errorString()));
    }
    try {
        writeAll(file, path, content);
    } catch (const FileError &) {
        file.remove();
        throw;
    }
}

QString fileMessage(const char *what, const QString &path, const QString &reason) {
    return QStringLiteral("%1 \"%2\": %3")
        .arg(QLatin1String(what), QDir::toNativeSeparators(path), reason);
}
