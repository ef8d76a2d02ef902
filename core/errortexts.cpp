// The program's own words in its error messages, in German, in one place; the system's reasons
// stay the system's, in the user's language.
#include "errortexts.h"

#include "windowsreason.h"

#include <QDir>
#include <QLocale>
#include <cerrno>
#include <cstring>

namespace {

// "Prozess 4711 auf HOST", "… auf diesem Computer" where the host is not named.
QString processOn(qint64 pid, const QString &host) {
    return QStringLiteral("Prozess %1 auf %2")
        .arg(pid)
        .arg(host.isEmpty() ? QStringLiteral("diesem Computer") : host);
}

QString native(const QString &path) {
    return QDir::toNativeSeparators(path);
}

QString subjectOf(FileAction action) {
    return action == FileAction::Lock ? QStringLiteral("Die Sperrdatei")
                                      : QStringLiteral("Die Datei");
}

QString verbOf(FileAction action) {
    switch (action) {
    case FileAction::Open:
        return QStringLiteral("geöffnet");
    case FileAction::Read:
        return QStringLiteral("gelesen");
    case FileAction::Write:
        return QStringLiteral("geschrieben");
    case FileAction::Create:
    case FileAction::Lock:
        break;
    }
    return QStringLiteral("angelegt");
}

} // namespace

QString asSentence(const QString &message) {
    return message.endsWith(u'.') ? message : message + u'.';
}

QString fileMessage(FileAction action, const QString &path, const QString &reason) {
    return QStringLiteral("%1 \"%2\" kann nicht %3 werden: %4")
        .arg(subjectOf(action), native(path), verbOf(action), reason);
}

QString linkedFileMessage(FileAction action, const QString &path, const QString &link,
                          const QString &reason) {
    return QStringLiteral("%1 \"%2\" (das Ziel der Verknüpfung \"%3\") kann nicht %4 werden: %5")
        .arg(subjectOf(action), native(path), native(link), verbOf(action), reason);
}

QString reasonOf(int osError) {
    return QString::fromLocal8Bit(std::strerror(osError));
}

QString reasonOf(const std::error_code &error) {
#ifdef Q_OS_WIN
    // The C runtime words Windows' errors in English only; Windows itself in the user's language.
    if (error.category() == std::system_category())
        if (const std::string words = text::windowsReason(unsigned(error.value())); !words.empty())
            return QString::fromStdString(words);
#endif
    return QString::fromLocal8Bit(error.message().c_str());
}

bool isUnreachable(int osError) {
#ifdef Q_OS_UNIX
    switch (osError) {
    case ENOTCONN:
    case ESTALE:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case ECONNABORTED:
    case ECONNRESET:
    case ECONNREFUSED:
    case ETIMEDOUT:
    case ENOMEDIUM:
        return true;
    default:
        return false;
    }
#else
    // Windows' paths are worked with by Qt, which keeps no error numbers.
    Q_UNUSED(osError);
    return false;
#endif
}

namespace reason {

QString isFolder() {
#ifdef Q_OS_UNIX
    return reasonOf(EISDIR);
#else
    // The C runtime's words for it are English only.
    return QStringLiteral("Es ist ein Ordner, keine Datei");
#endif
}

QString isDevice() {
    return QStringLiteral("Es ist ein Gerät, keine Datei");
}

QString isFifo() {
    return QStringLiteral("Es ist eine benannte Pipe (FIFO), keine Datei");
}

QString isNoFile() {
    return QStringLiteral("Es ist keine Datei");
}

QString folderGone(const QString &folder) {
    return QStringLiteral("Der Ordner \"%1\" ist nicht erreichbar: er existiert nicht mehr")
        .arg(native(folder));
}

QString folderUnreachable(const QString &folder, const QString &systemReason) {
    return QStringLiteral("Der Ordner \"%1\" ist nicht erreichbar (%2)")
        .arg(native(folder), systemReason);
}

QString listGoneFrom(const QString &folder) {
    return QStringLiteral("Der Ordner \"%1\" ist nicht erreichbar, oder die Liste ist dort "
                          "entfernt worden")
        .arg(native(folder));
}

QString tooLarge() {
    return QStringLiteral("Die Liste ist größer als 4 GiB");
}

QString unknown() {
    return QStringLiteral("Unbekannter Fehler");
}

QString replacedMeanwhile() {
    return QStringLiteral("Ein anderes Programm hat sie inzwischen ersetzt, verschoben oder "
                          "entfernt; an der Liste ist nichts geändert. Versuchen Sie es noch "
                          "einmal");
}

QString untrustedLink(const QString &owner, const QString &folder) {
    return QStringLiteral("Sie ist eine Verknüpfung, die der Benutzer %1 im Ordner \"%2\" "
                          "angelegt hat, in den auch andere schreiben dürfen. Solchen "
                          "Verknüpfungen folgt das Programm nicht, damit niemand es zu den "
                          "Dateien anderer Benutzer lenken kann")
        .arg(owner, native(folder));
}

QString folderRefuses(const QString &folder, const QString &systemReason) {
    return QStringLiteral("Im Ordner \"%1\" kann keine Datei angelegt werden (%2)")
        .arg(native(folder), systemReason);
}

QString historyTooLarge(qint64 size, qint64 bound) {
    const QLocale german(QLocale::German, QLocale::Germany);
    return QStringLiteral("Sie ist %1 groß, eine Liste der Loknummern höchstens %2; so große "
                          "Dateien liest das Programm nicht. An der Datei ist nichts geändert")
        .arg(german.formattedDataSize(size, 1, QLocale::DataSizeSIFormat),
             german.formattedDataSize(bound, 0, QLocale::DataSizeSIFormat));
}

QString notStored(const QString &loknummer) {
    return QStringLiteral("Die Loknummer %1 ist nicht gespeichert").arg(loknummer);
}

QString changedWhileWritten() {
    return QStringLiteral("Nach dem Schreiben zeigt sie nicht, was geschrieben wurde: ein anderes "
                          "Programm hat sie zugleich geändert, oder der Ordner zeigt einen älteren "
                          "Stand von ihr");
}

QString notTheClearedList() {
    return QStringLiteral("Sie ist nicht mehr die Liste, die geleert wurde: der Weg zu "
                          "Statistik.log führt inzwischen woandershin. Die geleerte Liste wird "
                          "nicht in eine andere Datei geschrieben");
}

QString tornLineKept(const QString &history, qsizetype bytes, const QString &keptIn) {
    return QStringLiteral("\"%1\": Die letzte Zeile (%2 Bytes) wurde beim Schreiben abgebrochen "
                          "und ist keine Loknummer; sie ist nicht in der Liste, sondern in "
                          "\"%3\" aufbewahrt.")
        .arg(native(history))
        .arg(bytes)
        .arg(keptIn);
}

QString lockedByOther(qint64 pid, const QString &host) {
    return QStringLiteral("Die Liste ist von einem anderen Programm gesperrt (%1). Versuchen Sie "
                          "es noch einmal, wenn es fertig ist")
        .arg(processOn(pid, host));
}

QString notALock() {
    return QStringLiteral("Sie ist keine Sperre dieses Programms. Entfernen Sie sie, und "
                          "versuchen Sie es noch einmal");
}

QString notALockNotRemovable() {
    return QStringLiteral("Sie ist keine Sperre dieses Programms und kann nicht entfernt "
                          "werden. Entfernen Sie sie, und versuchen Sie es noch einmal");
}

QString foreignLock(const QString &owner) {
    return QStringLiteral("Sie gehört dem Benutzer %1, und nur %1 kann sie lesen. Wenn %1 das "
                          "Programm gerade nicht benutzt, entfernen Sie sie, und versuchen Sie "
                          "es noch einmal")
        .arg(owner);
}

QString inUse(qint64 pid, const QString &host) {
    return QStringLiteral("Die Liste wird von einer anderen Kopie des Programms benutzt (%1). "
                          "Versuchen Sie es noch einmal, wenn sie fertig ist")
        .arg(processOn(pid, host));
}

QString ownerWouldLoseIt(const QString &owner, const QString &writer) {
    return QStringLiteral("Die Datei gehört dem Benutzer %1. Von %2 ersetzt, gehörte sie %2, und "
                          "%1 könnte sie nicht mehr ändern")
        .arg(owner, writer);
}

QString ownerWouldReadIt(const QString &owner, const QString &writer) {
    return QStringLiteral("Die Datei gehört dem Benutzer %1, der sie nicht lesen darf. Von %2 "
                          "ersetzt, könnte %1 sie lesen")
        .arg(owner, writer);
}

QString groupWouldBeLost(const QString &group, const QString &writer) {
    return QStringLiteral("Die Datei gehört der Gruppe %1, in der der Benutzer %2 nicht ist. Von "
                          "%2 ersetzt, verlöre sie diese Gruppe")
        .arg(group, writer);
}

QString ownerCannotBeKept(const QString &owner, const QString &group, const QString &writer,
                          const QString &systemReason) {
    return QStringLiteral("Die Datei gehört %1:%2, und der Benutzer %3 kann einer neuen Datei "
                          "diesen Besitzer nicht geben (%4)")
        .arg(owner, group, writer, systemReason);
}

} // namespace reason

namespace systemText {

QString userNameUnreadable(const QString &systemReason) {
    return QStringLiteral("Der Benutzername kann nicht gelesen werden: %1").arg(systemReason);
}

QString userHasNoAccount(unsigned uid) {
    return QStringLiteral("Der Benutzername kann nicht gelesen werden: Zur Benutzerkennung %1 "
                          "gibt es kein Konto")
        .arg(uid);
}

QString noDefaultPrinter() {
    return QStringLiteral("Es ist kein Standarddrucker eingerichtet");
}

QString printNotStarted(const QString &printer) {
    return QStringLiteral("Der Druckauftrag kann auf dem Drucker \"%1\" nicht gestartet werden")
        .arg(printer);
}

QString printFailed(const QString &printer) {
    return QStringLiteral("Der Druckauftrag auf dem Drucker \"%1\" ist fehlgeschlagen")
        .arg(printer);
}

} // namespace systemText
