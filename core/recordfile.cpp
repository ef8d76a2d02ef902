// A small file of records of the user's own.
#include "recordfile.h"

#include "errors.h"
#include "errortexts.h"
#include "heldfile.h"
#include "historyfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <cerrno>

RecordFile::RecordFile(QString path)
    : m_path(std::move(path)) {}

QList<RecordFile::Record> RecordFile::read() const {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Record> records;
    for (const QByteArray &line : file.read(HistoryFile::kMaxBytes).split('\n')) {
        const QString text = QString::fromUtf8(line).remove(u'\r');
        const qsizetype tab = text.indexOf(u'\t');
        if (tab > 0)
            records.append({text.left(tab), text.mid(tab + 1)});
    }
    return records;
}

void RecordFile::update(const std::function<QList<Record>(QList<Record>)> &change) const {
    QDir().mkpath(QFileInfo(m_path).path());
    const QString lockPath = m_path + QStringLiteral(".lock");
    QLockFile turn(lockPath);
    turn.setStaleLockTime(10000);
    if (!turn.tryLock(2000))
        throw FileError(fileMessage(FileAction::Lock, lockPath, reasonOf(EBUSY)));
    const QList<Record> before = read();
    const QList<Record> after = change(before);
    if (after == before)
        return;
    if (after.isEmpty()) {
        QFile::remove(m_path);
        return;
    }
    QByteArray content;
    for (const Record &record : after)
        content += (record.first + u'\t' + record.second + QStringLiteral("\r\n")).toUtf8();
    HeldFile::resolve(m_path).replace([&content](const auto &put) { put(content); });
}
