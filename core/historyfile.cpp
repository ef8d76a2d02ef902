// The history file Statistik.log beside the program, and the operations on it.
#include "historyfile.h"

#include "errors.h"
#include "parallel.h"
#include "safewrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>
#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif
#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace {

// A large history read in parts at once, each part by a thread of its own, into data: the
// copy from the system's cache and the first touch of the fresh buffer are what reading a
// million numbers costs, and one core does not reach the speed of memory here. False where
// any part came short or failed; the file is then read again as usual, which reports the
// error or takes what the file holds by then.
bool readInParts(QFile &file, char *data, qint64 size) {
#if defined(Q_OS_UNIX)
    // As many parts as for the lines of a file of numbers of this size (11 bytes a line).
    const std::size_t parts = parallel::threadsFor(std::size_t(size / 11));
    const int fd = file.handle();
    if (parts < 2 || fd < 0)
        return false;
    std::vector<char> complete(parts, 0);
    parallel::inParallel(parts, [&](std::size_t part) {
        qint64 from = size * qint64(part) / qint64(parts);
        const qint64 to = size * qint64(part + 1) / qint64(parts);
        while (from < to) {
            const ssize_t n = ::pread(fd, data + from, std::size_t(to - from), off_t(from));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            from += n;
        }
        complete[part] = 1;
    });
    return std::all_of(complete.begin(), complete.end(), [](char c) { return c != 0; }) &&
           file.seek(size);
#else
    Q_UNUSED(file);
    Q_UNUSED(data);
    Q_UNUSED(size);
    return false;
#endif
}

// The whole of an open file. A history of a million numbers is 11 MB: its buffer is taken in
// pages of 2 MB where the system offers them, rather than 2,700 pages of 4 KB, each of which
// costs a fault on first use.
QByteArray readWhole(QFile &file) {
    const qint64 expected = file.size();
    if (expected <= 0)
        return file.readAll();
    QByteArray content(expected, Qt::Uninitialized);
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = std::uintptr_t(1) << 21;
    const auto begin = reinterpret_cast<std::uintptr_t>(content.data());
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + std::uintptr_t(expected)) & ~(kHugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#endif
    qint64 got = readInParts(file, content.data(), expected) ? expected : 0;
    while (got < expected) {
        const qint64 n = file.read(content.data() + got, expected - got);
        if (n <= 0)
            break;
        got += n;
    }
    content.resize(got);
    // Whatever was written to it meanwhile.
    if (file.error() == QFileDevice::NoError)
        content += file.readAll();
    return content;
}

} // namespace

HistoryFile::HistoryFile(QString path)
    : m_path(std::move(path)) {}

QString HistoryFile::besideExecutable() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Statistik.log"));
}

std::unique_ptr<QLockFile> HistoryFile::lock(int timeoutMs) const {
    const QFileInfo history(m_path);
    const QString lockPath = m_path + QStringLiteral(".lock");
    auto lock = std::make_unique<QLockFile>(lockPath);
    if (!lock->tryLock(timeoutMs)) {
        switch (lock->error()) {
        case QLockFile::LockFailedError: {
            qint64 pid = 0;
            QString host;
            QString program;
            lock->getLockInfo(&pid, &host, &program);
            throw FileError(
                fileMessage("Unable to lock file", lockPath,
                            QStringLiteral("The history is in use by another copy of the program "
                                           "(process %1 on %2). Try again when it has finished")
                                .arg(pid)
                                .arg(host.isEmpty() ? QStringLiteral("this computer") : host)));
        }
        case QLockFile::PermissionError:
            if (!QFileInfo(history.absolutePath()).isWritable())
                return nullptr;
            throw FileError(
                fileMessage("Unable to lock file", lockPath, QStringLiteral("Permission denied")));
        default:
            throw FileError(
                fileMessage("Unable to lock file", lockPath, QStringLiteral("Unknown error")));
        }
    }
    removeLeftoversOf(m_path);
    return lock;
}

void HistoryFile::AppendToHistory(const QString &text) const {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return;
    const qint64 sizeBefore = file.size();
    const QByteArray head = file.seek(0) ? file.read(3) : QByteArray();
    const auto utf16 = utf16Encoding(head);
    const qint64 unit = utf16 ? 2 : 1;
    // The last character, if the file holds any after its byte order mark.
    char16_t last = u'\n';
    if (sizeBefore - byteOrderMarkLength(head) >= unit && file.seek(sizeBefore - unit)) {
        const QByteArray bytes = file.read(unit);
        if (bytes.size() == unit) {
            const auto b = [&bytes](int i) {
                return char16_t(static_cast<unsigned char>(bytes[i]));
            };
            last = !utf16                                ? b(0)
                   : *utf16 == QStringConverter::Utf16LE ? char16_t(b(0) | b(1) << 8)
                                                         : char16_t(b(0) << 8 | b(1));
        }
    }
    QString lineText = text + QStringLiteral("\r\n");
    if (last != u'\n' && last != u'\r')
        lineText.prepend(QStringLiteral("\r\n"));
    const QByteArray line =
        utf16 ? QByteArray(QStringEncoder(*utf16)(lineText)) : lineText.toUtf8();
    // A short write (full disk) would leave half a line that every later reload keeps.
    if (file.write(line) != line.size())
        file.resize(sizeBefore);
}

HistoryList HistoryFile::ReadHistory() const {
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(fileMessage("Unable to open file", m_path, file.errorString()));
    QByteArray content = readWhole(file);
    if (file.error() != QFileDevice::NoError)
        throw FileError(fileMessage("Unable to read file", m_path, file.errorString()));
    file.close();
    return HistoryList::sortedFromFileContent(std::move(content));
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
