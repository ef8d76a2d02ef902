// The history file Statistik.log, where it is kept, and the operations on it.
#include "historyfile.h"

#include "errors.h"
#include "installation.h"
#include "safewrite.h"
#include "textfile.h"
#include "userfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <cerrno>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

HistoryFile::HistoryFile(QString path)
    : m_path(std::move(path)) {}

QString HistoryFile::besideExecutable() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Statistik.log"));
}

QString HistoryFile::inUserData() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Statistik.log"));
}

QString HistoryFile::ofThisInstallation() {
    return kPortable ? besideExecutable() : inUserData();
}

namespace {

// Why nothing can be written in folder, found by trying: QLockFile tells only that writing its
// lock failed ("Unknown error") when the disk is full or a file size limit is reached.
QString writeFailureIn(const QString &folder) {
    QTemporaryFile probe(folder + QStringLiteral("/.lock-probe.XXXXXX"));
    errno = 0;
    if (!probe.open())
        return systemReason(probe, errno);
    const QByteArray page(4096, 'x');
    errno = 0;
    if (probe.write(page) != page.size() || !probe.flush())
        return systemReason(probe, errno);
#ifdef Q_OS_UNIX
    if (::fsync(probe.handle()) != 0)
        return systemReason(probe, errno);
#endif
    return QStringLiteral("Unknown error");
}

// Whether the lock file names a copy of the program, one that QLockFile found alive (on this
// computer) or cannot check (on another).
bool namesACopy(const QLockFile &lock) {
    qint64 pid = 0;
    QString host;
    QString program;
    return lock.getLockInfo(&pid, &host, &program) && pid > 0;
}

// Qt's converter for a file's UTF-16 or UTF-32 (UTF-8 for any other).
QStringConverter::Encoding qtEncoding(text::Unicode encoding) {
    switch (encoding) {
    case text::Unicode::Utf16LE:
        return QStringConverter::Utf16LE;
    case text::Unicode::Utf16BE:
        return QStringConverter::Utf16BE;
    case text::Unicode::Utf32LE:
        return QStringConverter::Utf32LE;
    case text::Unicode::Utf32BE:
        return QStringConverter::Utf32BE;
    case text::Unicode::None:
        break;
    }
    return QStringConverter::Utf8;
}

bool isCurrentUsers([[maybe_unused]] const QFileInfo &file) {
#ifdef Q_OS_UNIX
    return file.ownerId() == ::geteuid();
#else
    return true;
#endif
}

} // namespace

std::unique_ptr<QLockFile> HistoryFile::lock(int timeoutMs) const {
    const QString history = realFile(m_path);
    const QString lockPath = history + QStringLiteral(".lock");
    auto lock = std::make_unique<QLockFile>(lockPath);
    const auto failure = [&lockPath](const QString &reason) {
        return FileError(fileMessage("Unable to lock file", lockPath, reason));
    };
    bool locked = lock->tryLock(0);
    if (!locked && lock->error() == QLockFile::LockFailedError && !namesACopy(*lock)) {
        // Not a lock another copy holds: a copy writes its lock in one go, so after a moment
        // the lock still names none only if it is none. It is taken over where it can be.
        QThread::msleep(50);
        if (!namesACopy(*lock)) {
            const QFileInfo info(lockPath);
            if (!info.isFile())
                throw failure(QStringLiteral("It is not a lock of this program. Remove it, and "
                                             "try again"));
            // One this user cannot read may be the lock of another user's copy, made private by
            // that user's umask; the program's own locks are always readable by their owner.
            if (!QFile(lockPath).open(QIODevice::ReadOnly) && !isCurrentUsers(info))
                throw failure(QStringLiteral("It belongs to the user %1, and this user cannot "
                                             "read it. If %1 is not running the program, remove "
                                             "it, and try again")
                                  .arg(info.owner()));
            if (!lock->removeStaleLockFile() && !QFile::remove(lockPath))
                throw failure(QStringLiteral("It is not a lock of this program, and it cannot be "
                                             "removed. Remove it, and try again"));
            locked = lock->tryLock(0);
        }
    }
    if (!locked && lock->error() == QLockFile::LockFailedError)
        locked = lock->tryLock(timeoutMs);
    if (!locked) {
        switch (lock->error()) {
        case QLockFile::LockFailedError: {
            qint64 pid = 0;
            QString host;
            QString program;
            lock->getLockInfo(&pid, &host, &program);
            throw failure(QStringLiteral("The history is in use by another copy of the program "
                                         "(process %1 on %2). Try again when it has finished")
                              .arg(pid)
                              .arg(host.isEmpty() ? QStringLiteral("this computer") : host));
        }
        case QLockFile::PermissionError:
            if (!QFileInfo(QFileInfo(history).absolutePath()).isWritable())
                return nullptr;
            throw failure(QStringLiteral("Permission denied"));
        default:
            throw failure(writeFailureIn(QFileInfo(history).absolutePath()));
        }
    }
    removeLeftoversOf(history);
    return lock;
}

void HistoryFile::AppendToHistory(const QString &text) const {
    QString path;
    try {
        path = realFile(m_path);
        checkReplaceable(path);
    } catch (const FileError &) {
        return; // the re-read or the rewrite that follows says why
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return;
    const qint64 sizeBefore = file.size();
    const QByteArray head = file.seek(0) ? file.read(4) : QByteArray();
    // How the file's text ends: its encoding there, its last character, and where the new line
    // goes (before a DOS end-of-file mark or NUL bytes that a crash left).
    const auto view = [](const QByteArray &bytes) {
        return std::string_view(bytes.constData(), std::size_t(bytes.size()));
    };
    const text::Unicode mark = text::unicodeOf(view(head));
    bool unicode = mark != text::Unicode::None;
    qint64 end = sizeBefore;
    QByteArray tail;
    if (unicode) {
        const QByteArray all = file.seek(0) ? file.readAll() : QByteArray();
        const auto textEnd = qsizetype(text::unicodeTextEnd(view(all)));
        // Lines of 8 bits that follow the text take the new one among them.
        unicode = textEnd == all.size();
        tail = all.sliced(unicode ? qsizetype(text::byteOrderMarkLength(view(all))) : textEnd);
    } else {
        // The last 64 KiB tell, unless all of them are to go: then the whole file.
        const auto textBegin = qint64(text::byteOrderMarkLength(view(head)));
        qint64 from = std::max<qint64>(textBegin, sizeBefore - (1 << 16));
        for (;;) {
            tail = file.seek(from) ? file.read(sizeBefore - from) : QByteArray();
            tail.truncate(qsizetype(text::textEnd(view(tail))));
            if (!tail.isEmpty() || from == textBegin)
                break;
            from = textBegin;
        }
        end = from + tail.size();
    }
    const QStringConverter::Encoding encoding = qtEncoding(mark);
    const auto unit = qsizetype(text::unitSize(mark));
    const QString last = !unicode ? (tail.isEmpty() ? QString() : QString(QChar(tail.back())))
                         : tail.size() < unit ? QString()
                                              : QStringDecoder(encoding)(tail.right(unit));
    QString lineText = text + QStringLiteral("\r\n");
    if (!last.isEmpty() && !last.endsWith(u'\n') && !last.endsWith(u'\r'))
        lineText.prepend(QStringLiteral("\r\n"));
    const QByteArray line =
        unicode ? QByteArray(QStringEncoder(encoding)(lineText)) : lineText.toUtf8();
    if (end < sizeBefore && !file.resize(end))
        return;
    // A short write (full disk) would leave half a line that every later reload keeps.
    if (file.write(line) != line.size())
        file.resize(end);
}

HistoryList HistoryFile::ReadHistory() const {
    const QString path = realFile(m_path);
    QFile file(path);
    if (!file.exists())
        return {};
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(fileMessage("Unable to open file", path, systemReason(file, errno)));
    errno = 0;
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(fileMessage("Unable to read file", path, systemReason(file, errno)));
    file.close();
    HistoryList list = HistoryList::fromFileContent(std::move(content));
    SortUnique(list);
    return list;
}

void HistoryFile::WriteHistory(const HistoryList &list) const {
    // Straight from the entries: a list of a million is not copied into one buffer first.
    writeFileAtomically(m_path, [&list](const auto &put) { list.writeFileContent(put); });
}

void HistoryFile::ReloadHistory(HistoryList &target, bool rewrite) const {
    target.clear();
    target = ReadHistory();
    if (rewrite)
        WriteHistory(target);
}

void HistoryFile::ClearHistory(HistoryList &target) const {
    target.clear();
    WriteHistory(target);
}
