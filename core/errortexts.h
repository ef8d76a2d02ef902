// The program's own words in its error messages, in German, in one place; the system's reasons
// stay the system's, in the user's language.
#pragma once

#include <QString>
#include <system_error>

// What could not be done with a file: the start of a file error's message.
enum class FileAction { Open, Read, Write, Create, Lock };

// "Die Datei "<native path>" kann nicht … werden: <reason>", the form of every file error's
// message (for the lock: "Die Sperrdatei …").
QString fileMessage(FileAction action, const QString &path, const QString &reason);
// The same for a file reached through a symbolic link, which is named too.
QString linkedFileMessage(FileAction action, const QString &path, const QString &link,
                          const QString &reason);

// The system's reason for the error number osError (errno), in the user's language.
QString reasonOf(int osError);
// The system's words for an error of the file system library or of Windows.
QString reasonOf(const std::error_code &error);

// Whether the error number osError says that a file's folder cannot be reached now (a share's
// connection lost, its server down, a drive gone) rather than anything about the file.
bool isUnreachable(int osError);

// A message as a sentence that more can follow: with a full stop at its end.
QString asSentence(const QString &message);

// The program's own reasons, for what the system has no words.
namespace reason {

QString isFolder();
QString isDevice();
QString isFifo();
QString isNoFile();
QString folderGone(const QString &folder);
QString folderUnreachable(const QString &folder, const QString &systemReason);
QString listGoneFrom(const QString &folder);
QString tooLarge();
QString unknown();
QString replacedMeanwhile();
QString untrustedLink(const QString &owner, const QString &folder);
QString folderRefuses(const QString &folder, const QString &systemReason);
QString historyTooLarge(qint64 size, qint64 bound);
QString notStored(const QString &loknummer);
QString notTheClearedList();
QString changedWhileWritten();
QString tornLineKept(const QString &history, qsizetype bytes, const QString &keptIn);

// Of the lock beside the history.
QString notALock();
QString notALockNotRemovable();
QString foreignLock(const QString &owner);
QString inUse(qint64 pid, const QString &host);
QString lockedByOther(qint64 pid, const QString &host);

// Of a file that another user owns.
QString ownerWouldLoseIt(const QString &owner, const QString &writer);
QString ownerWouldReadIt(const QString &owner, const QString &writer);
QString groupWouldBeLost(const QString &group, const QString &writer);
QString ownerCannotBeKept(const QString &owner, const QString &group, const QString &writer,
                          const QString &systemReason);

} // namespace reason

// Of the platform's services: the user name and the printer.
namespace systemText {

QString userNameUnreadable(const QString &systemReason);
QString userHasNoAccount(unsigned uid);
QString noDefaultPrinter();
QString printNotStarted(const QString &printer);
QString printFailed(const QString &printer);

} // namespace systemText
