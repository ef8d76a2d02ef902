// Numbers kept until their list can be reached again.
#include "keptnumbers.h"

#include "historyfile.h"

#include <QDir>
#include <QFileInfo>

KeptNumbers::KeptNumbers(QString path)
    : m_file(std::move(path)) {}

QString KeptNumbers::inUserData() {
    return QFileInfo(HistoryFile::inUserData())
        .dir()
        .filePath(QStringLiteral("Nicht gespeichert.txt"));
}

void KeptNumbers::keep(const QString &history, const QStringList &numbers) const {
    if (numbers.isEmpty())
        return;
    m_file.update([&](QList<RecordFile::Record> records) {
        for (const QString &number : numbers)
            records.append({number, history});
        return records;
    });
}

QStringList KeptNumbers::of(const QString &history) const {
    QStringList numbers;
    for (const RecordFile::Record &record : m_file.read())
        if (record.second == history)
            numbers.append(record.first);
    return numbers;
}

void KeptNumbers::forget(const QString &history, const QStringList &numbers) const {
    if (numbers.isEmpty() || !QFileInfo::exists(m_file.path()))
        return;
    m_file.update([&](QList<RecordFile::Record> records) {
        records.removeIf([&](const RecordFile::Record &record) {
            return record.second == history && numbers.contains(record.first);
        });
        return records;
    });
}
