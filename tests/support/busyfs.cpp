// A file system in user space that behaves as a Samba share does towards its clients: a file
// that any client has open cannot be removed (EBUSY), and the exclusive create of a file that
// exists is refused with EPERM, as sshfs does, rather than EEXIST. Everything else passes through
// to a folder. Several mounts of one folder are several clients of one share: what is open
// through any of them counts (a shared flock on the folder's file while it is open). Where
// LOK_BUSYFS_OWNER is UID:GID, every new file belongs to that account and group, whoever makes
// it, and a change of owner is ignored, as on sshfs without idmap. Where LOK_BUSYFS_STALE_SIZE
// is set, each mount keeps the size it first reported of a file, as a client's cache of the
// share's file attributes does (smbnetfs), until it writes, truncates, renames or removes that
// file itself; what another mount did meanwhile is not seen in the size. Reads go to the server
// all the same (direct I/O), so that a client that reads a file to its end reads all of it.
//   lok_busyfs FOLDER MOUNTPOINT [FUSE OPTIONS]   (runs in the foreground until unmounted)
#define FUSE_USE_VERSION 26
#include <fuse.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

std::string root;
// The server's account for every new file, where it gives them one (uid -1: the caller's).
uid_t serverUid = uid_t(-1);
gid_t serverGid = gid_t(-1);

std::string real(const char *path) {
    return root + path;
}

// The sizes this mount has reported, where it keeps them (LOK_BUSYFS_STALE_SIZE).
bool staleSizes = false;
std::mutex sizesMutex;
std::map<std::string, off_t> reportedSizes;

// The size reported of path: the one first reported, where it is kept.
void reportSize(const char *path, struct stat *st) {
    if (!staleSizes || !S_ISREG(st->st_mode))
        return;
    const std::lock_guard guard(sizesMutex);
    const auto [at, inserted] = reportedSizes.emplace(path, st->st_size);
    if (!inserted)
        st->st_size = at->second;
}

// This mount changed path itself: it knows its size again.
void forgetSize(const char *path) {
    if (!staleSizes)
        return;
    const std::lock_guard guard(sizesMutex);
    reportedSizes.erase(path);
}

int fail() {
    return -errno;
}

// A file open through any mount holds a shared lock on it until it is closed.
void opened(int fd) {
    ::flock(fd, LOCK_SH);
}

int doGetattr(const char *path, struct stat *st) {
    if (::lstat(real(path).c_str(), st) != 0)
        return fail();
    reportSize(path, st);
    return 0;
}

int doFgetattr(const char *path, struct stat *st, fuse_file_info *info) {
    if (::fstat(int(info->fh), st) != 0)
        return fail();
    reportSize(path, st);
    return 0;
}

int doReadlink(const char *path, char *buffer, size_t size) {
    const ssize_t n = ::readlink(real(path).c_str(), buffer, size - 1);
    if (n < 0)
        return fail();
    buffer[n] = '\0';
    return 0;
}

int doReaddir(const char *path, void *buffer, fuse_fill_dir_t fill, off_t, fuse_file_info *) {
    DIR *dir = ::opendir(real(path).c_str());
    if (!dir)
        return fail();
    while (const dirent *entry = ::readdir(dir))
        fill(buffer, entry->d_name, nullptr, 0);
    ::closedir(dir);
    return 0;
}

int doMkdir(const char *path, mode_t mode) {
    return ::mkdir(real(path).c_str(), mode) == 0 ? 0 : fail();
}

int doRmdir(const char *path) {
    return ::rmdir(real(path).c_str()) == 0 ? 0 : fail();
}

int doUnlink(const char *path) {
    const int probe = ::open(real(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    if (probe >= 0) {
        const bool open = ::flock(probe, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(probe);
        if (open)
            return -EBUSY;
    }
    forgetSize(path);
    return ::unlink(real(path).c_str()) == 0 ? 0 : fail();
}

int doSymlink(const char *target, const char *path) {
    return ::symlink(target, real(path).c_str()) == 0 ? 0 : fail();
}

int doRename(const char *from, const char *to) {
    forgetSize(from);
    forgetSize(to);
    return ::rename(real(from).c_str(), real(to).c_str()) == 0 ? 0 : fail();
}

int doLink(const char *from, const char *to) {
    return ::link(real(from).c_str(), real(to).c_str()) == 0 ? 0 : fail();
}

int doChmod(const char *path, mode_t mode) {
    return ::chmod(real(path).c_str(), mode) == 0 ? 0 : fail();
}

int doChown(const char *path, uid_t uid, gid_t gid) {
    if (serverUid != uid_t(-1))
        return 0;
    return ::lchown(real(path).c_str(), uid, gid) == 0 ? 0 : fail();
}

int doTruncate(const char *path, off_t size) {
    forgetSize(path);
    return ::truncate(real(path).c_str(), size) == 0 ? 0 : fail();
}

int doFtruncate(const char *path, off_t size, fuse_file_info *info) {
    forgetSize(path);
    return ::ftruncate(int(info->fh), size) == 0 ? 0 : fail();
}

int doUtimens(const char *path, const struct timespec times[2]) {
    return ::utimensat(AT_FDCWD, real(path).c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : fail();
}

// A share's client writes at the offsets the kernel gives it, also for a file opened to append:
// the end is the client's idea of it, not the server's.
constexpr int kNotPassedOn = O_CREAT | O_APPEND;

int doOpen(const char *path, fuse_file_info *info) {
    const int fd = ::open(real(path).c_str(), info->flags & ~kNotPassedOn);
    if (fd < 0)
        return fail();
    info->fh = std::uint64_t(fd);
    info->direct_io = staleSizes;
    opened(fd);
    return 0;
}

int doCreate(const char *path, mode_t mode, fuse_file_info *info) {
    struct stat st {};
    if ((info->flags & O_EXCL) && ::lstat(real(path).c_str(), &st) == 0)
        return -EPERM;
    const int fd = ::open(real(path).c_str(), (info->flags & ~O_APPEND) | O_CREAT, mode);
    if (fd < 0)
        return fail();
    // The file belongs to whoever asks, as the kernel's own file systems make it, or to the
    // server's account.
    const fuse_context *caller = fuse_get_context();
    const bool server = serverUid != uid_t(-1);
    if (::fchown(fd, server ? serverUid : caller->uid, server ? serverGid : caller->gid) != 0) {
        // Not root: the file stays this process's, as on a share.
    }
    forgetSize(path);
    info->fh = std::uint64_t(fd);
    info->direct_io = staleSizes;
    opened(fd);
    return 0;
}

int doRead(const char *, char *buffer, size_t size, off_t offset, fuse_file_info *info) {
    const ssize_t n = ::pread(int(info->fh), buffer, size, offset);
    return n < 0 ? fail() : int(n);
}

int doWrite(const char *path, const char *buffer, size_t size, off_t offset, fuse_file_info *info) {
    forgetSize(path);
    const ssize_t n = ::pwrite(int(info->fh), buffer, size, offset);
    return n < 0 ? fail() : int(n);
}

int doStatfs(const char *path, struct statvfs *st) {
    return ::statvfs(real(path).c_str(), st) == 0 ? 0 : fail();
}

int doRelease(const char *, fuse_file_info *info) {
    ::close(int(info->fh));
    return 0;
}

int doFsync(const char *, int, fuse_file_info *info) {
    return ::fsync(int(info->fh)) == 0 ? 0 : fail();
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: lok_busyfs FOLDER MOUNTPOINT [FUSE OPTIONS]\n");
        return 2;
    }
    char resolved[PATH_MAX];
    if (!::realpath(argv[1], resolved)) {
        std::perror(argv[1]);
        return 2;
    }
    root = resolved;
    if (const char *owner = std::getenv("LOK_BUSYFS_OWNER")) {
        unsigned uid = 0;
        unsigned gid = 0;
        if (std::sscanf(owner, "%u:%u", &uid, &gid) == 2) {
            serverUid = uid_t(uid);
            serverGid = gid_t(gid);
        }
    }
    staleSizes = std::getenv("LOK_BUSYFS_STALE_SIZE") != nullptr;
    fuse_operations operations{};
    operations.getattr = doGetattr;
    operations.fgetattr = doFgetattr;
    operations.readlink = doReadlink;
    operations.readdir = doReaddir;
    operations.mkdir = doMkdir;
    operations.rmdir = doRmdir;
    operations.unlink = doUnlink;
    operations.symlink = doSymlink;
    operations.rename = doRename;
    operations.link = doLink;
    operations.chmod = doChmod;
    operations.chown = doChown;
    operations.truncate = doTruncate;
    operations.ftruncate = doFtruncate;
    operations.utimens = doUtimens;
    operations.open = doOpen;
    operations.create = doCreate;
    operations.read = doRead;
    operations.write = doWrite;
    operations.statfs = doStatfs;
    operations.release = doRelease;
    operations.fsync = doFsync;
    // The folder's argument goes; the mount point and options go to FUSE, in the foreground,
    // with every lookup asked of this file system (no cached names or attributes, as on a share
    // that others change).
    // Where the server owns every file, it alone judges what a client may do, as sshfs leaves it
    // to the server; otherwise the kernel checks the files' permission bits.
    std::string options = "-oattr_timeout=0,entry_timeout=0,negative_timeout=0";
    if (serverUid == uid_t(-1))
        options += ",default_permissions";
    char *fuseArgs[64];
    int count = 0;
    fuseArgs[count++] = argv[0];
    fuseArgs[count++] = const_cast<char *>("-f");
    fuseArgs[count++] = options.data();
    for (int i = 2; i < argc && count < 63; ++i)
        fuseArgs[count++] = argv[i];
    fuseArgs[count] = nullptr;
    return fuse_main(count, fuseArgs, &operations, nullptr);
}
