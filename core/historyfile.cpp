// The history file Statistik.log beside the program, and the operations on it.
#include "historyfile.h"

#include "errors.h"
#include "safewrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <cerrno>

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
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(fileMessage("Unable to open file", m_path, systemReason(file, errno)));
    errno = 0;
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(fileMessage("Unable to read file", m_path, systemReason(file, errno)));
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
