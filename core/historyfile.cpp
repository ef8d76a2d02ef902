// The history file Statistik.log, where it is kept, and the operations on it.
#include "historyfile.h"

#include "errors.h"
#include "errortexts.h"
#include "installation.h"
#include "safewrite.h"
#include "textfile.h"
#include "userfile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <optional>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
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

namespace {

// Whether a file can be made in folder, found by trying: the permission bits do not tell
// (Windows' access lists, a read-only file system, a full disk).
bool canWriteIn(const QString &folder) {
    QTemporaryFile probe(folder + QStringLiteral("/.write-probe.XXXXXX"));
    return probe.open();
}

// Whether the program can keep its history at path, where the file would be rewritten: beside
// the file at the end of its links. A link that leads nowhere or to no plain file counts as
// writable, so that using it says what is wrong.
bool canKeepHistoryAt(const QString &path) {
    try {
        return canWriteIn(HeldFile::resolve(path).folder());
    } catch (const FileError &) {
        return true;
    }
}

} // namespace

QString HistoryFile::ofThisInstallation() {
    return isPortableCopy() ? portablePlace(besideExecutable(), inUserData()) : inUserData();
}

HistoryFile::Place HistoryFile::settleForThisInstallation() {
    if (isPortableCopy())
        return settlePortable(besideExecutable(), inUserData());
    // A system-wide copy keeps the history in the user's data folder, made when first needed.
    const QString path = inUserData();
    QDir().mkpath(QFileInfo(path).path());
    return {path, {}};
}

QString HistoryFile::portablePlace(const QString &beside, const QString &userData) {
    return canKeepHistoryAt(beside) ? beside : userData;
}

HistoryFile::Place HistoryFile::settlePortable(const QString &beside, const QString &userData) {
    Place place{portablePlace(beside, userData), {}};
    if (place.path == beside)
        return place;
    QDir().mkpath(QFileInfo(place.path).path());
    if (QFileInfo::exists(place.path))
        return place;
    // The program's folder cannot be written (a folder of programs that only an administrator
    // may change): its list is carried over into the user's folder, once, and kept there.
    QByteArray numbers;
    try {
        numbers = HistoryFile(beside).ReadBytes();
    } catch (const FileError &) {
        return place; // nothing to carry over, or nothing that can be: the list there stays
    }
    try {
        writeNewFile(place.path, numbers);
    } catch (const FileExistsError &) {
        return place; // another copy started at the same moment carried it over
    }
    place.movedFrom = QFileInfo(beside).absolutePath();
    return place;
}

namespace {

// Why nothing can be written in folder, found by trying (nothing where it can be): the lock tells
// only that writing it failed when the disk is full or a file size limit is reached, and that it
// was refused where a read-only file system refused it.
std::optional<QString> writeFailureIn(const QString &folder) {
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
    return std::nullopt;
}

// Whether the lock file names a copy of the program, one that the lock found alive (on this
// computer) or cannot check (on another).
bool namesACopy(const LockFile &lock) {
    qint64 pid = 0;
    QString host;
    QString program;
    return lock.getLockInfo(&pid, &host, &program) && pid > 0;
}

// Which file is at path, so that a lock file that names no copy is known to be the same one
// after a while, not another copy's new lock caught as it is being written. Windows never lets a
// lock that a copy holds be removed, so there any file will do.
FileId identityOf(const QString &path) {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, quint64(st.st_dev), quint64(st.st_ino)};
#else
    return {QFileInfo::exists(path) || QFileInfo(path).isSymLink(), 0, 0};
#endif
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

// The bytes of file from offset from to its end, as far as reading goes: at most limit of them, or
// one more where there are more. The size the file system reports is not trusted, as a share's
// client may report one it saw before another computer changed the file. Where reading fails,
// the bytes read until then, and the error is the file's.
QByteArray readToEnd(QFile &file, qint64 from, qint64 limit) {
    QByteArray bytes;
    if (!file.seek(from))
        return bytes;
    constexpr qint64 kBlock = 1 << 16;
    bytes.reserve(qsizetype(std::clamp<qint64>(file.size() - from, 0, limit) + kBlock));
    for (;;) {
        const qsizetype at = bytes.size();
        const qint64 wanted = std::min<qint64>(kBlock, limit + 1 - at);
        if (wanted <= 0)
            break;
        bytes.resize(at + qsizetype(wanted));
        const qint64 got = file.read(bytes.data() + at, wanted);
        bytes.resize(at + qsizetype(std::max<qint64>(got, 0)));
        if (got <= 0)
            break;
    }
    return bytes;
}

// Where the history keeps lines that a crash cut off, beside itself.
const QString kTornLinesName = QStringLiteral("Statistik.log.beschaedigt");

// Where the last line of 8-bit content starts, if it is one that a crash cut off: some text,
// then only NUL bytes to the end, without a line break. whole: content is all of the file's
// text (otherwise its end, in which a last line without a line break before it may have begun
// earlier). A last line of only NUL bytes is none: the reader drops it anyway.
std::optional<qsizetype> tornLineStart(const QByteArray &content, bool whole) {
    const std::string_view bytes(content.constData(), std::size_t(content.size()));
    if (text::unicodeOf(bytes) != text::Unicode::None)
        return std::nullopt;
    const std::size_t end = text::textEnd(bytes);
    if (end == 0 || bytes[end - 1] != '\0')
        return std::nullopt;
    const std::size_t lineBreak = bytes.find_last_of("\r\n", end - 1);
    if (lineBreak == std::string_view::npos && !whole)
        return std::nullopt;
    const std::size_t start =
        lineBreak == std::string_view::npos ? text::byteOrderMarkLength(bytes) : lineBreak + 1;
    if (bytes.find_first_not_of('\0', start) >= end)
        return std::nullopt;
    return qsizetype(start);
}

bool isCurrentUsers([[maybe_unused]] const QFileInfo &file) {
#ifdef Q_OS_UNIX
    return file.ownerId() == ::geteuid();
#else
    return true;
#endif
}

// How long a lock file must name no copy before it counts as none: a copy writes its lock
// in one go, within microseconds of making it.
constexpr qint64 kForeignLockMs = 50;

// Removes a lock file that names no copy of the program, or throws FileError saying why it
// cannot.
void takeOverForeignLock(LockFile &lock, const QString &lockPath) {
    const auto failure = [&lockPath](const QString &reason) {
        return FileError(fileMessage(FileAction::Lock, lockPath, reason));
    };
    const QFileInfo info(lockPath);
    if (!info.isFile())
        throw failure(reason::notALock());
    // One this user cannot read may be the lock of another user's copy, made private by that
    // user's umask; the program's own locks are always readable by their owner.
    if (!QFile(lockPath).open(QIODevice::ReadOnly) && !isCurrentUsers(info))
        throw failure(reason::foreignLock(info.owner()));
    if (!lock.removeLockFile() && QFileInfo::exists(lockPath))
        throw failure(reason::notALockNotRemovable());
}

} // namespace

namespace {

std::function<void(HistoryFile::Step)> &stepHook() {
    static std::function<void(HistoryFile::Step)> hook;
    return hook;
}

// Whether a lock that names program (the name of the executable that made it) is one of a copy
// of this program: the window's, or this process's own.
bool isThisProgram(const QString &program) {
    // Windows names its programs with and without ".exe", in any letter case.
    const auto bare = [](QString name) {
#ifdef Q_OS_WIN
        name = name.toLower();
        if (name.endsWith(QStringLiteral(".exe")))
            name.chop(4);
#endif
        return name;
    };
    static const QString own = bare(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    const QString name = bare(program);
    return name == own || name == QStringLiteral("loknumerator") ||
           name == QStringLiteral("loknumerator.exe");
}

// Waits for the lock at lockPath and takes it, or throws FileError saying why it cannot be had;
// nothing where no lock can be made in the folder because it cannot be written.
std::unique_ptr<LockFile> takeLock(const QString &lockPath, const QString &folder, int timeoutMs) {
    auto lock = std::make_unique<LockFile>(lockPath);
    const auto failure = [&lockPath](const QString &reason) {
        return FileError(fileMessage(FileAction::Lock, lockPath, reason));
    };
    // Another copy holds the lock for the moment of one calculation: the lock is tried again at
    // short, growing intervals until timeoutMs have passed. Meanwhile the window's input waits
    // in the event queue; none of it is lost.
    const QDeadlineTimer deadline(timeoutMs);
    QElapsedTimer unnamedFor; // how long the same lock file, unnamed, has named no copy
    FileId unnamed;
    int pauseMs = 1;
    while (!lock->tryLock()) {
        if (lock->error() != LockFile::Error::Busy) {
            if (!QFileInfo(folder).isDir())
                throw FolderUnreachableError(
                    fileMessage(FileAction::Lock, lockPath, reason::folderGone(folder)));
            // In a folder that cannot be written no copy can take the lock or rewrite the file:
            // the rewrite says why.
            if (lock->error() == LockFile::Error::Permission && !QFileInfo(folder).isWritable())
                return nullptr;
            throw failure(writeFailureIn(folder).value_or(reason::unknown()));
        }
        const FileId identity = identityOf(lockPath);
        if (!identity.exists) {
            unnamed = {}; // released a moment ago: free
            continue;
        }
        if (namesACopy(*lock)) {
            unnamed = {};
        } else if (identity != unnamed) {
            unnamed = identity;
            unnamedFor.start();
        } else if (unnamedFor.hasExpired(kForeignLockMs)) {
            // A copy writes its lock in one go, so a lock file that has named no copy for so
            // long is none. It is taken over where it can be.
            takeOverForeignLock(*lock, lockPath);
            unnamed = {};
            continue;
        }
        if (deadline.hasExpired() && !unnamed.exists) {
            qint64 pid = 0;
            QString host;
            QString program;
            if (!lock->getLockInfo(&pid, &host, &program))
                throw failure(reason::notALock());
            if (!isThisProgram(program))
                throw failure(reason::lockedByOther(pid, host));
            throw failure(reason::inUse(pid, host));
        }
        QThread::msleep(unsigned(pauseMs));
        pauseMs = std::min(pauseMs * 2, 20);
    }
    return lock;
}

} // namespace

void HistoryFile::setStepHook(std::function<void(Step)> hook) {
    stepHook() = std::move(hook);
}

void HistoryFile::reachStep(Step step) {
    // A copy, as the hook may take itself away while it runs.
    if (const auto hook = stepHook())
        hook(step);
}

HistoryLock::HistoryLock(std::unique_ptr<LockFile> lock, std::shared_ptr<HistoryFile::Held> held)
    : m_lock(std::move(lock))
    , m_held(std::move(held)) {}

HistoryLock::~HistoryLock() {
    m_held->file.reset();
}

std::unique_ptr<HistoryLock> HistoryFile::lock(int timeoutMs) const {
    // The history is found, and its lock taken beside it. Under the lock it is found again, as
    // another copy may have replaced the file meanwhile; it must be in the same folder, or
    // another program changed the way there, and all is done again.
    for (int tries = 0; tries < 3; ++tries) {
        const HeldFile found = HeldFile::resolve(m_path);
        reachable(found);
        auto lock = takeLock(found.path() + QStringLiteral(".lock"), found.folder(), timeoutMs);
        if (!lock)
            return nullptr;
        HeldFile history = HeldFile::resolve(m_path);
        if (history.place() != found.place() || !history.isUnchanged())
            continue;
        history.removeLeftoversOfThisFile();
        m_held->file.emplace(std::move(history));
        return std::make_unique<HistoryLock>(std::move(lock), m_held);
    }
    throw FileError(fileMessage(FileAction::Lock, m_path, reason::replacedMeanwhile()));
}

HeldFile &HistoryFile::held(std::optional<HeldFile> &local) const {
    if (m_held->file)
        return *m_held->file;
    reachable(local.emplace(HeldFile::resolve(m_path)));
    return *local;
}

const HeldFile &HistoryFile::reachable(const HeldFile &found) const {
    const FileId folder = found.place().folder;
    if (found.expected().exists) {
        m_held->device = folder.device;
    } else if (folder.exists && m_held->device && *m_held->device != folder.device) {
        // Nothing is made there: the list would be hidden once the share is back.
        throw FolderUnreachableError(
            fileMessage(FileAction::Open, found.path(), reason::listGoneFrom(found.folder())));
    }
    return found;
}

HeldFile::Place HistoryFile::place() const {
    std::optional<HeldFile> local;
    return held(local).place();
}

std::optional<QString> HistoryFile::AppendToHistory(const QString &text) const {
    std::optional<HeldFile> local;
    QFile file;
    QString path;
    HeldFile *found = nullptr;
    try {
        found = &held(local);
        path = found->path();
        checkReplaceable(*found);
        if (const auto failure = found->openForUpdate(file))
            return fileMessage(FileAction::Write, path, *failure);
    } catch (const FileError &e) {
        return e.message();
    }
    const auto failure = [&path](const QString &reason) {
        return fileMessage(FileAction::Write, path, reason);
    };
    // The size the file system reports is only where reading starts: a share's client may still
    // report the size it saw before another computer added to the file. The file ends where
    // reading it ends, and the new line goes there, never where the reported size says.
    const qint64 reported = file.size();
    if (reported > kMaxBytes)
        return failure(reason::historyTooLarge(reported, kMaxBytes));
    const QByteArray head = file.seek(0) ? file.read(4) : QByteArray();
    // How the file's text ends: its encoding there, its last character, and where the new line
    // goes (before a DOS end-of-file mark or NUL bytes that a crash left).
    const auto view = [](const QByteArray &bytes) {
        return std::string_view(bytes.constData(), std::size_t(bytes.size()));
    };
    const text::Unicode mark = text::unicodeOf(view(head));
    bool unicode = mark != text::Unicode::None;
    qint64 from = 0; // where the bytes read start
    QByteArray seen; // the file's bytes from there to its end, as read now
    QByteArray tail; // those of its text, at its end
    qint64 end = 0;  // where the new line goes
    if (unicode) {
        seen = readToEnd(file, 0, kMaxBytes);
        const auto textEnd = qsizetype(text::unicodeTextEnd(view(seen)));
        // Lines of 8 bits that follow the text take the new one among them.
        unicode = textEnd == seen.size();
        tail = seen.sliced(unicode ? qsizetype(text::byteOrderMarkLength(view(seen))) : textEnd);
        end = seen.size();
    } else {
        // The last 64 KiB tell, unless all of them are to go, or the file is shorter than
        // reported: then the whole file.
        const auto textBegin = qint64(text::byteOrderMarkLength(view(head)));
        from = std::max<qint64>(textBegin, reported - (1 << 16));
        for (;;) {
            seen = readToEnd(file, from, kMaxBytes - from);
            tail = seen;
            tail.truncate(qsizetype(text::textEnd(view(tail))));
            if (!tail.isEmpty() || from == textBegin)
                break;
            from = textBegin;
        }
        end = from + tail.size();
        // A last line cut off by a crash (its text, then NUL bytes where the rest never reached
        // the disk) is no entry: it goes, byte for byte, into a file beside the history, so that
        // nothing is lost, and the new line takes its place.
        if (const auto torn = tornLineStart(tail, from == textBegin)) {
            const QByteArray bytes = tail.sliced(*torn);
            if (found->appendBeside(kTornLinesName, bytes + "\r\n")) {
                qWarning("%s",
                         qPrintable(reason::tornLineKept(path, bytes.size(), kTornLinesName)));
                tail.truncate(*torn);
                end = from + tail.size();
            }
        }
    }
    const qint64 fileEnd = from + seen.size();
    if (file.error() != QFileDevice::NoError)
        return failure(file.errorString());
    if (fileEnd > kMaxBytes)
        return failure(reason::historyTooLarge(fileEnd, kMaxBytes));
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
    errno = 0;
    if (end < fileEnd && !file.resize(end))
        return failure(systemReason(file, errno));
    // A short write (full disk) would leave half a line that every later reload keeps.
    errno = 0;
    if (!file.seek(end) || file.write(line) != line.size()) {
        const QString why = systemReason(file, errno);
        file.resize(end);
        return failure(why);
    }
    // Read back: the file must now end with what was read and the new line. Where it does not,
    // something else wrote to it meanwhile, or the folder shows an old state of it; the number
    // is not taken as stored, and the re-read that follows reads the file afresh.
    const QByteArray expected = seen.left(qsizetype(end - from)) + line;
    if (readToEnd(file, from, expected.size()) != expected)
        return failure(reason::changedWhileWritten());
#ifdef Q_OS_UNIX
    // On the disk before anything else happens, should the rewrite that follows fail.
    ::fdatasync(file.handle());
#endif
    return std::nullopt;
}

QByteArray HistoryFile::ReadBytes() const {
    // Without the lock another copy may replace the file between finding and opening it (its
    // rewrite after a calculation): then it is found again. Under the lock nobody may.
    for (int tries = 0;; ++tries) {
        std::optional<HeldFile> local;
        try {
            return readBytesOf(held(local));
        } catch (const FileReplacedError &) {
            if (m_held->file || tries == 2)
                throw;
        }
    }
}

QByteArray HistoryFile::readBytesOf(const HeldFile &history) {
    QFile file;
    if (!history.openForReading(file))
        return {};
    const auto tooLarge = [&history](qint64 size) {
        return FileError(fileMessage(FileAction::Read, history.path(),
                                     reason::historyTooLarge(size, kMaxBytes)));
    };
    // Bounded before it is read, and while it is read, should it grow meanwhile.
    if (file.size() > kMaxBytes)
        throw tooLarge(file.size());
    errno = 0;
    QByteArray content = readToEnd(file, 0, kMaxBytes);
    if (file.error() != QFileDevice::NoError)
        throw FileError(fileMessage(FileAction::Read, history.path(), systemReason(file, errno)));
    if (content.size() > kMaxBytes)
        throw tooLarge(std::max<qint64>(file.size(), content.size()));
    return content;
}

HistoryList HistoryFile::ReadHistory() const {
    QByteArray bytes = ReadBytes();
    // A last line cut off by a crash is no entry (the next calculation keeps it aside).
    if (const auto torn = tornLineStart(bytes, true))
        bytes.truncate(*torn);
    HistoryList list = HistoryList::fromFileContent(std::move(bytes));
    SortUnique(list);
    return list;
}

void HistoryFile::WriteHistory(const HistoryList &list) const {
    // Straight from the entries: a list of a million is not copied into one buffer first.
    replaceWith([&list](const auto &put) { list.writeFileContent(put); });
}

void HistoryFile::replaceWith(const ContentWriter &content) const {
    std::optional<HeldFile> local;
    held(local).replace(content);
}

std::optional<QByteArray> HistoryFile::appendedTo(const HistoryList &list) const {
    // A calculation appends a few lines; more than this is not what it left.
    constexpr qint64 kMostAppended = 1 << 16;
    std::optional<HeldFile> local;
    QFile file;
    try {
        if (!held(local).openForReading(file))
            return std::nullopt;
    } catch (const FileError &) {
        return std::nullopt;
    }
    bool same = true;
    QByteArray part;
    list.writeFileContent([&](QByteArrayView expected) {
        if (!same)
            return;
        part.resize(expected.size());
        same = file.read(part.data(), part.size()) == part.size() && part == expected;
    });
    if (!same)
        return std::nullopt;
    QByteArray added = readToEnd(file, file.pos(), kMostAppended);
    if (added.size() > kMostAppended || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return added;
}

void HistoryFile::ReloadHistory(HistoryList &target, bool rewrite) const {
    // After a calculation the file is the list the program last wrote and the numbers appended
    // since, unless another copy or an editor changed it: where it is so, byte for byte, only
    // those numbers go into the list; anything else is read afresh.
    if (rewrite && target.isNumbersInFileForm()) {
        if (const auto added = appendedTo(target); added && target.insertNumbers(*added)) {
            reachStep(Step::Read);
            WriteHistory(target);
            return;
        }
    }
    target.clear();
    target = ReadHistory();
    if (rewrite) {
        reachStep(Step::Read);
        WriteHistory(target);
    }
}

void HistoryFile::ClearHistory(HistoryList &target) const {
    target.clear();
    WriteHistory(target);
}
