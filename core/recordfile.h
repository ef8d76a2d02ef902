// A small file of the user's own beside the history in the user's data folder, a record on each
// line: two fields with a tab between them and CR LF after them, in UTF-8. The user's copies of
// the program take turns with it, and each change rewrites it atomically.
#pragma once

#include <QList>
#include <QString>
#include <functional>

class RecordFile {
public:
    struct Record {
        QString first;
        QString second;
        bool operator==(const Record &) const = default;
    };

    explicit RecordFile(QString path);
    const QString &path() const { return m_path; }

    // Its records; none where the file is missing or cannot be read. A line without a tab is
    // none; the file is read only as far as a history may be long.
    QList<Record> read() const;
    // Under the file's lock: the records that change makes of the file's, written back where they
    // differ (the file removed where none are left). Throws FileError where the file cannot be
    // locked or written.
    void update(const std::function<QList<Record>(QList<Record>)> &change) const;

private:
    QString m_path;
};
