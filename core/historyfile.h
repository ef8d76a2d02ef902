// The history file Statistik.log beside the program, and the operations on it.
#pragma once

#include "historylist.h"

#include <QString>

// One history file, its path fixed when the object is made. Every operation opens, uses and
// closes the file at once; nothing stays open between calls.
class HistoryFile {
public:
    explicit HistoryFile(QString path);
    // Statistik.log in the directory of the running executable.
    static QString besideExecutable();

    // Adds text and CR LF at the end of the file, first ending a last line that has no line
    // break. Failures are ignored: the entry is then missing from the next reload, and a line
    // written only in part is taken back.
    void AppendToHistory(const QString &text) const;
    // The file's entries, sorted and unique. A missing file is an empty list; any other failure
    // throws FileError.
    HistoryList ReadHistory() const;
    // Replaces the file with the list's entries, atomically: after a failure (FileError) or a
    // crash the file holds its complete old content.
    void WriteHistory(const HistoryList &list) const;
    // Empties target, fills it from the file, and with rewrite on writes it back normalised.
    void ReloadHistory(HistoryList &target, bool rewrite) const;
    // Empties target and leaves an empty file.
    void ClearHistory(HistoryList &target) const;

private:
    QString m_path;
};
