// The lock file beside the history: made exclusively, naming the process that holds it, in the
// form Qt's QLockFile writes and reads, so that copies of the program of any version take turns.
#pragma once

#include <QString>
#ifdef Q_OS_WIN
#include <QLockFile>
#endif

class LockFile {
public:
    enum class Error { None, Busy, Permission, Unknown };

    explicit LockFile(QString path);
    ~LockFile();
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    // One try. A lock left by this process itself (one whose removal a network file system
    // refused a moment ago) or by a process that has ended on this computer is taken over at
    // once; any other existing lock is Busy, also where the file system refuses the exclusive
    // create of an existing file with a permission error (sshfs) rather than "exists".
    bool tryLock();
    Error error() const { return m_error; }
    // The process that the lock file names: its id, the computer, and the name of its program.
    bool getLockInfo(qint64 *pid, QString *host, QString *program) const;
    // Removes the lock file whatever it names, trying again for a moment where the file system
    // refuses to remove a file that another process has open (Samba); false where it stays.
    bool removeLockFile();

private:
    QString m_path;
    bool m_locked = false;
    Error m_error = Error::None;
#ifdef Q_OS_WIN
    QLockFile m_qt;
#endif
};
