// When this user last emptied a list.
#include "lastclear.h"

#include "historyfile.h"

#include <QDir>
#include <QFileInfo>

LastClear::LastClear(QString path)
    : m_file(std::move(path)) {}

QString LastClear::inUserData() {
    return QFileInfo(HistoryFile::inUserData()).dir().filePath(QStringLiteral("Geleert.txt"));
}

std::optional<QDateTime> LastClear::of(const QString &history) const {
    for (const RecordFile::Record &record : m_file.read()) {
        const QDateTime when = QDateTime::fromString(record.first, Qt::ISODate);
        if (record.second == history && when.isValid())
            return when;
    }
    return std::nullopt;
}

void LastClear::note(const QString &history, const std::optional<QDateTime> &when) const {
    m_file.update([&](QList<RecordFile::Record> records) {
        records.removeIf(
            [&](const RecordFile::Record &record) { return record.second == history; });
        if (when)
            records.append({when->toUTC().toString(Qt::ISODate), history});
        return records;
    });
}
