// What a user's file is before the program touches it: where a link leads, whether it is a plain
// file at all, and whether the program may replace it without taking it from its owner.
#include "userfile.h"

#include "errors.h"
#include "safewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#endif

namespace {

QString reasonOf(int osError) {
    return QString::fromLocal8Bit(std::strerror(osError));
}

QString native(const QString &path) {
    return QDir::toNativeSeparators(path);
}

// "…: <reason>" for path, with the link it was reached through where that is another name.
QString linkedMessage(const char *what, const QString &path, const QString &real,
                      const QString &reason) {
    if (real == path)
        return fileMessage(what, path, reason);
    return QStringLiteral("%1 \"%2\" (the target of the link \"%3\"): %4")
        .arg(QLatin1String(what), native(real), native(path), reason);
}

// Why what is at real is no plain file, or nothing when it is one or is missing.
std::optional<QString> notAPlainFile(const QString &real) {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(real).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return std::nullopt;
    if (S_ISDIR(st.st_mode))
        return reasonOf(EISDIR);
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("It is a device, not a file");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("It is a named pipe (FIFO), not a file");
    return QStringLiteral("It is not a file");
#else
    const QFileInfo info(real);
    if (!info.exists() || info.isFile())
        return std::nullopt;
    return info.isDir() ? reasonOf(EISDIR) : QStringLiteral("It is not a file");
#endif
}

#ifdef Q_OS_UNIX
QString userName(uid_t uid) {
    const passwd *entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

bool isInGroup(gid_t gid) {
    if (gid == ::getegid())
        return true;
    std::vector<gid_t> groups(std::size_t(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(std::size_t(std::max(::getgroups(int(groups.size()), groups.data()), 0)));
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

QString groupName(gid_t gid) {
    const group *entry = ::getgrgid(gid);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(gid);
}
#endif

} // namespace

QString realFile(const QString &path) {
    QFileInfo info(path);
    if (info.isSymLink() && !info.exists()) {
        // The missing file at the end of the chain of links.
        QString target = path;
        for (int hops = 0; hops < 40 && QFileInfo(target).isSymLink(); ++hops)
            target = QFileInfo(target).symLinkTarget();
        const int reason = QFileInfo(target).isSymLink() ? ELOOP : ENOENT;
        throw FileError(linkedMessage("Unable to open file", path, target, reasonOf(reason)));
    }
    const QString real = info.isSymLink() ? info.canonicalFilePath() : path;
    if (const auto why = notAPlainFile(real))
        throw FileError(linkedMessage("Unable to open file", path, real, *why));
    return real;
}

std::optional<FileOwner> checkReplaceable(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const auto refuse = [&path](const QString &reason) {
        return FileError(fileMessage("Unable to write file", path, reason));
    };
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        throw refuse(reasonOf(errno));
    // A file its owner has made read-only stays as it is, although the folder would allow
    // renaming another over it, and although root may write it.
    if ((st.st_mode & S_IWUSR) == 0 || ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        throw refuse(reasonOf(EACCES));
    if (::geteuid() != 0 && st.st_uid != ::geteuid())
        throw refuse(QStringLiteral("The file belongs to the user %1. Replaced by the user %2, it "
                                    "would be theirs, and %1 could no longer change it")
                         .arg(userName(st.st_uid), userName(::geteuid())));
    if (::geteuid() != 0 && !isInGroup(st.st_gid))
        throw refuse(QStringLiteral("The file belongs to the group %1, which the user %2 is not "
                                    "in. Replaced by %2, it would lose that group")
                         .arg(groupName(st.st_gid), userName(::geteuid())));
    return FileOwner{unsigned(st.st_uid), unsigned(st.st_gid)};
#else
    if (!info.isWritable())
        throw refuse(reasonOf(EACCES));
    return FileOwner{};
#endif
}

void giveOwner([[maybe_unused]] int handle, [[maybe_unused]] const FileOwner &owner,
               [[maybe_unused]] const QString &path) {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::fstat(handle, &st) == 0 && st.st_uid == owner.uid && st.st_gid == owner.gid)
        return;
    const uid_t uid = st.st_uid == owner.uid ? uid_t(-1) : uid_t(owner.uid);
    if (::fchown(handle, uid, gid_t(owner.gid)) != 0)
        throw FileError(fileMessage(
            "Unable to write file", path,
            QStringLiteral("The file belongs to %1:%2, which the user %3 cannot give a new file "
                           "(%4)")
                .arg(userName(owner.uid), groupName(owner.gid), userName(::geteuid()),
                     reasonOf(errno))));
#endif
}
