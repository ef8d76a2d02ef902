// Every text of the program's own that a box or a dialog shows, as the user reads it: German,
// whole, one row each. The other suites look for these texts through the functions that word
// them.
#include "dialogs.h"
#include "errorboundary.h"
#include "errortexts.h"
#include "hauptfenster.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

class TestTexts : public QObject {
    Q_OBJECT

private slots:
    void germanWhole_data();
    void germanWhole();
};

void TestTexts::germanWhole_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString file = QDir::toNativeSeparators(QStringLiteral("/Loks/Statistik.log"));
    const QString link = QDir::toNativeSeparators(QStringLiteral("/Programm/Statistik.log"));
    const auto row = [](const char *name, const QString &text, const char *expected) {
        QTest::newRow(name) << text << QString::fromUtf8(expected);
    };

    row("open", fileMessage(FileAction::Open, file, QStringLiteral("R")),
        "Die Datei \"/Loks/Statistik.log\" kann nicht geöffnet werden: R");
    row("read", fileMessage(FileAction::Read, file, QStringLiteral("R")),
        "Die Datei \"/Loks/Statistik.log\" kann nicht gelesen werden: R");
    row("write", fileMessage(FileAction::Write, file, QStringLiteral("R")),
        "Die Datei \"/Loks/Statistik.log\" kann nicht geschrieben werden: R");
    row("create", fileMessage(FileAction::Create, file, QStringLiteral("R")),
        "Die Datei \"/Loks/Statistik.log\" kann nicht angelegt werden: R");
    row("lock", fileMessage(FileAction::Lock, file + QStringLiteral(".lock"), QStringLiteral("R")),
        "Die Sperrdatei \"/Loks/Statistik.log.lock\" kann nicht angelegt werden: R");
    row("through a link", linkedFileMessage(FileAction::Open, file, link, QStringLiteral("R")),
        "Die Datei \"/Loks/Statistik.log\" (das Ziel der Verknüpfung "
        "\"/Programm/Statistik.log\") kann nicht geöffnet werden: R");
    row("device", reason::isDevice(), "Es ist ein Gerät, keine Datei");
    row("FIFO", reason::isFifo(), "Es ist eine benannte Pipe (FIFO), keine Datei");
    row("no file", reason::isNoFile(), "Es ist keine Datei");
#ifndef Q_OS_UNIX
    row("folder", reason::isFolder(), "Es ist ein Ordner, keine Datei");
#endif
    row("folder gone", reason::folderGone(QStringLiteral("/Stick")),
        "Der Ordner \"/Stick\" ist nicht erreichbar: er existiert nicht mehr");
    row("folder unreachable",
        reason::folderUnreachable(QStringLiteral("/Verein"), QStringLiteral("R")),
        "Der Ordner \"/Verein\" ist nicht erreichbar (R)");
    row("list gone from its folder", reason::listGoneFrom(QStringLiteral("/Verein")),
        "Der Ordner \"/Verein\" ist nicht erreichbar, oder die Liste ist dort entfernt worden");
    row("too large", reason::tooLarge(), "Die Liste ist größer als 4 GiB");
    row("changed while written", reason::changedWhileWritten(),
        "Nach dem Schreiben zeigt sie nicht, was geschrieben wurde: ein anderes Programm hat sie "
        "zugleich geändert, oder der Ordner zeigt einen älteren Stand von ihr");
    row("unknown", reason::unknown(), "Unbekannter Fehler");
    row("not a lock", reason::notALock(),
        "Sie ist keine Sperre dieses Programms. Entfernen Sie sie, und versuchen Sie es noch "
        "einmal");
    row("not a lock, not removable", reason::notALockNotRemovable(),
        "Sie ist keine Sperre dieses Programms und kann nicht entfernt werden. Entfernen Sie "
        "sie, und versuchen Sie es noch einmal");
    row("another user's lock", reason::foreignLock(QStringLiteral("u1")),
        "Sie gehört dem Benutzer u1, und nur u1 kann sie lesen. Wenn u1 das "
        "Programm gerade nicht benutzt, entfernen Sie sie, und versuchen Sie es noch einmal");
    row("in use here", reason::inUse(4711, {}),
        "Die Liste wird von einer anderen Kopie des Programms benutzt (Prozess 4711 auf diesem "
        "Computer). Versuchen Sie es noch einmal, wenn sie fertig ist");
    row("in use elsewhere", reason::inUse(4711, QStringLiteral("pc2")),
        "Die Liste wird von einer anderen Kopie des Programms benutzt (Prozess 4711 auf pc2). "
        "Versuchen Sie es noch einmal, wenn sie fertig ist");
    row("owner would lose it", reason::ownerWouldLoseIt(QStringLiteral("u1"), QStringLiteral("u2")),
        "Die Datei gehört dem Benutzer u1. Von u2 ersetzt, gehörte sie u2, und u1 könnte sie "
        "nicht mehr ändern");
    row("owner would read it", reason::ownerWouldReadIt(QStringLiteral("u1"), QStringLiteral("u2")),
        "Die Datei gehört dem Benutzer u1, der sie nicht lesen darf. Von u2 ersetzt, könnte u1 "
        "sie lesen");
    row("group would be lost",
        reason::groupWouldBeLost(QStringLiteral("bahn"), QStringLiteral("u2")),
        "Die Datei gehört der Gruppe bahn, in der der Benutzer u2 nicht ist. Von u2 ersetzt, "
        "verlöre sie diese Gruppe");
    row("owner cannot be kept",
        reason::ownerCannotBeKept(QStringLiteral("u1"), QStringLiteral("bahn"),
                                  QStringLiteral("u2"), QStringLiteral("R")),
        "Die Datei gehört u1:bahn, und der Benutzer u2 kann einer neuen Datei diesen Besitzer "
        "nicht geben (R)");
    row("user name", systemText::userNameUnreadable(QStringLiteral("R")),
        "Der Benutzername kann nicht gelesen werden: R");
    row("no account", systemText::userHasNoAccount(54321),
        "Der Benutzername kann nicht gelesen werden: Zur Benutzerkennung 54321 gibt es kein Konto");
    row("no printer", systemText::noDefaultPrinter(), "Es ist kein Standarddrucker eingerichtet");
    row("print not started", systemText::printNotStarted(QStringLiteral("PDF")),
        "Der Druckauftrag kann auf dem Drucker \"PDF\" nicht gestartet werden");
    row("print failed", systemText::printFailed(QStringLiteral("PDF")),
        "Der Druckauftrag auf dem Drucker \"PDF\" ist fehlgeschlagen");
    row("standard error box", gui::standardErrorText(QStringLiteral("Die Platte ist voll")),
        "Die Platte ist voll.\n\nOK: weiter, auf die Gefahr beschädigter Daten.\n"
        "Abbrechen: das Programm beenden.");
    row("its buttons", gui::kGoOn + u'|' + gui::kEnd, "OK|Abbrechen");
    row("box titles", gui::kWarningTitle + u'|' + gui::kErrorTitle + u'|' + gui::kNoticeTitle,
        "Warnung|Fehler|Hinweis");
    row("save dialog", TForm1::kSaveDialogTitle, "Speichern unter");
    row("history moved",
        TForm1::historyMovedText(QStringLiteral("/Programme/Loknumerator"),
                                 QStringLiteral("/Daten/Loknumerator/Statistik.log")),
        "In den Ordner des Programms, \"/Programme/Loknumerator\", kann nicht geschrieben werden. "
        "Die Liste der Loknummern wird deshalb in \"/Daten/Loknumerator/Statistik.log\" geführt; "
        "die Nummern von dort sind übernommen.");
}

void TestTexts::germanWhole() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, QDir::toNativeSeparators(expected));
}

QTEST_MAIN(TestTexts)
#include "tst_texts.moc"
