// Numbers that could not be stored because their list could not be reached (a share that is not
// connected, a stick that was pulled): kept in the user's own data folder until the list can be
// reached again, so that none is lost in the meantime.
#pragma once

#include "recordfile.h"

#include <QString>
#include <QStringList>

class KeptNumbers {
public:
    // The file that keeps them: "Nicht gespeichert.txt" in the user's data folder for the program
    // (beside Statistik.log there). One number and the list it belongs to on each line, a tab
    // between them, CR LF after them.
    explicit KeptNumbers(QString path = inUserData());
    static QString inUserData();
    const QString &path() const { return m_file.path(); }

    // Keeps numbers for the list at history (its path as the program was given it); throws
    // FileError where they cannot be kept.
    void keep(const QString &history, const QStringList &numbers) const;
    // The numbers kept for the list at history, in the order they were kept; none where the file
    // is missing or cannot be read.
    QStringList of(const QString &history) const;
    // They are stored now: the file no longer keeps them (FileError where it cannot be changed;
    // they are then stored once more later, which the list, a set, does not mind).
    void forget(const QString &history, const QStringList &numbers) const;

private:
    RecordFile m_file;
};
