// The history file Statistik.log, where it is kept, and the operations on it.
#pragma once

#include "heldfile.h"
#include "historylist.h"
#include "lockfile.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class HistoryLock;

// One history file, its path fixed when the object is made. Every operation opens, uses and
// closes the file at once; nothing stays open between calls. While this history's lock is held,
// every operation works on the file found when it was taken (HeldFile); without it, each finds
// the file afresh.
class HistoryFile {
public:
    explicit HistoryFile(QString path);

    // The largest history the program reads: the numbers of every class and serial number
    // together take 11 MB, in UTF-16 twice that; a larger file is none the program wrote.
    static constexpr qint64 kMaxBytes = 64'000'000;
    const QString &path() const { return m_path; }
    // Statistik.log in the directory of the running executable.
    static QString besideExecutable();
    // Statistik.log in the user's data folder for the program (~/.local/share/Loknumerator,
    // %APPDATA%\Loknumerator on Windows).
    static QString inUserData();
    // Where this build keeps the history: beside a portable copy, in the user's data folder for
    // a copy installed system-wide, which never writes beside its executable, and for a portable
    // copy in a folder that the user cannot write.
    static QString ofThisInstallation();

    struct Place {
        QString path;      // the history's path
        QString movedFrom; // the program's folder, where the list moved from it just now
    };
    // ofThisInstallation(), ready to be used: the user's data folder made where the history goes
    // there; where it goes there because the program's folder cannot be written, the list found
    // beside the program is carried over the first time (movedFrom names that folder then).
    static Place settleForThisInstallation();
    // For a portable copy whose history would be beside it: beside, or userData where beside's
    // folder (that of the file at the end of its links) cannot be written, found by trying.
    static QString portablePlace(const QString &beside, const QString &userData);
    // portablePlace, ready to be used: at userData, its folder made and the list at beside
    // carried over the first time, with movedFrom set then.
    static Place settlePortable(const QString &beside, const QString &userData);

    // How long lock() waits for another copy of the program by default.
    static constexpr int kLockTimeoutMs = 5000;

    // Held while one operation appends, re-reads and rewrites the file, or clears it, so that
    // copies of the program on one history never interleave: a lock file beside the history
    // ("Statistik.log.lock"), removed again when the returned object goes. The history is found
    // once, before the lock is taken, and taken again where it changed meanwhile; until the
    // lock goes, every operation of this object works on that file, and refuses (FileError)
    // where another program has replaced it. While another copy
    // holds it, it is tried again until timeoutMs have passed; a lock that vanished meanwhile is
    // free, and a lock left by a copy that was killed is taken over at once. A file of that name
    // that names no copy of the program is removed, or the FileError says why it cannot be.
    // Under the lock, the temporary files of rewrites that were killed part-way are removed.
    // Throws FileError when another copy holds the lock for longer than timeoutMs, and with the
    // system's reason when no lock can be made. In a folder that cannot be written no copy can
    // take the lock or rewrite the file, and the result is empty.
    [[nodiscard]] std::unique_ptr<HistoryLock> lock(int timeoutMs = kLockTimeoutMs) const;

    // Adds text and CR LF at the end of the file, first ending a last line that has no line
    // break, in the file's own encoding (UTF-16 where it starts with that byte order mark,
    // otherwise UTF-8). Failures do not stop the calculation: the entry is then missing from
    // the next reload, a line written only in part is taken back, and the result is the message
    // that says why it was not stored (nothing where it was).
    std::optional<QString> AppendToHistory(const QString &text) const;
    // The file's entries, sorted and unique. A missing file is an empty list; any other failure
    // throws FileError.
    HistoryList ReadHistory() const;
    // The file's bytes as they are; a missing file has none, one larger than kMaxBytes is not
    // read, and any failure throws FileError.
    QByteArray ReadBytes() const;
    // Replaces the file with the content, atomically (HeldFile::replace).
    void replaceWith(const ContentWriter &content) const;
    // Which history this is now: its folder and name.
    HeldFile::Place place() const;
    // Replaces the file with the list's entries, atomically: after a failure (FileError) or a
    // crash the file holds its complete old content.
    void WriteHistory(const HistoryList &list) const;
    // Empties target, fills it from the file, and with rewrite on writes it back normalised.
    // Where target is what the program last wrote to the file, and the file holds just that and
    // numbers appended since, those numbers are put into target instead, with the same result.
    void ReloadHistory(HistoryList &target, bool rewrite) const;
    // Empties target and leaves an empty file.
    void ClearHistory(HistoryList &target) const;

    // The moments within one operation at which a test may change the files around it.
    enum class Step {
        Appended, // the numbers appended, before the file is read again
        Read,     // the file read again, before it is rewritten
        UndoRead, // the undo's file read, before the kept bytes are written back
    };
    static void setStepHook(std::function<void(Step)> hook);
    static void reachStep(Step step);

private:
    friend class HistoryLock;
    // The bytes the file holds beyond the list's file form, where it starts with exactly that:
    // what was appended since the list was written; nothing where it is otherwise.
    std::optional<QByteArray> appendedTo(const HistoryList &list) const;
    // The bytes of the file found (ReadBytes).
    static QByteArray readBytesOf(const HeldFile &history);
    // The history for one call: the one held under the lock, or else found now into local.
    HeldFile &held(std::optional<HeldFile> &local) const;

    struct Held {
        std::optional<HeldFile> file;
        // The device of the folder in which the list was last found: a share's mount point or a
        // stick's, where the list is missing on another device now, is one not mounted.
        std::optional<quint64> device;
    };
    // found, where its list can be reached; FolderUnreachableError where the list is missing from
    // a folder on another device than the one it was found on before (an empty mount point).
    const HeldFile &reachable(const HeldFile &found) const;
    QString m_path;
    std::shared_ptr<Held> m_held = std::make_shared<Held>();
};

// The lock of one history, and the file found when it was taken; both go with it.
class HistoryLock {
public:
    HistoryLock(std::unique_ptr<LockFile> lock, std::shared_ptr<HistoryFile::Held> held);
    ~HistoryLock();
    HistoryLock(const HistoryLock &) = delete;
    HistoryLock &operator=(const HistoryLock &) = delete;

private:
    std::unique_ptr<LockFile> m_lock;
    std::shared_ptr<HistoryFile::Held> m_held;
};
