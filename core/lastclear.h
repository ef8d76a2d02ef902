// When this user last emptied a list with "Leeren", kept in the user's own data folder: a copy
// of the list from before then, which a synchronisation program left beside it, holds numbers
// that were emptied on purpose.
#pragma once

#include "recordfile.h"

#include <QDateTime>
#include <QString>
#include <optional>

class LastClear {
public:
    // The file that keeps the moments: "Geleert.txt" in the user's data folder for the program.
    // One line for each list: the moment in UTC (ISO 8601), a tab, the list's path as the
    // program was given it, CR LF.
    explicit LastClear(QString path = inUserData());
    static QString inUserData();
    const QString &path() const { return m_file.path(); }

    // When the list at history was last emptied; nothing where it never was (or the file cannot
    // be read).
    std::optional<QDateTime> of(const QString &history) const;
    // Notes when it was emptied; nothing (no moment) forgets that it was, as its undo does.
    // Throws FileError where the file cannot be written.
    void note(const QString &history, const std::optional<QDateTime> &when) const;

private:
    RecordFile m_file;
};
