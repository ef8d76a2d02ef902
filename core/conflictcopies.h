// Copies of the history that file synchronisation programs leave beside it when two computers
// changed it at the same time (Syncthing, Nextcloud and ownCloud, Dropbox, OneDrive, Unison):
// the numbers in them are the list's too, and are taken into it rather than left hidden there.
#pragma once

#include "historyfile.h"
#include "historylist.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

struct ConflictCopy {
    QString path;
    qint64 size = 0;
    QDateTime modified;
    friend bool operator==(const ConflictCopy &, const ConflictCopy &) = default;
};

// The names that the synchronisation programs give their copies of a file "Statistik.log", as
// wildcard patterns.
QStringList conflictCopyPatterns(const QString &historyName);

// The copies beside the history (beside the file at the end of its links), oldest first.
QList<ConflictCopy> conflictCopiesOf(const HistoryFile &history);

// The list with the entries of the copies taken in, sorted and unique: the list is a set, so
// nothing of it is lost. Copies that cannot be read are left out (FileError only for the list).
HistoryList withCopiesTakenIn(const HistoryList &list, const QList<ConflictCopy> &copies);

// What a copy is renamed to once its entries are in the list: a name none of the patterns has.
QString takenInName(const QString &copyPath);
