// A user's file named in its folder, the folder held open.
#include "heldfile.h"

#include "errors.h"
#include "safewrite.h"
#include "userfile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <memory>
#include <optional>
#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <QTemporaryFile>
#include <io.h>
#include <windows.h>
#endif

namespace {

// "…: <reason>" for path, with the link it was reached through where that is another name.
QString linkedMessage(FileAction action, const QString &path, const QString &real,
                      const QString &reason) {
    if (real == path)
        return fileMessage(action, path, reason);
    return linkedFileMessage(action, real, path, reason);
}

// The program's temporary files: hidden, beside the file they become, ".<name>.lok-" and six
// letters or digits, ".tmp". No other program's files are named so.
const QString kTemporaryInfix = QStringLiteral(".lok-");
const QString kTemporarySuffix = QStringLiteral(".tmp");

QString temporaryName(const QString &name, const QString &random) {
    return u'.' + name + kTemporaryInfix + random + kTemporarySuffix;
}

// Whether name is that of a temporary file of the file ofName.
bool isTemporaryNameOf(const QString &name, const QString &ofName) {
    return name.size() == ofName.size() + 16 && name.startsWith(u'.' + ofName + kTemporaryInfix);
}

QString randomLetters() {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString result;
    for (int i = 0; i < 6; ++i)
        result += QLatin1Char(letters[QRandomGenerator::system()->bounded(62)]);
    return result;
}

// Writes all of content, or throws FileError with the system's reason. Qt stops silently after a
// short write (a full disk, a file size limit) and reports "Unknown error" then; errno still
// holds the reason.
void writeAll(QFileDevice &file, const QString &path, QByteArrayView content) {
    errno = 0;
    if (file.write(content.data(), content.size()) == content.size() && file.flush())
        return;
    throw FileError(fileMessage(FileAction::Write, path, systemReason(file, errno)));
}

} // namespace

void HeldFile::removeLeftoversOfThisFile() const {
    removeLeftovers(m_name, 0);
}

void HeldFile::removeOldLeftovers(int minAgeSeconds) const {
    removeLeftovers({}, minAgeSeconds);
}

bool HeldFile::isTemporaryName(const QString &name) {
    static const QRegularExpression form(QStringLiteral("^\\..+\\.lok-[A-Za-z0-9]{6}\\.tmp$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    return form.match(name).hasMatch();
}

HeldFile::HeldFile(HeldFile &&other) noexcept
    : m_folder(std::exchange(other.m_folder, -1))
    , m_folderPath(std::move(other.m_folderPath))
    , m_name(std::move(other.m_name))
    , m_expected(other.m_expected) {}

HeldFile &HeldFile::operator=(HeldFile &&other) noexcept {
    if (this != &other) {
        close();
        m_folder = std::exchange(other.m_folder, -1);
        m_folderPath = std::move(other.m_folderPath);
        m_name = std::move(other.m_name);
        m_expected = other.m_expected;
    }
    return *this;
}

HeldFile::~HeldFile() {
    close();
}

void HeldFile::close() {
#ifdef Q_OS_UNIX
    if (m_folder >= 0)
        ::close(m_folder);
#endif
    m_folder = -1;
}

QString HeldFile::path() const {
    return m_folderPath.endsWith(u'/') ? m_folderPath + m_name : m_folderPath + u'/' + m_name;
}

void HeldFile::checkUnchanged(FileAction action) const {
    if (!isUnchanged())
        throw FileReplacedError(fileMessage(action, path(), reason::replacedMeanwhile()));
}

#ifdef Q_OS_UNIX

namespace {

FileId idOf(const struct stat &st) {
    return {true, quint64(st.st_dev), quint64(st.st_ino)};
}

QString userName(uid_t uid) {
    const passwd *entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

// A descriptor that is closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

QByteArray encoded(const QString &name) {
    return QFile::encodeName(name);
}

// Why what is there (st) is no plain file, or nothing when it is one.
std::optional<QString> notAPlainFile(const struct stat &st) {
    if (S_ISREG(st.st_mode))
        return std::nullopt;
    if (S_ISDIR(st.st_mode))
        return reason::isFolder();
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return reason::isDevice();
    if (S_ISFIFO(st.st_mode))
        return reason::isFifo();
    return reason::isNoFile();
}

// Whether a symbolic link (link) in a folder (folder) may be followed: one of this user's or
// root's, or one in a folder that nobody but the link's owner can write, where no one else can
// have made or replaced it. Any other user could point a link in a shared folder at this user's
// own files.
bool isTrustedLink(const struct stat &link, const struct stat &folder) {
    if (link.st_uid == ::geteuid() || link.st_uid == 0)
        return true;
    return folder.st_uid == link.st_uid && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString parentOf(const QString &folder) {
    if (folder == QStringLiteral("/"))
        return folder;
    const qsizetype slash = folder.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : folder.left(slash);
}

QString joined(const QString &folder, const QString &name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// The folder at, opened to be read and synced; where it may only be passed through (no read
// permission), opened to name files in, which is all a rewrite needs.
int openFolder(int at) {
    const int fd = ::openat(at, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0 || errno != EACCES ? fd : ::openat(at, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

HeldFile HeldFile::resolve(const QString &given) {
    const QString start = QDir::isAbsolutePath(given) ? given : QDir::current().filePath(given);
    const auto fail = [&given](const QString &real, const QString &reason) {
        return FileError(linkedMessage(FileAction::Open, given, real, reason));
    };
    Descriptor folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    QString folderPath = QStringLiteral("/");
    if (folder.get() < 0)
        throw fail(given, reasonOf(errno));
    // The file name in the folder reached, which is held open from now on.
    const auto found = [&](const QString &name, const QString &here, FileId expected) {
        HeldFile file;
        folder.reset(openFolder(folder.get()));
        if (folder.get() < 0)
            throw fail(here, reasonOf(errno));
        file.m_folder = folder.release();
        file.m_folderPath = folderPath;
        file.m_name = name;
        file.m_expected = expected;
        return file;
    };
    QStringList todo = start.split(u'/', Qt::SkipEmptyParts);
    int links = 0;
    bool lastIsLinked = false; // the last name came from a link's target
    while (!todo.isEmpty()) {
        const QString name = todo.takeFirst();
        if (name == QStringLiteral("."))
            continue;
        if (name == QStringLiteral("..")) {
            folder.reset(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            folderPath = parentOf(folderPath);
            if (folder.get() < 0)
                throw fail(folderPath, reasonOf(errno));
            continue;
        }
        const QString here = joined(folderPath, name);
        struct stat st {};
        if (::fstatat(folder.get(), encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            const int error = errno;
            // A missing file is made when first written, but not at the end of a link: a link
            // to a missing file is a list that has gone (a share that is not mounted, say).
            if (error == ENOENT && todo.isEmpty() && !lastIsLinked)
                return found(name, here, FileId{});
            // The file a link leads to, named as a whole; a folder that has gone as such.
            const QString missing = todo.isEmpty() ? here : joined(here, todo.join(u'/'));
            const QString named = lastIsLinked ? missing : given;
            const auto unreachable = [&](const QString &reason) {
                return FolderUnreachableError(
                    linkedMessage(FileAction::Open, given, named, reason));
            };
            if (error == ENOENT && !todo.isEmpty())
                throw unreachable(reason::folderGone(here));
            // The list a link leads to is missing in its folder: a share that is not mounted
            // leaves its folder empty.
            if (error == ENOENT)
                throw unreachable(reason::listGoneFrom(folderPath));
            if (isUnreachable(error))
                throw unreachable(
                    reason::folderUnreachable(todo.isEmpty() ? folderPath : here, reasonOf(error)));
            throw fail(missing, reasonOf(error));
        }
        if (S_ISLNK(st.st_mode)) {
            struct stat in {};
            if (::fstat(folder.get(), &in) != 0)
                throw fail(here, reasonOf(errno));
            if (!isTrustedLink(st, in))
                throw fail(here, reason::untrustedLink(userName(st.st_uid), folderPath));
            if (++links > 40)
                throw fail(here, reasonOf(ELOOP));
            QByteArray target(qsizetype(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
            const ssize_t length = ::readlinkat(folder.get(), encoded(name).constData(),
                                                target.data(), std::size_t(target.size()));
            if (length < 0 || length >= target.size())
                throw fail(here, reasonOf(length < 0 ? errno : ENAMETOOLONG));
            target.truncate(qsizetype(length));
            const QString to = QFile::decodeName(target);
            lastIsLinked = todo.isEmpty() || lastIsLinked;
            todo = to.split(u'/', Qt::SkipEmptyParts) + todo;
            if (to.startsWith(u'/')) {
                folder.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                folderPath = QStringLiteral("/");
            }
            if (todo.isEmpty())
                throw fail(here, reason::isFolder());
            continue;
        }
        if (todo.isEmpty()) {
            if (const auto why = notAPlainFile(st))
                throw fail(here, *why);
            return found(name, here, idOf(st));
        }
        // A folder on the way, opened without following a link put there meanwhile.
        folder.reset(::openat(folder.get(), encoded(name).constData(),
                              O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder.get() < 0)
            throw fail(here, reasonOf(errno == ELOOP ? ENOTDIR : errno));
        folderPath = here;
    }
    throw fail(given, reason::isFolder());
}

bool HeldFile::isUnchanged() const {
    struct stat st {};
    FileId now;
    if (::fstatat(m_folder, encoded(m_name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        now = idOf(st);
    // The folder is still the one at its path, so that what goes beside the file by its path
    // (the lock) goes beside it.
    struct stat held {};
    struct stat named {};
    const bool sameFolder = ::fstat(m_folder, &held) == 0 &&
                            ::stat(encoded(m_folderPath).constData(), &named) == 0 &&
                            idOf(held) == idOf(named);
    return sameFolder && now == m_expected;
}

HeldFile::Place HeldFile::place() const {
    struct stat st {};
    return {::fstat(m_folder, &st) == 0 ? idOf(st) : FileId{}, m_name};
}

bool HeldFile::openForReading(QFile &file) const {
    const int fd = ::openat(m_folder, encoded(m_name).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT && !m_expected.exists)
            return false;
        if (error == ENOENT || error == ELOOP)
            throw FileReplacedError(
                fileMessage(FileAction::Open, path(), reason::replacedMeanwhile()));
        throw FileError(fileMessage(FileAction::Open, path(), reasonOf(error)));
    }
    Descriptor opened(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw FileError(fileMessage(FileAction::Open, path(), reasonOf(errno)));
    if (idOf(st) != m_expected)
        throw FileReplacedError(fileMessage(FileAction::Open, path(), reason::replacedMeanwhile()));
    if (const auto why = notAPlainFile(st))
        throw FileError(fileMessage(FileAction::Open, path(), *why));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(opened.release(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        throw FileError(fileMessage(FileAction::Open, path(), file.errorString()));
    return true;
}

std::optional<QString> HeldFile::openForUpdate(QFile &file) {
    const int flags =
        O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (m_expected.exists ? 0 : O_CREAT | O_EXCL);
    Descriptor opened(::openat(m_folder, encoded(m_name).constData(), flags, 0666));
    if (opened.get() < 0)
        return errno == ELOOP ? reason::replacedMeanwhile() : reasonOf(errno);
    struct stat st {};
    if (::fstat(opened.get(), &st) != 0)
        return reasonOf(errno);
    if (!S_ISREG(st.st_mode) || (m_expected.exists && idOf(st) != m_expected))
        return reason::replacedMeanwhile();
    m_expected = idOf(st);
    ::fcntl(opened.get(), F_SETFL, ::fcntl(opened.get(), F_GETFL) & ~O_NONBLOCK);
    if (!file.open(opened.release(), QIODevice::ReadWrite | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle))
        return file.errorString();
    return std::nullopt;
}

bool HeldFile::appendBeside(const QString &name, QByteArrayView bytes) const {
    const Descriptor opened(::openat(m_folder, encoded(name).constData(),
                                     O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666));
    struct stat st {};
    if (opened.get() < 0 || ::fstat(opened.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    QFile file;
    return file.open(opened.get(), QIODevice::WriteOnly | QIODevice::Append,
                     QFileDevice::DontCloseHandle) &&
           file.write(bytes.data(), bytes.size()) == bytes.size() && file.flush() &&
           ::fsync(opened.get()) == 0;
}

namespace {

// A temporary file, open, beside the file it becomes, removed again unless it is kept.
class Temporary {
public:
    Temporary(int folder, const QString &folderPath, const QString &name, const QString &path)
        : m_folder(folder) {
        for (int tries = 0; tries < 100; ++tries) {
            m_name = temporaryName(name, randomLetters());
            m_fd.reset(::openat(folder, encoded(m_name).constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (m_fd.get() >= 0 || errno != EEXIST)
                break;
        }
        if (m_fd.get() < 0) {
            const int error = errno;
            m_name.clear();
            throw FileError(fileMessage(FileAction::Write, path,
                                        reason::folderRefuses(folderPath, reasonOf(error))));
        }
    }
    ~Temporary() {
        if (!m_name.isEmpty())
            ::unlinkat(m_folder, encoded(m_name).constData(), 0);
    }
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;
    int handle() const { return m_fd.get(); }
    const QString &name() const { return m_name; }
    FileId id() const {
        struct stat st {};
        return ::fstat(m_fd.get(), &st) == 0 ? idOf(st) : FileId{};
    }
    // Closed; its name is left in the folder from now on.
    void keep() {
        m_fd.reset();
        m_name.clear();
    }
    void closeHandle() { m_fd.reset(); }

private:
    int m_folder;
    QString m_name;
    Descriptor m_fd;
};

// Writes content into the temporary file and syncs it.
void fill(Temporary &temp, const QString &path, const ContentWriter &content) {
    QFile out;
    if (!out.open(temp.handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        throw FileError(fileMessage(FileAction::Write, path, out.errorString()));
    content([&](QByteArrayView part) { writeAll(out, path, part); });
}

// The permissions of any new file of this user, what the umask allows: a temporary file is
// private to its owner until then.
void giveNewFileMode(int fd) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
}

// The temporary file synced to disk and closed, ready to be renamed; which file it is.
FileId completed(Temporary &temp, const QString &path) {
    if (::fsync(temp.handle()) != 0)
        throw FileError(fileMessage(FileAction::Write, path, reasonOf(errno)));
    const FileId id = temp.id();
    temp.closeHandle();
    return id;
}

// The folder synced, so that the rename is on the disk when the result is shown. Some file
// systems (FUSE, network ones) cannot sync a folder and say so: their own server keeps it.
void syncFolder(int folder, const QString &path) {
    if (::fsync(folder) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EBADF ||
        errno == EROFS)
        return;
    throw FileError(fileMessage(FileAction::Write, path, reasonOf(errno)));
}

} // namespace

std::optional<HeldFile::NewFileOwner> HeldFile::ownerOfNewFiles() const {
    try {
        const Temporary probe(m_folder, m_folderPath, m_name, path());
        struct stat st {};
        if (::fstat(probe.handle(), &st) != 0)
            return std::nullopt;
        return NewFileOwner{unsigned(st.st_uid), unsigned(st.st_gid)};
    } catch (const FileError &) {
        return std::nullopt;
    }
}

void HeldFile::replace(const ContentWriter &content) {
    const QString target = path();
    checkUnchanged(FileAction::Write);
    const std::optional<FileOwner> owner = checkReplaceable(*this);
    struct stat before {};
    const bool exists = m_expected.exists && ::fstatat(m_folder, encoded(m_name).constData(),
                                                       &before, AT_SYMLINK_NOFOLLOW) == 0;
    Temporary temp(m_folder, m_folderPath, m_name, target);
    fill(temp, target, content);
    if (exists) {
        // The owner first: a change of owner clears some permission bits.
        if (owner)
            giveOwner(temp.handle(), *owner, target);
        ::fchmod(temp.handle(), before.st_mode & 07777);
    } else {
        giveNewFileMode(temp.handle());
    }
    const FileId written = completed(temp, target);
    // The name still holds the file that was read: nothing else is replaced.
    checkUnchanged(FileAction::Write);
    if (::renameat(m_folder, encoded(temp.name()).constData(), m_folder,
                   encoded(m_name).constData()) != 0)
        throw FileError(fileMessage(FileAction::Write, target, reasonOf(errno)));
    temp.keep();
    m_expected = written;
    syncFolder(m_folder, target);
}

NewFileMethod HeldFile::writeNew(const QByteArray &content) {
    const QString target = path();
    const auto refuse = [&target] {
        return FileExistsError(fileMessage(FileAction::Create, target, reasonOf(EEXIST)));
    };
    const QByteArray name = encoded(m_name);
    struct stat st {};
    if (m_expected.exists || ::fstatat(m_folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        throw refuse();
    Temporary temp(m_folder, m_folderPath, m_name, target);
    fill(temp, target, [&content](const auto &put) { put(content); });
    giveNewFileMode(temp.handle());
    const FileId written = completed(temp, target);
    const QByteArray from = encoded(temp.name());
    NewFileMethod method = NewFileMethod::RenameNoReplace;
#ifdef Q_OS_LINUX
    if (::renameat2(m_folder, from.constData(), m_folder, name.constData(), RENAME_NOREPLACE) == 0)
        temp.keep();
    else if (errno == EEXIST)
        throw refuse();
#endif
    if (!temp.name().isEmpty()) {
        method = NewFileMethod::HardLink;
        if (::linkat(m_folder, from.constData(), m_folder, name.constData(), 0) != 0) {
            if (errno == EEXIST)
                throw refuse();
            // Neither an exclusive rename nor hard links (FAT and exFAT through FUSE). The name
            // is checked immediately before a plain rename; a file that another program creates
            // under the same name between the two would be replaced: the one race left on such
            // file systems.
            method = NewFileMethod::CheckThenRename;
            if (::fstatat(m_folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                throw refuse();
            if (::renameat(m_folder, from.constData(), m_folder, name.constData()) != 0)
                throw FileError(fileMessage(FileAction::Create, target, reasonOf(errno)));
            temp.keep();
        }
        // After a hard link the temporary name goes with temp.
    }
    m_expected = written;
    syncFolder(m_folder, target);
    return method;
}

void HeldFile::removeLeftovers(const QString &ofName, int minAgeSeconds) const {
    const int listing = ::openat(m_folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR *entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    const auto closing = std::unique_ptr<DIR, int (*)(DIR *)>(entries, ::closedir);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    while (const dirent *entry = ::readdir(entries)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!isTemporaryName(name) || !(ofName.isEmpty() || isTemporaryNameOf(name, ofName)))
            continue;
        struct stat st {};
        if (::fstatat(m_folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || now - st.st_mtime < minAgeSeconds)
            continue;
        ::unlinkat(m_folder, entry->d_name, 0);
    }
}

#else // Windows: no links that another user could put in the way, and files named by their path

HeldFile HeldFile::resolve(const QString &given) {
    const QString path = QFileInfo(given).absoluteFilePath();
    QFileInfo info(path);
    if (info.isSymLink() && !info.exists()) {
        // The missing file at the end of the chain of links.
        QString target = path;
        for (int hops = 0; hops < 40 && QFileInfo(target).isSymLink(); ++hops)
            target = QFileInfo(target).symLinkTarget();
        const int reason = QFileInfo(target).isSymLink() ? ELOOP : ENOENT;
        throw FileError(linkedMessage(FileAction::Open, given, target, reasonOf(reason)));
    }
    const QString real = info.isSymLink() ? info.canonicalFilePath() : path;
    const QFileInfo at(real);
    if (at.exists() && !at.isFile())
        throw FileError(linkedMessage(FileAction::Open, given, real,
                                      at.isDir() ? reason::isFolder() : reason::isNoFile()));
    HeldFile file;
    file.m_folderPath = at.absolutePath();
    file.m_name = at.fileName();
    file.m_expected.exists = at.exists();
    return file;
}

bool HeldFile::isUnchanged() const {
    return QFileInfo::exists(path()) == m_expected.exists;
}

HeldFile::Place HeldFile::place() const {
    return {FileId{true, 0, 0}, QDir(m_folderPath).absolutePath() + u'/' + m_name};
}

bool HeldFile::openForReading(QFile &file) const {
    file.setFileName(path());
    if (!file.exists())
        return false;
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(fileMessage(FileAction::Open, path(), systemReason(file, errno)));
    return true;
}

std::optional<HeldFile::NewFileOwner> HeldFile::ownerOfNewFiles() const {
    return std::nullopt;
}

std::optional<QString> HeldFile::openForUpdate(QFile &file) {
    file.setFileName(path());
    errno = 0;
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return systemReason(file, errno);
    m_expected.exists = true;
    return std::nullopt;
}

bool HeldFile::appendBeside(const QString &name, QByteArrayView bytes) const {
    QFile file(m_folderPath + u'/' + name);
    return file.open(QIODevice::WriteOnly | QIODevice::Append) &&
           file.write(bytes.data(), bytes.size()) == bytes.size() && file.flush();
}

namespace {

std::error_code lastError() {
    return std::error_code(int(GetLastError()), std::system_category());
}

// content written completely and flushed to disk under a temporary name beside path; the file
// is closed (a file still open cannot be renamed) and its name returned, to be renamed.
class Temporary {
public:
    Temporary(const QString &path, const ContentWriter &content) {
        const QFileInfo info(path);
        QTemporaryFile temp(info.absolutePath() + u'/' +
                            temporaryName(info.fileName(), QStringLiteral("XXXXXX")));
        errno = 0;
        if (!temp.open())
            throw FileError(fileMessage(FileAction::Create, path, systemReason(temp, errno)));
        m_name = temp.fileName();
        content([&](QByteArrayView part) { writeAll(temp, path, part); });
        if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(temp.handle()))))
            throw FileError(fileMessage(FileAction::Write, path, reasonOf(lastError())));
        temp.setAutoRemove(false);
    }
    ~Temporary() {
        if (!m_name.isEmpty())
            QFile::remove(m_name);
    }
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;
    std::wstring name() const { return QDir::toNativeSeparators(m_name).toStdWString(); }
    void keep() { m_name.clear(); }

private:
    QString m_name;
};

} // namespace

void HeldFile::replace(const ContentWriter &content) {
    const QString target = path();
    std::optional<QFileDevice::Permissions> permissions;
    if (m_expected.exists && checkReplaceable(*this))
        permissions = QFile::permissions(target);
    Temporary temp(target, content);
    if (permissions)
        QFile::setPermissions(QString::fromStdWString(temp.name()), *permissions);
    // MoveFileExW replaces atomically and writes the change through to the disk.
    const std::wstring to = QDir::toNativeSeparators(target).toStdWString();
    if (!MoveFileExW(temp.name().c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw FileError(fileMessage(FileAction::Write, target, reasonOf(lastError())));
    temp.keep();
    m_expected.exists = true;
}

NewFileMethod HeldFile::writeNew(const QByteArray &content) {
    const QString target = path();
    const auto refuse = [&target] {
        return FileExistsError(fileMessage(FileAction::Create, target, reasonOf(EEXIST)));
    };
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        throw refuse();
    Temporary temp(target, [&content](const auto &put) { put(content); });
    // Without MOVEFILE_REPLACE_EXISTING, MoveFileExW refuses an existing name.
    const std::wstring to = QDir::toNativeSeparators(target).toStdWString();
    if (!MoveFileExW(temp.name().c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
        const std::error_code error = lastError();
        if (error.value() == ERROR_ALREADY_EXISTS || error.value() == ERROR_FILE_EXISTS)
            throw refuse();
        throw FileError(fileMessage(FileAction::Create, target, reasonOf(error)));
    }
    temp.keep();
    m_expected.exists = true;
    return NewFileMethod::RenameNoReplace;
}

void HeldFile::removeLeftovers(const QString &ofName, int minAgeSeconds) const {
    const QDir folder(m_folderPath);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden))
        if (isTemporaryName(entry.fileName()) &&
            (ofName.isEmpty() || isTemporaryNameOf(entry.fileName(), ofName)) &&
            entry.lastModified().secsTo(now) >= minAgeSeconds)
            QFile::remove(entry.absoluteFilePath());
}

#endif
