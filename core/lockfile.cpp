// The lock file beside the history.
#include "lockfile.h"

#include <QFile>
#include <QSysInfo>
#include <QThread>
#include <mutex>
#include <optional>
#include <set>
#ifdef Q_OS_UNIX
#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX

namespace {

// The locks this process holds, so that a lock file naming this process is known to be one of
// them or one left over.
std::mutex heldMutex;
std::set<QString> &heldLocks() {
    static std::set<QString> held;
    return held;
}

bool isHeldHere(const QString &path) {
    const std::lock_guard guard(heldMutex);
    return heldLocks().count(path) != 0;
}

void setHeldHere(const QString &path, bool held) {
    const std::lock_guard guard(heldMutex);
    if (held)
        heldLocks().insert(path);
    else
        heldLocks().erase(path);
}

// The name of the program of process pid, as QLockFile writes it: its executable's file name.
QString programOf(qint64 pid) {
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
}

struct Info {
    qint64 pid = 0;
    QString program;
    QString host;
    QByteArray machine;
    QByteArray boot;
};

// What the lock file at path says, read in one go from a file that is no more than a few lines;
// nothing where it cannot be read or names no process.
std::optional<Info> infoOf(const QString &path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const QList<QByteArray> lines = file.read(4096).split('\n');
    file.close();
    if (lines.size() < 3)
        return std::nullopt;
    Info info;
    bool ok = false;
    info.pid = lines[0].toLongLong(&ok);
    if (!ok || info.pid <= 0)
        return std::nullopt;
    info.program = QString::fromUtf8(lines[1]);
    info.host = QString::fromUtf8(lines[2]);
    info.machine = lines.value(3);
    info.boot = lines.value(4);
    return info;
}

// Whether a lock naming info can be taken over: one of this process's that it no longer holds,
// or one of a process that has ended on this computer (or before its last start).
bool isLeftOver(const Info &info, const QString &path) {
    if (info.host != QSysInfo::machineHostName())
        return false;
    if (!info.machine.isEmpty() && info.machine != QSysInfo::machineUniqueId())
        return false;
    if (!info.boot.isEmpty() && info.boot != QSysInfo::bootUniqueId())
        return true;
    if (info.pid == QCoreApplication::applicationPid())
        return !isHeldHere(path);
    if (::kill(pid_t(info.pid), 0) != 0 && errno == ESRCH)
        return true;
    // A process of that id runs, but another program may have its id now.
    const QString running = programOf(info.pid);
    return !running.isEmpty() && !info.program.isEmpty() && running != info.program;
}

QByteArray contentOfThisProcess() {
    const qint64 pid = QCoreApplication::applicationPid();
    return QByteArray::number(pid) + '\n' + programOf(pid).toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

// Removes the file at path, trying again for up to two seconds where the file system refuses
// to remove a file that is open (EBUSY: Samba, as long as another copy reads the lock).
bool removeRetrying(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    for (int tries = 0; tries < 200; ++tries) {
        if (::unlink(name.constData()) == 0 || errno == ENOENT)
            return true;
        if (errno != EBUSY)
            return false;
        QThread::msleep(10);
    }
    return false;
}

} // namespace

LockFile::LockFile(QString path)
    : m_path(std::move(path)) {}

LockFile::~LockFile() {
    if (m_locked) {
        removeRetrying(m_path);
        setHeldHere(m_path, false);
    }
}

bool LockFile::tryLock() {
    const QByteArray name = QFile::encodeName(m_path);
    for (int tries = 0; tries < 3; ++tries) {
        const int fd =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            const QByteArray content = contentOfThisProcess();
            const bool written =
                ::write(fd, content.constData(), std::size_t(content.size())) == content.size() &&
                ::fdatasync(fd) == 0;
            ::close(fd);
            if (!written) {
                ::unlink(name.constData());
                m_error = Error::Unknown;
                return false;
            }
            m_locked = true;
            setHeldHere(m_path, true);
            m_error = Error::None;
            return true;
        }
        const int error = errno;
        struct stat st {};
        const bool exists = ::lstat(name.constData(), &st) == 0;
        // sshfs refuses the exclusive create of an existing file with EPERM, not EEXIST.
        if (error != EEXIST && !((error == EPERM || error == EACCES) && exists)) {
            m_error = error == EPERM || error == EACCES || error == EROFS ? Error::Permission
                                                                          : Error::Unknown;
            errno = error;
            return false;
        }
        m_error = Error::Busy;
        const auto info = infoOf(m_path);
        if (!info || !isLeftOver(*info, m_path))
            return false;
        // The lock is read and closed before it goes: the file it names may be one that
        // another copy has just put in its place, so it must still be the one read.
        const auto now = infoOf(m_path);
        struct stat again {};
        if (!now || now->pid != info->pid || ::lstat(name.constData(), &again) != 0 ||
            again.st_ino != st.st_ino || !removeRetrying(m_path))
            return false;
    }
    return false;
}

bool LockFile::getLockInfo(qint64 *pid, QString *host, QString *program) const {
    const auto info = infoOf(m_path);
    if (!info)
        return false;
    *pid = info->pid;
    *host = info->host;
    *program = info->program;
    return true;
}

bool LockFile::removeLockFile() {
    return removeRetrying(m_path);
}

#else // Windows never lets a lock that a process has open be removed: Qt's lock serves there.

LockFile::LockFile(QString path)
    : m_path(path)
    , m_qt(path) {}

LockFile::~LockFile() = default;

bool LockFile::tryLock() {
    m_locked = m_qt.tryLock(0);
    switch (m_qt.error()) {
    case QLockFile::NoError:
        m_error = Error::None;
        break;
    case QLockFile::LockFailedError:
        m_error = Error::Busy;
        break;
    case QLockFile::PermissionError:
        m_error = Error::Permission;
        break;
    case QLockFile::UnknownError:
        m_error = Error::Unknown;
        break;
    }
    return m_locked;
}

bool LockFile::getLockInfo(qint64 *pid, QString *host, QString *program) const {
    return m_qt.getLockInfo(pid, host, program);
}

bool LockFile::removeLockFile() {
    return m_qt.removeStaleLockFile() || QFile::remove(m_path) || !QFile::exists(m_path);
}

#endif
