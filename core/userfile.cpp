// What a user's file is before the program touches it: where a link leads, whether it is a plain
// file at all, and whether the program may replace it without taking it from its owner.
#include "userfile.h"

#include "errors.h"
#include "errortexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#endif

namespace {

// "…: <reason>" for path, with the link it was reached through where that is another name.
QString linkedMessage(FileAction action, const QString &path, const QString &real,
                      const QString &reason) {
    if (real == path)
        return fileMessage(action, path, reason);
    return linkedFileMessage(action, real, path, reason);
}

// Why what is at real is no plain file, or nothing when it is one or is missing.
std::optional<QString> notAPlainFile(const QString &real) {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(real).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return std::nullopt;
    if (S_ISDIR(st.st_mode))
        return reason::isFolder();
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return reason::isDevice();
    if (S_ISFIFO(st.st_mode))
        return reason::isFifo();
    return reason::isNoFile();
#else
    const QFileInfo info(real);
    if (!info.exists() || info.isFile())
        return std::nullopt;
    return info.isDir() ? reason::isFolder() : reason::isNoFile();
#endif
}

#ifdef Q_OS_UNIX
QString userName(uid_t uid) {
    const passwd *entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

// Whether this process is in the group.
bool isInGroup(gid_t gid) {
    if (gid == ::getegid())
        return true;
    std::vector<gid_t> groups(std::size_t(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(std::size_t(std::max(::getgroups(int(groups.size()), groups.data()), 0)));
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// Whether the user is in the group, by the account's groups; a user without an account is in
// none.
bool userIsInGroup(uid_t uid, gid_t gid) {
    const passwd *entry = ::getpwuid(uid);
    if (!entry)
        return false;
    const QByteArray name(entry->pw_name);
    const gid_t primary = entry->pw_gid;
    if (primary == gid)
        return true;
    int count = 0;
    ::getgrouplist(name.constData(), primary, nullptr, &count);
    std::vector<gid_t> groups(std::size_t(std::max(count, 0)));
    if (::getgrouplist(name.constData(), primary, groups.data(), &count) < 0)
        return false;
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

QString groupName(gid_t gid) {
    const group *entry = ::getgrgid(gid);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(gid);
}

// The group that a file made in folder gets where the folder's setgid bit says so.
std::optional<unsigned> newFileGroupIn(const QString &folder) {
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || (st.st_mode & S_ISGID) == 0)
        return std::nullopt;
    return unsigned(st.st_gid);
}
#endif

} // namespace

ReplacementRule replacementRule(const FileMarks &file, unsigned writerUid, bool writerInGroup,
                                bool ownerInGroup, std::optional<unsigned> newFileGroup) {
    if (writerUid == 0)
        return {Replacement::Keeps, FileOwner{file.uid, file.gid}};
    const FileOwner replacement{writerUid, file.gid};
    if (!writerInGroup && newFileGroup != file.gid)
        return {Replacement::GroupIsLost, replacement};
    if (writerUid == file.uid || file.uid == 0)
        return {Replacement::Keeps, replacement};
    // The earlier owner, no longer the owner: the group's bits or the others'.
    const unsigned before = (file.mode >> 6) & 07;
    const unsigned after = ownerInGroup ? (file.mode >> 3) & 07 : file.mode & 07;
    if ((before & 02) && !(after & 02))
        return {Replacement::OwnerLosesWrite, replacement};
    if (!(before & 04) && (after & 04))
        return {Replacement::OwnerGainsRead, replacement};
    return {Replacement::Keeps, replacement};
}

QString realFile(const QString &path) {
    QFileInfo info(path);
    if (info.isSymLink() && !info.exists()) {
        // The missing file at the end of the chain of links.
        QString target = path;
        for (int hops = 0; hops < 40 && QFileInfo(target).isSymLink(); ++hops)
            target = QFileInfo(target).symLinkTarget();
        const int reason = QFileInfo(target).isSymLink() ? ELOOP : ENOENT;
        throw FileError(linkedMessage(FileAction::Open, path, target, reasonOf(reason)));
    }
    const QString real = info.isSymLink() ? info.canonicalFilePath() : path;
    if (const auto why = notAPlainFile(real))
        throw FileError(linkedMessage(FileAction::Open, path, real, *why));
    return real;
}

std::optional<FileOwner> checkReplaceable(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const auto refuse = [&path](const QString &reason) {
        return FileError(fileMessage(FileAction::Write, path, reason));
    };
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        throw refuse(reasonOf(errno));
    // A file its owner has made read-only stays as it is, although the folder would allow
    // renaming another over it, and although root may write it.
    if ((st.st_mode & S_IWUSR) == 0)
        throw refuse(reasonOf(EACCES));
    if (::access(name.constData(), W_OK) != 0)
        throw refuse(reasonOf(errno));
    const uid_t writer = ::geteuid();
    const ReplacementRule rule =
        replacementRule({unsigned(st.st_uid), unsigned(st.st_gid), unsigned(st.st_mode & 07777)},
                        unsigned(writer), isInGroup(st.st_gid), userIsInGroup(st.st_uid, st.st_gid),
                        newFileGroupIn(info.absolutePath()));
    switch (rule.verdict) {
    case Replacement::Keeps:
        return rule.owner;
    case Replacement::OwnerLosesWrite:
        throw refuse(reason::ownerWouldLoseIt(userName(st.st_uid), userName(writer)));
    case Replacement::OwnerGainsRead:
        throw refuse(reason::ownerWouldReadIt(userName(st.st_uid), userName(writer)));
    case Replacement::GroupIsLost:
        break;
    }
    throw refuse(reason::groupWouldBeLost(groupName(st.st_gid), userName(writer)));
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
    const gid_t gid = st.st_gid == owner.gid ? gid_t(-1) : gid_t(owner.gid);
    if (::fchown(handle, uid, gid) != 0)
        throw FileError(
            fileMessage(FileAction::Write, path,
                        reason::ownerCannotBeKept(userName(owner.uid), groupName(owner.gid),
                                                  userName(::geteuid()), reasonOf(errno))));
#endif
}
