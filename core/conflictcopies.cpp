// Copies of the history that file synchronisation programs leave beside it.
#include "conflictcopies.h"

#include "errors.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

QStringList conflictCopyPatterns(const QString &historyName) {
    const QFileInfo name(historyName);
    const QString base = name.completeBaseName(); // "Statistik"
    const QString suffix = u'.' + name.suffix();  // ".log"
    return {
        base + QStringLiteral(".sync-conflict-*") + suffix,                // Syncthing
        base + QStringLiteral(" (conflicted copy *)") + suffix,            // Nextcloud, ownCloud
        base + QStringLiteral("_conflict-*") + suffix,                     // Nextcloud, ownCloud
        base + QStringLiteral(" (*conflicted copy*)") + suffix,            // Dropbox
        base + QStringLiteral(" (*in Konflikt stehende Kopie*)") + suffix, // Dropbox, German
        base + QStringLiteral("-*") + suffix,               // OneDrive: the computer's name
        base + QStringLiteral(" (conflict_on_*)") + suffix, // Unison
    };
}

QList<ConflictCopy> conflictCopiesOf(const HistoryFile &history) {
    QString real;
    try {
        real = HeldFile::resolve(history.path()).path();
    } catch (const FileError &) {
        return {};
    }
    const QFileInfo info(real);
    const QDir folder = info.absoluteDir();
    QList<ConflictCopy> copies;
    for (const QFileInfo &entry :
         folder.entryInfoList(conflictCopyPatterns(info.fileName()), QDir::Files | QDir::Hidden))
        if (entry.fileName() != info.fileName())
            copies.append({entry.absoluteFilePath(), entry.size(), entry.lastModified()});
    std::sort(copies.begin(), copies.end(),
              [](const ConflictCopy &a, const ConflictCopy &b) { return a.modified < b.modified; });
    return copies;
}

HistoryList withCopiesTakenIn(const HistoryList &list, const QList<ConflictCopy> &copies) {
    HistoryList merged = list;
    for (const ConflictCopy &copy : copies) {
        try {
            const HistoryList read = HistoryFile(copy.path).ReadHistory();
            for (qsizetype i = 0; i < read.size(); ++i)
                merged.append(read.bytes(i));
        } catch (const FileError &) {
            // A copy that cannot be read (gone meanwhile, too large, a link another user made)
            // adds nothing.
        }
    }
    merged.sortUnique();
    return merged;
}

QString takenInName(const QString &copyPath) {
    return copyPath + QStringLiteral(".uebernommen");
}
