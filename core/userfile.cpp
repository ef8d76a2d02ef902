// What a user's file is before the program touches it: where a link leads, whether it is a plain
// file at all, and whether the program may replace it without taking it from its owner.
#include "userfile.h"

#include "errors.h"
#include "errortexts.h"
#include "heldfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#endif

namespace {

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

std::optional<FileOwner> checkReplaceable(const HeldFile &file) {
    const QString path = file.path();
    const auto refuse = [&path](const QString &reason) {
        return FileError(fileMessage(FileAction::Write, path, reason));
    };
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(file.name());
    struct stat st {};
    if (::fstatat(file.folderHandle(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw refuse(reasonOf(errno));
    }
    // A file its owner has made read-only stays as it is, although the folder would allow
    // renaming another over it, and although root may write it.
    if ((st.st_mode & S_IWUSR) == 0)
        throw refuse(reasonOf(EACCES));
    if (::faccessat(file.folderHandle(), name.constData(), W_OK, 0) != 0)
        throw refuse(reasonOf(errno));
    struct stat folder {};
    std::optional<unsigned> newFileGroup;
    if (::fstat(file.folderHandle(), &folder) == 0 && (folder.st_mode & S_ISGID) != 0)
        newFileGroup = unsigned(folder.st_gid);
    const uid_t writer = ::geteuid();
    const FileMarks marks{unsigned(st.st_uid), unsigned(st.st_gid), unsigned(st.st_mode & 07777)};
    ReplacementRule rule = replacementRule(marks, unsigned(writer), isInGroup(st.st_gid),
                                           userIsInGroup(st.st_uid, st.st_gid), newFileGroup);
    // What the folder's setgid bit and this user's groups say a new file becomes, the file system
    // may not do: a share's server (sshfs without idmap, Samba) gives every new file its own
    // owner and group. Where a rewrite would be refused, a new file made there tells.
    if (rule.verdict != Replacement::Keeps) {
        if (const auto made = file.ownerOfNewFiles()) {
            if (made->uid == marks.uid && made->gid == marks.gid)
                return FileOwner{marks.uid, marks.gid};
            if (made->gid == marks.gid && made->uid == unsigned(writer))
                rule = replacementRule(marks, unsigned(writer), isInGroup(st.st_gid),
                                       userIsInGroup(st.st_uid, st.st_gid), made->gid);
        }
    }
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
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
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
