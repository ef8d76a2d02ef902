// Actions on the history list: export, clear, copy and the web search's address and refusal.
#include "dialogs.h"
#include "errorboundary.h"
#include "errors.h"
#include "filesizelimit.h"
#include "mainwindowtest.h"
#include "openedurls.h"
#include "translations.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QUrlQuery>

// Drives the main window through the actions on its history list and checks what each leaves in
// the list, the file on disk, the clipboard, the address opened and the recorded message boxes. A
// test first calls start(), which writes the history file and then opens the window on it. It next
// puts the file dialog's answer, if one is needed, into m_modal and sets off the action through
// trigger(). Since dialogs and boxes are answered by the recorder, a name has to be in
// m_modal->fileNames before the trigger; with none there the dialog counts as cancelled. Failures
// show up as entries in m_modal->boxes, so successful paths check that this list is empty.
class TestListActions : public MainWindowTest {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("Loknumerator")); }
    void init();
    void cleanup();

    void contextMenuOffersAllActions();
    void exportWritesListInHistoryFormat_data();
    void exportWritesListInHistoryFormat();
    void exportDialogSettings();
    void qtTextsInGerman_data();
    void qtTextsInGerman();
    void exportRefusesExistingFile_data();
    void exportRefusesExistingFile();
    void secondExportOffersLastNameAndIsRefused();
    void secondExportStartsInTheLastFolder();
    void exportCancelledWritesNothing();
    void exportWriteFailureLeavesNoFile();
    void clearEmptiesListAndFile_data();
    void clearEmptiesListAndFile();
    void undoOfClear_data();
    void undoOfClear();
    void undoEndsWithTheNextCalculation();
    void undoThatCannotWriteKeepsItsOffer();
    void copySelectedEntry();
    void copyWithoutSelectionEmptiesClipboard();
    void webSearchWithoutSelection();
    void searchAddressEncodesEntry_data();
    void searchAddressEncodesEntry();
    void longEntryIsCopiedAndSearchedWhole();
    void directionControlsShownCopiedAsTheyAre_data();
    void directionControlsShownCopiedAsTheyAre();

private:
    void start(const QByteArray &history);
    void select(int row);
    void trigger(const char *buttonOrMenuItem);
    // Counts in the model, so rows scrolled out of the view are included.
    int rows() const { return control<QListView>("ListBox1")->model()->rowCount(); }
    // The texts of the items a menu shows, a separator as "-".
    static QStringList shownTexts(const QMenu *menu) {
        QStringList texts;
        // QMenu::actions() also returns hidden items. Leaving them out lets a test see the undo
        // entry and its separator come and go: five texts without an undo on offer, seven with
        // one.
        for (const QAction *a : menu->actions())
            if (a->isVisible())
                texts.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    }
};

// QtTest calls init() and cleanup() around each data row as well as each plain test, so every row
// works on a fixture set up anew.
void TestListActions::init() {
    setUpFixture();
}

void TestListActions::cleanup() {
    tearDownFixture();
}

// The file has to be written before the window starts, because the window is meant to find these
// bytes when it loads its list.
void TestListActions::start(const QByteArray &history) {
    writeHistory(history);
    startWindow();
}

// Rows count from 0. The row is scrolled into view first, since the rectangle of a row out of
// sight lies outside the viewport and a click at its centre would miss. The click goes to the
// viewport because visualRect() is given in the viewport's coordinates.
void TestListActions::select(int row) {
    auto *list = control<QListView>("ListBox1");
    list->scrollTo(list->model()->index(row, 0));
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// A name starting with "Button" is clicked, one starting with "MenuItem" is chosen from the
// list's context menu.
void TestListActions::trigger(const char *name) {
    // A button gets a real mouse click, while an action is triggered directly without its menu
    // being open. Either way a disabled control does nothing, and the test then fails on the
    // missing effect.
    if (QByteArray(name).startsWith("Button"))
        QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton);
    else
        control<QAction>(name)->trigger();
}

void TestListActions::contextMenuOffersAllActions() {
    start("103 245-7\r\n");
    auto *list = control<QListView>("ListBox1");
    QCOMPARE(list->contextMenuPolicy(), Qt::CustomContextMenu);
    auto *menu = control<QMenu>("PopupMenu1");
    // The signal stands in for a right click on the list. Visibility is polled rather than checked
    // once, so the menu need not be up by the time the signal returns.
    emit list->customContextMenuRequested(QPoint(10, 10));
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(shownTexts(menu),
             (QStringList{"Exportieren", "Drucken", "Leeren", "Google Suche", "Kopieren"}));
    menu->hide();
}

void TestListActions::exportWritesListInHistoryFormat_data() {
    QTest::addColumn<QByteArray>("history");
    QTest::addColumn<QByteArray>("exported");
    QTest::addColumn<QByteArray>("trigger");

    QTest::newRow("empty list gives zero bytes")
        << QByteArray() << QByteArray() << QByteArray("Button2");
    // The input is in descending order, has bare LF breaks and no break after its last line. An
    // export that merely copied the file would therefore fail this row: the list has to be written
    // out sorted, with CR LF after the last entry too.
    QTest::newRow("three entries ascending, CR LF each")
        << QByteArray("218 001-6\n103 245-7\n000 005-9")
        << QByteArray("000 005-9\r\n103 245-7\r\n218 001-6\r\n") << QByteArray("Button2");
    QTest::newRow("from the context menu")
        << QByteArray("103 245-7\r\n") << QByteArray("103 245-7\r\n") << QByteArray("MenuItem1");
}

void TestListActions::exportWritesListInHistoryFormat() {
    QFETCH(QByteArray, history);
    QFETCH(QByteArray, exported);
    QFETCH(QByteArray, trigger);

    start(history);
    // Read after the window has started, so that the later comparison measures the export alone
    // and not anything done while loading.
    const QByteArray historyBefore = bytesOf(m_path);
    const QString target = m_dir->filePath(QStringLiteral("Liste.txt"));
    m_modal->fileNames = QStringList{target};
    // The fetched column named trigger hides the method of the same name, hence the explicit this.
    this->trigger(trigger.constData());

    QVERIFY2(m_modal->boxes.isEmpty(), qPrintable(m_modal->texts().join(u'|')));
    QCOMPARE(bytesOf(target), exported);
    QCOMPARE(bytesOf(m_path), historyBefore);
    // QDir::Hidden makes a leftover temporary file with a leading dot show up as well. entryList()
    // sorts by name, so the expected list has to be in that order.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"Liste.txt", "Statistik.log"}));
}

void TestListActions::exportDialogSettings() {
    start("103 245-7\r\n");
    // The name has no extension on purpose: the dialog's default suffix has to turn it into
    // "ohneEndung.txt", which the last check of this test reads.
    m_modal->fileNames = QStringList{m_dir->filePath(QStringLiteral("ohneEndung"))};
    trigger("Button2");
    QFileDialog *dialog = m_modal->lastFileDialog;
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), TForm1::kSaveDialogTitle);
    QCOMPARE(dialog->nameFilters(), QStringList{"Textdateien (*.txt)"});
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("txt"));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    // With this option Qt asks no overwrite question of its own. The refusal of an existing file
    // is then left to the program's error box, which exportRefusesExistingFile() checks.
    QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(bytesOf(m_dir->filePath(QStringLiteral("ohneEndung.txt"))),
             QByteArray("103 245-7\r\n"));
}

void TestListActions::exportRefusesExistingFile_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("another file") << QStringLiteral("Alt.txt");
    QTest::newRow("the history file itself") << QStringLiteral("Statistik.log");
}

void TestListActions::exportRefusesExistingFile() {
    QFETCH(QString, name);
    start("103 245-7\r\n218 001-6\r\n");
    const QString target = m_dir->filePath(name);
    // Only "Alt.txt" is created here. The history file already exists from start(), and
    // overwriting it would destroy the content whose survival that row checks.
    if (!QFileInfo::exists(target)) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("alter Inhalt\n");
    }
    const QByteArray before = bytesOf(target);
    m_modal->fileNames = QStringList{target};
    trigger("Button2");

    QCOMPARE(m_modal->boxes.size(), 1);
    QCOMPARE(m_modal->boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(m_modal->boxes.first().text,
             gui::standardErrorText(
                 QStringLiteral("Die Datei existiert bereits. Überschreiben ist nicht möglich.")));
    QCOMPARE(bytesOf(target), before);
    QCOMPARE(rows(), 2);
}

void TestListActions::secondExportOffersLastNameAndIsRefused() {
    start("103 245-7\r\n");
    const QString target = m_dir->filePath(QStringLiteral("Liste.txt"));
    m_modal->fileNames = QStringList{target};
    trigger("Button2");
    QVERIFY(m_modal->boxes.isEmpty());

    // The answer is set again for the second dialog. It names the file the first export has just
    // written, so this time the same choice must end in a refusal.
    m_modal->fileNames = QStringList{target};
    trigger("MenuItem1");
    QCOMPARE(m_modal->offeredFiles.last(), target);
    QCOMPARE(m_modal->boxes.size(), 1);
    QVERIFY(m_modal->boxes.first().text.startsWith(
        QStringLiteral("Die Datei existiert bereits. Überschreiben ist nicht möglich.")));
    QCOMPARE(bytesOf(target), QByteArray("103 245-7\r\n"));
}

// After an export into another folder the next one opens there, and a bare name typed into it
// lands there too, not beside the program.
void TestListActions::secondExportStartsInTheLastFolder() {
    start("103 245-7\r\n");
    const QString folder = m_dir->filePath(QStringLiteral("Eigene Dateien"));
    QVERIFY(QDir().mkpath(folder));
    m_modal->fileNames = QStringList{folder + QStringLiteral("/Bären Liste.txt")};
    trigger("Button2");
    QVERIFY2(m_modal->boxes.isEmpty(), qPrintable(m_modal->texts().join(u'|')));

    // A bare name without folder or suffix. It has to be completed with the folder of the first
    // export and with ".txt", giving "Eigene Dateien/Zweite Liste.txt".
    m_modal->fileNames = QStringList{QStringLiteral("Zweite Liste")};
    trigger("Button2");
    QVERIFY2(m_modal->boxes.isEmpty(), qPrintable(m_modal->texts().join(u'|')));
    QCOMPARE(m_modal->offeredFolders.last(), QDir(folder).absolutePath());
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             (QStringList{"Bären Liste.txt", "Zweite Liste.txt"}));
    QCOMPARE(bytesOf(folder + QStringLiteral("/Zweite Liste.txt")), QByteArray("103 245-7\r\n"));
    // The folder above still holds the history file alone, so neither export landed there.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Statistik.log"});
}

void TestListActions::exportCancelledWritesNothing() {
    start("103 245-7\r\n");
    trigger("Button2");
    // No file name was set, so the dialog is left without a choice. Counting one offered file
    // proves that the dialog did open; without this check the test would also pass if the button
    // did nothing.
    QCOMPARE(m_modal->offeredFiles.size(), 1);
    QVERIFY(m_modal->boxes.isEmpty());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Statistik.log"});
}

void TestListActions::exportWriteFailureLeavesNoFile() {
    start("103 245-7\r\n");
    // The folder "fehlt" is never created, so the target cannot be opened for writing. The error
    // box has to name the whole path, written with the platform's separators.
    const QString target = m_dir->filePath(QStringLiteral("fehlt/Liste.txt"));
    m_modal->fileNames = QStringList{target};
    trigger("Button2");
    QCOMPARE(m_modal->boxes.size(), 1);
    QVERIFY2(m_modal->boxes.first().text.contains(QDir::toNativeSeparators(target)),
             qPrintable(m_modal->boxes.first().text));
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(rows(), 1);
}

void TestListActions::clearEmptiesListAndFile_data() {
    QTest::addColumn<QByteArray>("trigger");
    QTest::newRow("button") << QByteArray("Button3");
    QTest::newRow("context menu") << QByteArray("MenuItem3");
}

void TestListActions::clearEmptiesListAndFile() {
    QFETCH(QByteArray, trigger);
    start("103 245-7\r\n218 001-6\r\n");
    this->trigger(trigger.constData());
    QVERIFY(m_modal->boxes.isEmpty());
    QCOMPARE(rows(), 0);
    QCOMPARE(control<QLabel>("StatusPanel3")->text(),
             QStringLiteral("keine gespeicherten Loknummern"));
    // Clearing empties the file but does not delete it: it must still exist, with a length of 0.
    QVERIFY(QFileInfo::exists(m_path));
    QCOMPARE(QFileInfo(m_path).size(), 0);
}

void TestListActions::undoOfClear_data() {
    QTest::addColumn<QByteArray>("how");
    QTest::newRow("Ctrl+Z on the list") << QByteArray("Ctrl+Z");
    QTest::newRow("the list's context menu") << QByteArray("MenuItem6");
}

// Until the next calculation "Leeren" can be taken back: the file gets back its bytes as they
// were, hand-written lines, their order and their line breaks too, and the status bar says so.
void TestListActions::undoOfClear() {
    QFETCH(QByteArray, how);
    // Each oddity here would be lost if the undo wrote the list back instead of the bytes: entries
    // out of order and repeated, a byte that is not valid UTF-8 (\xfc), a line ending in LF alone,
    // an empty line, and a last line without a break.
    const QByteArray before("218 001-6\r\nM\xfcller 1\n103 245-7\r\n\r\n218 001-6\r\nNotiz");
    start(before);
    // The count is taken from the window rather than written as a number, so the test does not
    // depend on how empty or repeated lines are counted. The status text after the undo must name
    // the same count.
    const int shown = rows();
    auto *menu = control<QMenu>("PopupMenu1");
    auto *undo = control<QAction>("MenuItem6");
    QVERIFY(!undo->isVisible());
    trigger("Button3");
    QCOMPARE(rows(), 0);
    QCOMPARE(historyBytes(), QByteArray());
    QCOMPARE(shownTexts(menu), (QStringList{"Exportieren", "Drucken", "Leeren", "Google Suche",
                                            "Kopieren", "-", "Rückgängig: Leeren"}));
    QCOMPARE(undo->shortcut(), QKeySequence(QKeySequence::Undo));

    if (how == "Ctrl+Z") {
        auto *list = control<QListView>("ListBox1");
        // The key goes to the list with the focus on it, since Ctrl+Z in an input field belongs to
        // that field's own undo.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    } else {
        trigger("MenuItem6");
    }
    QVERIFY2(m_modal->boxes.isEmpty(), qPrintable(m_modal->texts().join(u'|')));
    QCOMPARE(historyBytes(), before);
    QCOMPARE(rows(), shown);
    QCOMPARE(control<QLabel>("StatusPanel3")->text(),
             QStringLiteral("Leeren rückgängig: %1 gespeicherte Loknummern").arg(shown));
    QVERIFY(!undo->isVisible());
    QCOMPARE(shownTexts(menu).size(), 5);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Statistik.log"});

    // Once taken back there is nothing more to take back.
    QTest::keyClick(control<QListView>("ListBox1"), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(historyBytes(), before);
}

// A calculation after the clear ends the undo; Ctrl+Z in a field takes back the field's typing.
void TestListActions::undoEndsWithTheNextCalculation() {
    start("218 001-6\r\n");
    trigger("Button3");
    auto *edit1 = control<QLineEdit>("Edit1");
    QTest::keyClicks(edit1, QStringLiteral("10"));
    QTest::keyClick(edit1, Qt::Key_Z, Qt::ControlModifier);
    // One Ctrl+Z takes back both typed digits. The history file must stay empty at the same time,
    // which shows that the key press did not reach the list's undo as well.
    QCOMPARE(edit1->text(), QString());
    QCOMPARE(historyBytes(), QByteArray());
    QTest::keyClicks(edit1, QStringLiteral("103"));
    QTest::keyClicks(control<QLineEdit>("Edit2"), QStringLiteral("245"));
    trigger("ButtonRECH");
    // Only the new number is in the file. The cleared "218 001-6" must not come back with the
    // calculation, nor with the Ctrl+Z on the list below.
    QCOMPARE(historyBytes(), QByteArray("103 245-7\r\n"));
    QVERIFY(!control<QAction>("MenuItem6")->isVisible());
    auto *list = control<QListView>("ListBox1");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(historyBytes(), QByteArray("103 245-7\r\n"));
    QCOMPARE(rows(), 1);
}

// An undo whose rewrite fails says why in the standard error box; the list stays empty, the
// file as the clear left it, and the undo can be tried again.
void TestListActions::undoThatCannotWriteKeepsItsOffer() {
#ifndef Q_OS_UNIX
    QSKIP("a file size limit");
#else
    // Each line is 11 bytes: for i = 1234 the number 101234 becomes "101 234", followed by "-0"
    // and CR LF. 2000 lines make 22000 bytes, well above the limit of 4096 set below, so the
    // rewrite must fail partway. The "-0" is a constant, not a computed digit.
    QByteArray before;
    for (int i = 0; i < 2000; ++i)
        before += QByteArray::number(100000 + i).insert(3, ' ') + "-0\r\n";
    start(before);
    trigger("Button3");
    {
        // The limit lasts only as long as this block. The clear has already run without it, and
        // the second attempt further down needs it gone in order to write all 22000 bytes.
        const support::FileSizeLimit limit(4096);
        QVERIFY(limit.active());
        trigger("MenuItem6");
    }
    QCOMPARE(m_modal->boxes.size(), 1);
    QVERIFY2(m_modal->boxes.first().text.contains(QDir::toNativeSeparators(m_path)),
             qPrintable(m_modal->boxes.first().text));
    QCOMPARE(rows(), 0);
    // The file must be empty, not hold the first 4096 bytes that would still have fitted under the
    // limit.
    QCOMPARE(historyBytes(), QByteArray());
    QCOMPARE(control<QLabel>("StatusPanel3")->text(),
             QStringLiteral("keine gespeicherten Loknummern"));
    QVERIFY(control<QAction>("MenuItem6")->isVisible());
    trigger("MenuItem6");
    QCOMPARE(historyBytes(), before);
    QCOMPARE(rows(), 2000);
#endif
}

void TestListActions::copySelectedEntry() {
    start("103 245-7\r\n218 001-6\r\n");
    select(1);
    trigger("MenuItem5");
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("218 001-6"));
    QVERIFY(m_modal->boxes.isEmpty());
}

void TestListActions::copyWithoutSelectionEmptiesClipboard() {
    start("103 245-7\r\n");
    // Text put there beforehand, so that an empty clipboard afterwards is the action's doing and
    // not just how the test found it.
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
    trigger("MenuItem5");
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    QVERIFY(m_modal->boxes.isEmpty());
}

void TestListActions::webSearchWithoutSelection() {
    for (const char *name : {"Button4", "MenuItem4"}) {
        // Both controls run within one test, without init() between them. The box of the first
        // pass has to be dropped, or the size check would find 2 in the second.
        m_modal->boxes.clear();
        start("103 245-7\r\n");
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        trigger(name);
        QCOMPARE(m_modal->boxes.size(), 1);
        QCOMPARE(m_modal->boxes.first().icon, QMessageBox::Critical);
        QCOMPARE(m_modal->boxes.first().title, gui::kErrorTitle);
        QCOMPARE(m_modal->boxes.first().text, QStringLiteral("Bitte Lok aus der Liste auswählen."));
        QCOMPARE(m_modal->boxes.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // Unlike copying without a selection, a refused search must leave the clipboard alone.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
    }
}

void TestListActions::searchAddressEncodesEntry_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("address");
    QTest::newRow("number, blank kept as %20")
        << "103 245-7" << QByteArray("https://www.google.com/search?q=103%20245-7");
    // Left as they are, these characters would split or end the query: "&" would start a new
    // parameter and "#" a fragment, while "+" is often read as a blank. They have to arrive as
    // %26, %3D, %23, %3F, %2F and %2B.
    QTest::newRow("characters that would change the address")
        << "A&b=c#d?e/f+g"
        << QByteArray("https://www.google.com/search?q=A%26b%3Dc%23d%3Fe%2Ff%2Bg");
    // The literal is split because "b" and "e" are hexadecimal digits: written in one piece, the
    // escape \x9c would run on into "be".
    QTest::newRow("umlaut as UTF-8") << QString::fromUtf8("\xc3\x9c"
                                                          "ber")
                                     << QByteArray("https://www.google.com/search?q=%C3%9Cber");
}

void TestListActions::searchAddressEncodesEntry() {
    QFETCH(QString, entry);
    QFETCH(QByteArray, address);
    const QUrl url = TForm1::searchUrl(entry);
    QCOMPARE(url.toEncoded(), address);
    // Decoding the query must give back the entry unchanged, so nothing is lost or encoded twice.
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), entry);
}

// A hand-edited entry longer than a row shows: the row is cut between two characters, copy and web
// search take the whole entry. 405 bytes, the cut at 256 falls inside an "ä".
void TestListActions::longEntryIsCopiedAndSearchedWhole() {
    // "Notiz: " takes 7 bytes and each "ä" two, so 7 + 199 × 2 = 405. After 124 of them 255 bytes
    // are used, and byte 256 is the first half of the next one.
    const QString entry = QStringLiteral("Notiz: ") + QString(199, u'ä');
    QCOMPARE(entry.toUtf8().size(), 405);
    start("103 245-7\r\n" + entry.toUtf8() + "\r\n");
    const support::OpenedUrls opened;
    select(1);

    const QString shown = control<QListView>("ListBox1")->model()->index(1, 0).data().toString();
    // chopped(1) removes the ellipsis; what remains must be the unchanged beginning of the entry.
    // Half an "ä" would decode to the replacement character, which the next check rules out.
    QVERIFY2(shown.endsWith(u'…') && entry.startsWith(shown.chopped(1)), qPrintable(shown));
    QVERIFY(!shown.contains(QChar::ReplacementCharacter));
    trigger("MenuItem5");
    QCOMPARE(QGuiApplication::clipboard()->text(), entry);
    trigger("Button4");
    QCOMPARE(opened.urls, QStringList{TForm1::searchUrl(entry).toString(QUrl::FullyEncoded)});
    QVERIFY(m_modal->boxes.isEmpty());
}

// A hand-written line with an invisible character that turns the text around it: the row shows
// the character as its code, to the eye and to a screen reader, so that it cannot pass for the
// number beside it ("\u202E7-542 301" looks like "103 245-7"); copy, web search and the file
// keep the line as it is.
void TestListActions::directionControlsShownCopiedAsTheyAre_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Builds the file's bytes from the text as UTF-8. The Windows-1252 row at the end cannot use
    // it, because its bytes are not the UTF-8 form of its text.
    const auto add = [](const char *name, const QString &text, const QString &shown) {
        QTest::newRow(name) << text.toUtf8() << text << shown;
    };
    for (const char *code :
         {"200E", "200F", "202A", "202B", "202C", "202D", "202E", "2066", "2067", "2068", "2069"}) {
        const QChar character(QString::fromLatin1(code).toUShort(nullptr, 16));
        add(qPrintable(QStringLiteral("U+%1 before a number turned around").arg(code)),
            character + QStringLiteral("7-542 301"), QStringLiteral("<U+%1>7-542 301").arg(code));
    }
    add("after the number", QString::fromUtf8("103 245-7\u200E"),
        QStringLiteral("103 245-7<U+200E>"));
    add("around a group", QString::fromUtf8("103 \u2067245\u2069-7"),
        QStringLiteral("103 <U+2067>245<U+2069>-7"));
    // The cut counts the bytes of the line, not the characters of the code shown for it: U+202E
    // takes 3 bytes in UTF-8, and 3 + 253 = 256. The eight characters of "<U+202E>" therefore do
    // not shorten the row.
    add("at the start of a line longer than a row shows",
        QString::fromUtf8("\u202E") + QString(300, u'x'),
        QStringLiteral("<U+202E>") + QString(253, u'x') + u'…');
    // It ends in the bytes of U+202E, but it is no UTF-8 (its "ö" is one byte): Windows-1252,
    // in which those bytes are letters.
    QTest::newRow("Windows-1252, the bytes of U+202E")
        << QByteArray("K\xf6ln \xe2\x80\xae") << QString::fromUtf8("Köln â€®")
        << QString::fromUtf8("Köln â€®");
}

void TestListActions::directionControlsShownCopiedAsTheyAre() {
    QFETCH(QByteArray, line);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    start("103 245-7\r\n" + line + "\r\n");
    auto *list = control<QListView>("ListBox1");
    QCOMPARE(rows(), 2);
    QAccessibleTableInterface *cells =
        QAccessible::queryAccessibleInterface(list)->tableInterface();
    QVERIFY(cells);
    QStringList rowTexts;
    // The text drawn, the text of the accessibility role and the cell name a screen reader is
    // given have to agree in each row, the plain number's row included.
    for (int row = 0; row < rows(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        rowTexts.append(index.data().toString());
        QCOMPARE(index.data(Qt::AccessibleTextRole).toString(), rowTexts.last());
        QCOMPARE(cells->cellAt(row, 0)->text(QAccessible::Name), rowTexts.last());
    }
    QVERIFY2(rowTexts.contains(QStringLiteral("103 245-7")) && rowTexts.contains(shown),
             qPrintable(rowTexts.join(u'|')));

    const support::OpenedUrls opened;
    // The row is looked up by its text because the place of such a line in the sorted list is not
    // assumed. The check above has made sure that it is there, so indexOf() cannot return -1.
    select(int(rowTexts.indexOf(shown)));
    trigger("MenuItem5");
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    trigger("Button4");
    QCOMPARE(opened.urls, QStringList{TForm1::searchUrl(text).toString(QUrl::FullyEncoded)});
    // The line break put before both sides makes the match cover a whole line, and lets it succeed
    // on the file's first line too. On failure the bytes are printed in hex, since the characters
    // in question are invisible.
    QVERIFY2(("\n" + historyBytes()).contains("\n" + line + "\r\n"),
             historyBytes().toHex(' ').constData());
    QVERIFY(m_modal->boxes.isEmpty());
}

void TestListActions::qtTextsInGerman_data() {
    QTest::addColumn<QLocale>("system");
    QTest::newRow("German desktop") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("Japanese desktop") << QLocale(QLocale::Japanese, QLocale::Japan);
    QTest::newRow("English desktop") << QLocale(QLocale::English, QLocale::UnitedStates);
}

// Qt's own parts speak German as the window does, whatever the desktop's language: the file
// dialog's labels and buttons, a field's edit menu. The program's own texts stay: the dialog's
// title, the error box's buttons, which its text names.
void TestListActions::qtTextsInGerman() {
    QFETCH(QLocale, system);
    // A default-constructed QLocale takes on the current default, so this has to come before
    // setDefault() for the old one to be restored.
    const QLocale before;
    QLocale::setDefault(system);
    QTranslator *translator = gui::installQtTranslations();
    // QVERIFY, QCOMPARE and QSKIP leave the function early. The guard puts back the locale and
    // removes the translator on those paths too, so that later tests do not run with German Qt
    // texts or a foreign locale.
    const auto restore = qScopeGuard([translator, before] {
        QLocale::setDefault(before);
        if (translator)
            QCoreApplication::removeTranslator(translator);
        delete translator;
    });
    if (!translator)
        QSKIP("Qt's German translation is not installed (./test.sh installs "
              "qt6-translations-l10n)");
    // The window starts only after the translator is installed, so that Qt texts fetched while its
    // parts are being built are already translated.
    start("103 245-7\r\n");
    trigger("Button2");
    QFileDialog *dialog = m_modal->lastFileDialog;
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), TForm1::kSaveDialogTitle);
    QStringList buttons;
    for (const QAbstractButton *button : dialog->findChild<QDialogButtonBox *>()->buttons())
        buttons.append(button->text().remove(u'&'));
    // The order of dialog buttons depends on the platform's style, so the texts are sorted before
    // the comparison. The "&" of a keyboard mnemonic is removed for the same reason: only the
    // wording counts.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Abbrechen", "Speichern"}));
    const auto *fileName = dialog->findChild<QLabel *>(QStringLiteral("fileNameLabel"));
    QVERIFY(fileName);
    QCOMPARE(fileName->text().remove(u'&'), QStringLiteral("Dateiname:"));

    // createStandardContextMenu() hands the menu over to the caller, so the unique_ptr has to
    // delete it.
    std::unique_ptr<QMenu> edit(control<QLineEdit>("Edit1")->createStandardContextMenu());
    QStringList actions;
    for (const QAction *action : edit->actions())
        if (!action->isSeparator())
            actions.append(action->text().section(u'\t', 0, 0).remove(u'&'));
    QVERIFY2(actions.contains(QStringLiteral("Einfügen")) &&
                 actions.contains(QStringLiteral("Rückgängig")) &&
                 !actions.contains(QStringLiteral("Paste")),
             qPrintable(actions.join(u'|')));

    // Throws an error on purpose to bring up the program's error box. guarded() catches it, and
    // the recorder keeps the button texts, which must be the program's own constants even with
    // Qt's translation installed.
    gui::guarded([] { throw LokError(QStringLiteral("Probe")); });
    QStringList boxButtons = m_modal->boxes.last().buttonTexts;
    boxButtons.sort();
    QCOMPARE(boxButtons, (QStringList{gui::kEnd, gui::kGoOn}));
}

QTEST_MAIN(TestListActions)
#include "tst_listactions.moc"
