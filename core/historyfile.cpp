// The history file Statistik.log beside the program, and the operations on it.
#include "historyfile.h"

#include "errors.h"
#include "safewrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

HistoryFile::HistoryFile(QString path)
    : m_path(std::move(path)) {}

QString HistoryFile::besideExecutable() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Statistik.log"));
}

void HistoryFile::AppendToHistory(const QString &text) const {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return;
    QByteArray line;
    char lastByte = '\n';
    if (file.size() > 0 && file.seek(file.size() - 1) && file.getChar(&lastByte) &&
        lastByte != '\n' && lastByte != '\r')
        line = "\r\n";
    line += text.toUtf8();
    line += "\r\n";
    // A short write (full disk) would leave half a line that every later reload keeps.
    const qint64 sizeBefore = file.size();
    if (file.write(line) != line.size())
        file.resize(sizeBefore);
}

HistoryList HistoryFile::ReadHistory() const {
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(fileMessage("Unable to open file", m_path, file.errorString()));
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(fileMessage("Unable to read file", m_path, file.errorString()));
    file.close();
    HistoryList list = HistoryList::fromFileContent(std::move(content));
    SortUnique(list);
    return list;
}

void HistoryFile::WriteHistory(const HistoryList &list) const {
    writeFileAtomically(m_path, list.toFileContent());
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
