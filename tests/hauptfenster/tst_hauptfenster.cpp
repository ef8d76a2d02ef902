// The main window: start-up, status bar, calculation panel and the standard error box.
#include "checkdigit.h"
#include "dialogs.h"
#include "errorboundary.h"
#include "errortexts.h"
#include "mainwindowtest.h"
#include "numberlines.h"
#include "systemreason.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <cerrno>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

class TestHauptfenster : public MainWindowTest {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("Loknumerator")); }
    void init();
    void cleanup();

    void mainPathShowsStoresAndCounts();
    void repeatedNumberLeavesListAndCount();
    void calculationKeepsTheListInPlace_data();
    void calculationKeepsTheListInPlace();
    void millionEntriesByKeysAndMouse();
    void longEntryScrollsSideways();
    void selectedRowIsPainted();
    void fieldsMoveFocusAndTurnGreen();
    void invalidInputWarnsAndLosesNothing_data();
    void invalidInputWarnsAndLosesNothing();
    void countPanelTexts_data();
    void countPanelTexts();
    void unreadableHistoryAtStart_data();
    void unreadableHistoryAtStart();
    void rewriteFailureAfterCalculation();
    void standardErrorText_data();
    void standardErrorText();
    void statusPanelsFilledByTimer();
    void windowTitleSizeAndPlace();
    void keyboardOrderAndAccessibleNames();
    void enterCalculates_data();
    void enterCalculates();
    void redFieldTooltipShowsWorking();
    void screenReaderHearsTheResult();
    void resultToldOnceWithTheFieldFocused_data();
    void resultToldOnceWithTheFieldFocused();
    void clockIsReadNotAnnounced();
    void fieldMenuInTheDesktopsMenuFont();
    void shiftF10OpensTheListMenu_data();
    void shiftF10OpensTheListMenu();
    void pastedCharacterIsNeverSplit_data();
    void pastedCharacterIsNeverSplit();

private:
    QString countPanel() const { return control<QLabel>("StatusPanel3")->text(); }
    void typeInto(const char *field, const QString &text) {
        QTest::keyClicks(control<QLineEdit>(field), text);
    }
    void calculate(const QString &baureihe, const QString &ordnungsnummer);
    QStringList listed() const;
};

void TestHauptfenster::init() {
    setUpFixture();
}

void TestHauptfenster::cleanup() {
    tearDownFixture();
}

void TestHauptfenster::calculate(const QString &baureihe, const QString &ordnungsnummer) {
    control<QLineEdit>("Edit1")->setFocus();
    typeInto("Edit1", baureihe);
    typeInto("Edit2", ordnungsnummer);
    QTest::mouseClick(control<QPushButton>("ButtonRECH"), Qt::LeftButton);
}

QStringList TestHauptfenster::listed() const {
    QStringList rows;
    const QAbstractItemModel *model = control<QListView>("ListBox1")->model();
    for (int r = 0; r < model->rowCount(); ++r)
        rows.append(model->index(r, 0).data().toString());
    return rows;
}

void TestHauptfenster::mainPathShowsStoresAndCounts() {
    writeHistory("218 001-6\r\n");
    startWindow();
    QCOMPARE(countPanel(), QStringLiteral("1 gespeicherte Loknummer"));
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>("Edit1"));

    typeInto("Edit1", QStringLiteral("103"));
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>("Edit2"));
    typeInto("Edit2", QStringLiteral("245"));
    QTest::mouseClick(control<QPushButton>("ButtonRECH"), Qt::LeftButton);

    QVERIFY2(m_modal->boxes.isEmpty(), qPrintable(m_modal->texts().join(u'|')));
    QCOMPARE(control<QLabel>("Label3")->text(), QStringLiteral("103 245-7"));
    QCOMPARE(listed(), (QStringList{"103 245-7", "218 001-6"}));
    QCOMPARE(historyBytes(), QByteArray("103 245-7\r\n218 001-6\r\n"));
    QCOMPARE(countPanel(), QStringLiteral("2 gespeicherte Loknummern"));
    QCOMPARE(control<QLineEdit>("Edit1")->text(), QString());
    QCOMPARE(control<QLineEdit>("Edit2")->text(), QString());
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>("Edit1"));
}

void TestHauptfenster::repeatedNumberLeavesListAndCount() {
    startWindow();
    calculate(QStringLiteral("999"), QStringLiteral("999"));
    calculate(QStringLiteral("000"), QStringLiteral("000"));
    calculate(QStringLiteral("999"), QStringLiteral("999"));
    QCOMPARE(control<QLabel>("Label3")->text(), QStringLiteral("999 999-6"));
    QCOMPARE(listed(), (QStringList{"000 000-0", "999 999-6"}));
    QCOMPARE(historyBytes(), QByteArray("000 000-0\r\n999 999-6\r\n"));
    QCOMPARE(countPanel(), QStringLiteral("2 gespeicherte Loknummern"));
}

// A long list scrolled to its middle: a calculation leaves the entries in view where they are;
// the new entry shows in its place where that is in view or at its top. The entry selected stays
// so.
void TestHauptfenster::calculationKeepsTheListInPlace_data() {
    QTest::addColumn<QString>("baureihe");
    QTest::addColumn<QString>("ordnungsnummer");
    QTest::addColumn<QString>("added");
    QTest::addColumn<bool>("newAtTop");
    QTest::addColumn<bool>("newInView");
    QTest::newRow("far below") << QStringLiteral("200") << QStringLiteral("000")
                               << QStringLiteral("200 000-8") << false << false;
    QTest::newRow("among those in view") << QStringLiteral("150") << QStringLiteral("015")
                                         << QStringLiteral("150 015-6") << false << true;
    QTest::newRow("right at the top") << QStringLiteral("149") << QStringLiteral("999")
                                      << QStringLiteral("149 999-5") << true << true;
    QTest::newRow("far above") << QStringLiteral("100") << QStringLiteral("001")
                               << QStringLiteral("100 001-7") << false << false;
}

void TestHauptfenster::calculationKeepsTheListInPlace() {
    QFETCH(QString, baureihe);
    QFETCH(QString, ordnungsnummer);
    QFETCH(QString, added);
    QFETCH(bool, newAtTop);
    QFETCH(bool, newInView);
    // 000 000-0, 000 010-0 ... 299 990-0; row 15000 is 150 000-0.
    writeHistory(support::numberLines(30000, 100));
    startWindow();
    auto *list = control<QListView>("ListBox1");
    // Once the list is laid out, after the window is shown.
    QTRY_VERIFY(list->visualRect(list->model()->index(29999, 0)).isValid());
    list->scrollTo(list->model()->index(15000, 0), QAbstractItemView::PositionAtTop);
    const auto topText = [list] { return list->indexAt(QPoint(0, 0)).data().toString(); };
    QCOMPARE(topText(), QStringLiteral("150 000-0"));
    // One below the top selected, as for a web search.
    const QRect second = list->visualRect(list->model()->index(15001, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());

    calculate(baureihe, ordnungsnummer);
    QCOMPARE(list->model()->rowCount(), 30001);
    // And after the repaints that follow.
    for (int i = 0; i < 10; ++i)
        QTest::qWait(20);
    QCOMPARE(topText(), newAtTop ? added : QStringLiteral("150 000-0"));
    const QModelIndexList found = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                                       added, 1, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QCOMPARE(list->viewport()->rect().intersects(list->visualRect(found.first())), newInView);
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().data().toString(), QStringLiteral("150 010-0"));
}

// A full history walked through as a user would: every row the keys or the mouse reach is the
// entry of the file at that place, shown whole, and the list ends with its last entry at the
// bottom.
void TestHauptfenster::millionEntriesByKeysAndMouse() {
    const QByteArray content = support::numberLines(1000000, 9);
    writeHistory(content);
    startWindow();
    auto *list = control<QListView>("ListBox1");
    QTRY_COMPARE(list->model()->rowCount(), 1000000);
    list->setFocus();
    const auto entryAt = [&content](int row) {
        return QString::fromLatin1(content.mid(row * 11, 9));
    };
    const auto current = [list] { return list->currentIndex().data().toString(); };
    const auto shownWhole = [list](int row) {
        return list->viewport()->rect().contains(list->visualRect(list->model()->index(row, 0)));
    };

    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(current(), entryAt(0));
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(current(), entryAt(0));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(current(), entryAt(2));
    QTest::keyClick(list, Qt::Key_PageDown);
    const int paged = list->currentIndex().row();
    QVERIFY2(paged > 3, qPrintable(QString::number(paged)));
    QCOMPARE(current(), entryAt(paged));
    QVERIFY(shownWhole(paged));

    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(current(), entryAt(999999));
    QVERIFY(shownWhole(999999));
    const QRect last = list->visualRect(list->model()->index(999999, 0));
    QCOMPARE(last.bottom(), list->viewport()->rect().bottom());
    QCOMPARE(list->indexAt(QPoint(1, list->viewport()->height() - 1)).row(), 999999);
    // Below the last row there is none to hit.
    QVERIFY(!list->indexAt(QPoint(1, list->viewport()->height() + 5)).isValid());
    QTest::keyClick(list, Qt::Key_PageUp);
    QVERIFY(list->currentIndex().row() < 999999);
    QVERIFY(shownWhole(list->currentIndex().row()));

    // The second row in view, clicked.
    const int second = list->indexAt(QPoint(1, 1)).row() + 1;
    const QRect rect = list->visualRect(list->model()->index(second, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(current(), entryAt(second));
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().data().toString(), entryAt(second));
}

// An entry wider than the list can be scrolled to its end; a list of numbers alone has no
// horizontal scroll bar.
void TestHauptfenster::longEntryScrollsSideways() {
    const QByteArray numbers = support::numberLines(100, 1000);
    writeHistory(numbers);
    startWindow();
    auto *list = control<QListView>("ListBox1");
    QTest::qWait(50);
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);

    const QByteArray longEntry = "\xc3\x9c"
                                 "berf\xc3\xbchrung nach K\xc3\xb6ln Hbf, Zuglok vorne";
    writeHistory(numbers + longEntry + "\r\n");
    startWindow();
    list = control<QListView>("ListBox1");
    const QModelIndex row = list->model()->index(100, 0);
    QCOMPARE(row.data().toString(), QString::fromUtf8(longEntry));
    // Reached with End: the scroll bar it brings does not cover it.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(list->currentIndex(), row);
    QTRY_VERIFY(list->horizontalScrollBar()->maximum() > 0);
    const auto wholeInHeight = [list, row] {
        const QRect rect = list->visualRect(row);
        return rect.top() >= 0 && rect.bottom() <= list->viewport()->rect().bottom();
    };
    QTRY_VERIFY(wholeInHeight());
    list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
    const QRect rect = list->visualRect(row);
    QCOMPARE(rect.right(), list->viewport()->rect().right());
    QVERIFY(list->viewport()->rect().contains(rect.topRight()));
    QVERIFY(rect.width() >= list->fontMetrics().horizontalAdvance(QString::fromUtf8(longEntry)));

    // A calculation far above leaves the wide entry in view, and its scroll bar with it.
    calculate(QStringLiteral("000"), QStringLiteral("001"));
    QCOMPARE(list->model()->rowCount(), 102);
    QVERIFY(list->horizontalScrollBar()->maximum() > 0);
    QVERIFY(wholeInHeight());
}

// The row selected is drawn in the selection's colour, the others are not.
void TestHauptfenster::selectedRowIsPainted() {
    writeHistory(support::numberLines(50, 1000));
    startWindow();
    auto *list = control<QListView>("ListBox1");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    QTRY_COMPARE(list->currentIndex().row(), 1);
    const QImage image = list->viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
    const auto share = [&](int row, const auto &counts) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        int hits = 0;
        int all = 0;
        for (int y = int(rect.top() * ratio); y < int((rect.bottom() + 1) * ratio); ++y)
            for (int x = int(rect.left() * ratio); x < int((rect.right() + 1) * ratio); ++x) {
                ++all;
                hits += counts(image.pixelColor(x, y)) ? 1 : 0;
            }
        return double(hits) / std::max(all, 1);
    };
    // The style draws the selection as a gradient of the highlight's hue.
    const auto isHighlight = [&highlight](const QColor &c) {
        return c.hsvSaturation() > 100 && std::abs(c.hsvHue() - highlight.hsvHue()) < 15;
    };
    const auto isDark = [](const QColor &c) { return c.lightness() < 80; };
    QVERIFY2(share(1, isHighlight) > 0.5, qPrintable(QString::number(share(1, isHighlight))));
    QCOMPARE(share(0, isHighlight), 0.0);
    QCOMPARE(share(2, isHighlight), 0.0);
    // Every row shows its text.
    for (int row : {0, 2, 3})
        QVERIFY(share(row, isDark) > 0.02);
}

void TestHauptfenster::fieldsMoveFocusAndTurnGreen() {
    startWindow();
    auto *edit1 = control<QLineEdit>("Edit1");
    auto *edit2 = control<QLineEdit>("Edit2");
    const QColor initial = edit1->palette().color(QPalette::Text);
    const QColor green(0x00, 0x80, 0x00);
    QVERIFY(initial != green);

    typeInto("Edit1", QStringLiteral("10"));
    QCOMPARE(QApplication::focusWidget(), edit1);
    QCOMPARE(edit1->palette().color(QPalette::Text), initial);
    typeInto("Edit1", QStringLiteral("3"));
    QCOMPARE(QApplication::focusWidget(), edit2);
    QCOMPARE(edit1->palette().color(QPalette::Text), green);

    // Judged on the current length alone: back to two characters and again to three.
    edit1->setFocus();
    QTest::keyClick(edit1, Qt::Key_Backspace);
    QCOMPARE(QApplication::focusWidget(), edit1);
    typeInto("Edit1", QStringLiteral("4"));
    QCOMPARE(QApplication::focusWidget(), edit2);

    typeInto("Edit2", QStringLiteral("2456"));
    QCOMPARE(edit2->text(), QStringLiteral("245"));
    QCOMPARE(QApplication::focusWidget(), edit2);
    QCOMPARE(edit2->palette().color(QPalette::Text), green);

    QTest::mouseClick(control<QPushButton>("ButtonRECH"), Qt::LeftButton);
    QCOMPARE(control<QLabel>("Label3")->text(), QStringLiteral("104 245-6"));
    QCOMPARE(QApplication::focusWidget(), edit1);
    QCOMPARE(edit1->palette().color(QPalette::Text), green);
    QCOMPARE(edit2->palette().color(QPalette::Text), green);
    typeInto("Edit1", QStringLiteral("218"));
    QCOMPARE(QApplication::focusWidget(), edit2);
}

void TestHauptfenster::invalidInputWarnsAndLosesNothing_data() {
    QTest::addColumn<QString>("edit1");
    QTest::addColumn<QString>("edit2");
    QTest::addColumn<QString>("warning");

    const QString notDigits = QStringLiteral("\" ist keine gültige Zifferneingabe.");
    const QString tooShort = QStringLiteral(
        "Sie müssen die korrekte Loknummer eingeben, gegebenenfalls mit einer 0 am Beginn.");
    QTest::newRow("empty Baureihe") << ""
                                    << "245" << u'"' + notDigits;
    QTest::newRow("letters") << "xyz"
                             << "245"
                             << "\"xyz" + notDigits;
    QTest::newRow("letter among digits") << "1a2"
                                         << "245"
                                         << "\"1a2" + notDigits;
    QTest::newRow("blanks only") << "   "
                                 << "245"
                                 << "\"   " + notDigits;
    QTest::newRow("blank after digits") << "12 "
                                        << "245"
                                        << "\"12 " + notDigits;
    QTest::newRow("invalid Ordnungsnummer") << "103"
                                            << "xyz"
                                            << "\"xyz" + notDigits;
    QTest::newRow("empty Ordnungsnummer") << "103"
                                          << "" << u'"' + notDigits;
    QTest::newRow("one digit") << "7"
                               << "245" << tooShort;
    QTest::newRow("two digits") << "42"
                                << "245" << tooShort;
    QTest::newRow("short signed number") << "-5"
                                         << "245" << tooShort;
    QTest::newRow("short hex number") << "$F"
                                      << "245" << tooShort;
    QTest::newRow("short Ordnungsnummer") << "103"
                                          << "24" << tooShort;
    // Read as integers, but no three digits: an input problem, not a program error.
    QTest::newRow("sign") << "-12"
                          << "245"
                          << "\"-12" + notDigits;
    QTest::newRow("plus sign") << "+12"
                               << "245"
                               << "\"+12" + notDigits;
    QTest::newRow("leading blank") << " 12"
                                   << "245"
                                   << "\" 12" + notDigits;
    QTest::newRow("leading tab") << "\t12"
                                 << "245"
                                 << "\"\t12" + notDigits;
    QTest::newRow("dollar hex") << "$1F"
                                << "245"
                                << "\"$1F" + notDigits;
    QTest::newRow("0x hex") << "0x1"
                            << "245"
                            << "\"0x1" + notDigits;
    QTest::newRow("binary") << "%10"
                            << "245"
                            << "\"%10" + notDigits;
    QTest::newRow("octal") << "103"
                           << "&17"
                           << "\"&17" + notDigits;
    QTest::newRow("x hex in Ordnungsnummer") << "103"
                                             << "x1f"
                                             << "\"x1f" + notDigits;
    // Digits of other scripts are no digits of a number.
    const QString fullwidth = QString::fromUtf8("\xef\xbc\x91"
                                                "23");
    QTest::newRow("fullwidth digit") << fullwidth << "245" << u'"' + fullwidth + notDigits;
    const QString arabicIndic = QString::fromUtf8("2\xd9\xa5"
                                                  "5");
    QTest::newRow("arabic-indic digit in Ordnungsnummer")
        << "103" << arabicIndic << u'"' + arabicIndic + notDigits;
}

void TestHauptfenster::invalidInputWarnsAndLosesNothing() {
    QFETCH(QString, edit1);
    QFETCH(QString, edit2);
    QFETCH(QString, warning);

    writeHistory("218 001-6\r\n");
    startWindow();
    calculate(QStringLiteral("000"), QStringLiteral("005"));
    const QByteArray before = historyBytes();

    control<QLineEdit>("Edit1")->setText(edit1);
    control<QLineEdit>("Edit2")->setText(edit2);
    control<QLineEdit>("Edit2")->setFocus();
    QTest::mouseClick(control<QPushButton>("ButtonRECH"), Qt::LeftButton);

    QCOMPARE(m_modal->boxes.size(), 1);
    const ModalRecorder::Box &box = m_modal->boxes.first();
    QCOMPARE(box.text, warning);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, gui::kWarningTitle);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    QCOMPARE(historyBytes(), before);
    QCOMPARE(control<QLabel>("Label3")->text(), QStringLiteral("000 005-9"));
    QCOMPARE(countPanel(), QStringLiteral("2 gespeicherte Loknummern"));
    QCOMPARE(control<QLineEdit>("Edit1")->text(), edit1);
    QCOMPARE(control<QLineEdit>("Edit2")->text(), edit2);
    if (warning.endsWith(QLatin1String("Zifferneingabe.")))
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>("Edit1"));
}

void TestHauptfenster::countPanelTexts_data() {
    QTest::addColumn<QByteArray>("history");
    QTest::addColumn<QString>("count");
    QTest::newRow("no file") << QByteArray() << "0 gespeicherte Loknummern";
    QTest::newRow("one") << QByteArray("103 245-7\r\n") << "1 gespeicherte Loknummer";
    QTest::newRow("two") << QByteArray("103 245-7\r\n218 001-6\r\n") << "2 gespeicherte Loknummern";
    QTest::newRow("duplicates count once")
        << QByteArray("103 245-7\n103 245-7\n") << "1 gespeicherte Loknummer";
}

void TestHauptfenster::countPanelTexts() {
    QFETCH(QByteArray, history);
    QFETCH(QString, count);
    if (!history.isEmpty())
        writeHistory(history);
    startWindow();
    QCOMPARE(countPanel(), count);
}

// No plain file under the history's name: a folder, or a FIFO, which must not make the start
// wait for a writer.
void TestHauptfenster::unreadableHistoryAtStart_data() {
    QTest::addColumn<bool>("fifo");
    QTest::newRow("a folder") << false;
#ifdef Q_OS_UNIX
    QTest::newRow("a FIFO") << true;
#endif
}

void TestHauptfenster::unreadableHistoryAtStart() {
    QFETCH(bool, fifo);
#ifdef Q_OS_UNIX
    if (fifo)
        QCOMPARE(::mkfifo(QFile::encodeName(m_path).constData(), 0666), 0);
    else
#else
    Q_UNUSED(fifo);
#endif
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Statistik.log")));
    const QStringList folder = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden);
    startWindow();

    QCOMPARE(m_modal->boxes.size(), 1);
    const ModalRecorder::Box &box = m_modal->boxes.first();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Loknumerator"));
    QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(m_path)), qPrintable(box.text));
    QVERIFY2(box.text.endsWith(gui::standardErrorText(QStringLiteral("x")).sliced(1)),
             qPrintable(box.text));

    // The window is there all the same, with an empty list and no count.
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Loknumerator 1.1.0"));
    QCOMPARE(listed(), QStringList());
    QCOMPARE(countPanel(), QString());
    QCOMPARE(control<QLineEdit>("Edit1")->maxLength(), 3);
    QCOMPARE(control<QLineEdit>("Edit2")->maxLength(), 3);

    // A calculation says why once more, once, that the number is not stored, and makes nothing
    // beside it.
    calculate(QStringLiteral("103"), QStringLiteral("245"));
    QCOMPARE(m_modal->boxes.size(), 2);
    QCOMPARE(m_modal->boxes.last().text.section(u'\n', 0, 0),
             m_modal->boxes.first().text.section(u'\n', 0, 0) + u' ' +
                 reason::notStored(QStringLiteral("103 245-7")) + u'.');
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden), folder);
}

// OK in the standard error box goes on: the calculation stops after showing the number, and the
// fields keep their text for another try. A history that has become a folder is no file to lock,
// read or replace: one box, and the list and its count stay as they were.
void TestHauptfenster::rewriteFailureAfterCalculation() {
    writeHistory("218 001-6\r\n");
    startWindow();
    QVERIFY(QFile::remove(m_path));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Statistik.log")));

    calculate(QStringLiteral("103"), QStringLiteral("245"));
    QCOMPARE(m_modal->boxes.size(), 1);
    QCOMPARE(m_modal->boxes.first().icon, QMessageBox::Critical);
    QVERIFY(m_modal->boxes.first().text.contains(QDir::toNativeSeparators(m_path)));
    QVERIFY(m_modal->boxes.first().text.contains(reason::isFolder()));
    QCOMPARE(control<QLabel>("Label3")->text(), QStringLiteral("103 245-7"));
    QCOMPARE(listed(), QStringList{QStringLiteral("218 001-6")});
    QCOMPARE(countPanel(), QStringLiteral("1 gespeicherte Loknummer"));
    QVERIFY(QFileInfo(m_path).isDir());
    QCOMPARE(QDir(m_path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(control<QLineEdit>("Edit1")->text(), QStringLiteral("103"));
    QCOMPARE(control<QLineEdit>("Edit2")->text(), QStringLiteral("245"));

    // Once the file can be written again, the same fields complete the calculation.
    QVERIFY(QDir(m_path).removeRecursively());
    QTest::mouseClick(control<QPushButton>("ButtonRECH"), Qt::LeftButton);
    QCOMPARE(m_modal->boxes.size(), 1);
    QCOMPARE(historyBytes(), QByteArray("103 245-7\r\n"));
    QCOMPARE(countPanel(), QStringLiteral("1 gespeicherte Loknummer"));
}

void TestHauptfenster::standardErrorText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    const QString tail = QStringLiteral(
        "\n\nOK: weiter, auf die Gefahr beschädigter Daten.\nAbbrechen: das Programm beenden.");
    QTest::newRow("full stop added") << "Disk full"
                                     << "Disk full." + tail;
    QTest::newRow("full stop kept") << "Disk full."
                                    << "Disk full." + tail;
    QTest::newRow("empty message") << ""
                                   << "." + tail;
}

void TestHauptfenster::standardErrorText() {
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(gui::standardErrorText(message), text);
}

void TestHauptfenster::statusPanelsFilledByTimer() {
    startWindow();
    for (const char *panel : {"StatusPanel0", "StatusPanel1", "StatusPanel2"})
        QCOMPARE(control<QLabel>(panel)->text(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!control<QLabel>("StatusPanel0")->text().isEmpty(), 3000);

    QVERIFY(control<QLabel>("StatusPanel0")->text().startsWith(QLatin1String("User: ")));
    QVERIFY(control<QLabel>("StatusPanel0")->text().size() > 6);
    QCOMPARE(control<QLabel>("StatusPanel1")->text(),
             QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    const QString time = control<QLabel>("StatusPanel2")->text();
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(time).hasMatch(),
             qPrintable(time));
}

void TestHauptfenster::windowTitleSizeAndPlace() {
    startWindow();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Loknumerator 1.1.0"));
    QCOMPARE(control<QLabel>("Label2")->text(), QStringLiteral("Version 1.1.0"));
    QCOMPARE(m_window->size(), QSize(600, 413));
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
    QVERIFY(!(m_window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(m_window->windowFlags() & Qt::WindowMinimizeButtonHint);
    const QRect screen = m_window->screen()->availableGeometry();
    // Centred by the program itself (there may be no window manager); frames may differ by a few
    // pixels from what was known before the window was first shown.
    const QPoint offset = m_window->frameGeometry().center() - screen.center();
    QVERIFY2(offset.manhattanLength() <= 6,
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    QCOMPARE(control<QLabel>("Label3")->text(), QString());
}

void TestHauptfenster::keyboardOrderAndAccessibleNames() {
    startWindow();
    QCOMPARE(control<QLineEdit>("Edit1")->accessibleName(), QStringLiteral("Baureihe"));
    QCOMPARE(control<QLineEdit>("Edit2")->accessibleName(), QStringLiteral("Ordnungsnummer"));
    QCOMPARE(control<QListView>("ListBox1")->accessibleName(),
             QStringLiteral("Komplett berechnete Loknummern:"));

    const QStringList expected{"Edit2",   "ButtonRECH", "Button1", "ListBox1", "Button2",
                               "Button3", "Button5",    "Button4", "Edit1"};
    QStringList order;
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(order, expected);
}

void TestHauptfenster::enterCalculates_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::newRow("Enter in Edit2") << QStringLiteral("Edit2") << int(Qt::Key_Return);
    QTest::newRow("Enter in Edit1") << QStringLiteral("Edit1") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter in Edit2") << QStringLiteral("Edit2") << int(Qt::Key_Enter);
    QTest::newRow("Enter on the button") << QStringLiteral("ButtonRECH") << int(Qt::Key_Return);
}

// Enter runs the form's one action, from wherever the caret is.
void TestHauptfenster::enterCalculates() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    startWindow();
    control<QLineEdit>("Edit1")->setFocus();
    typeInto("Edit1", QStringLiteral("103"));
    typeInto("Edit2", QStringLiteral("245"));
    auto *target = control<QWidget>(focus.toLatin1().constData());
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(historyBytes(), QByteArray("103 245-7\r\n"));
    QCOMPARE(control<QLabel>("Label3")->text(), QStringLiteral("103 245-7"));
    QCOMPARE(countPanel(), QStringLiteral("1 gespeicherte Loknummer"));
    QVERIFY(m_modal->boxes.isEmpty());
}

// The red field explains the last number: the working, and its EVN where its class has a usual
// type (1xx: electric locomotives), none where the type is not clear (4xx).
void TestHauptfenster::redFieldTooltipShowsWorking() {
    startWindow();
    calculate(QStringLiteral("103"), QStringLiteral("245"));
    const QString tip = QTextDocumentFragment::fromHtml(control<QLabel>("Label3")->toolTip())
                            .toPlainText()
                            .simplified();
    QVERIFY2(tip.contains(QStringLiteral("Quersumme 1 0 3 4 4 1")), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("Summe 13, bis 20: Kontrollziffer 7")), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("EVN (Typ 91, Elektrolokomotive, wie für diese Baureihen "
                                         "üblich): 91 80 6103 245-7")),
             qPrintable(tip));
    QCOMPARE(control<QFrame>("Shape1")->toolTip(), control<QLabel>("Label3")->toolTip());
    calculate(QStringLiteral("403"), QStringLiteral("001"));
    QVERIFY(!control<QLabel>("Label3")->toolTip().contains(QLatin1String("EVN")));
}

void TestHauptfenster::pastedCharacterIsNeverSplit_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("Edit1") << QStringLiteral("Edit1");
    QTest::newRow("Edit2") << QStringLiteral("Edit2");
}

// Three characters of two UTF-16 units each ("𝟏𝟎𝟑", mathematical digits) pasted into a field of
// three: the field keeps whole characters only, and is not taken as complete.
void TestHauptfenster::pastedCharacterIsNeverSplit() {
    QFETCH(QString, field);
    startWindow();
    auto *edit = control<QLineEdit>(field.toLatin1().constData());
    edit->setFocus();
    const QString pasted = QString::fromUtf8("\xf0\x9d\x9f\x8f\xf0\x9d\x9f\x8e\xf0\x9d\x9f\x91");
    QCOMPARE(pasted.size(), 6);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keySequence(edit, QKeySequence::Paste);
    QCOMPARE(edit->text(), pasted.left(2));
    QVERIFY(!edit->text().back().isSurrogate() || edit->text().back().isLowSurrogate());
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->palette().color(QPalette::Text),
             control<QLineEdit>(field == QLatin1String("Edit1") ? "Edit2" : "Edit1")
                 ->palette()
                 .color(QPalette::Text));
}

// For a screen reader: the result has a name of its own, its working as plain sentences (not the
// tooltip's markup), and a calculation announces the number without a move of the focus.
void TestHauptfenster::screenReaderHearsTheResult() {
    startWindow();
    const auto nameOf = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    QCOMPARE(nameOf(control<QLabel>("Label3")), QStringLiteral("Ergebnis"));
    QCOMPARE(nameOf(control<QWidget>("Shape1")), QStringLiteral("Ergebnis"));

    // A changed accessible name is announced to assistive technology (QWidget sends the event;
    // the offscreen platform has no accessibility to receive it).
    calculate(QStringLiteral("103"), QStringLiteral("245"));
    QCOMPARE(nameOf(control<QLabel>("Label3")), QStringLiteral("Ergebnis: 103 245-7"));
    for (QWidget *result :
         {static_cast<QWidget *>(control<QLabel>("Label3")), control<QWidget>("Shape1")}) {
        const QString description =
            QAccessible::queryAccessibleInterface(result)->text(QAccessible::Description);
        QVERIFY2(description.startsWith(
                     QStringLiteral("Rechnung der Kontrollziffer: Ziffer: 1 0 3 2 4 5.")),
                 qPrintable(description));
        QVERIFY2(description.contains(QStringLiteral("Summe 13, bis 20: Kontrollziffer 7.")),
                 qPrintable(description));
        QVERIFY2(!description.contains(u'<'), qPrintable(description));
    }
}

void TestHauptfenster::resultToldOnceWithTheFieldFocused_data() {
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("Berechnen clicked") << false;
    QTest::newRow("Enter in Ordnungsnummer") << true;
}

// Screen readers speak the field the focus comes to, with its description: "Baureihe" tells the
// new number there once. Typing on, or leaving the field, makes it "Baureihe" again.
void TestHauptfenster::resultToldOnceWithTheFieldFocused() {
    QFETCH(bool, byEnter);
    startWindow();
    auto *edit1 = control<QLineEdit>("Edit1");
    const auto descriptionOf = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
    };
    QCOMPARE(descriptionOf(edit1), QString());
    typeInto("Edit1", QStringLiteral("103"));
    typeInto("Edit2", QStringLiteral("245"));
    if (byEnter)
        QTest::keyClick(control<QLineEdit>("Edit2"), Qt::Key_Return);
    else
        QTest::mouseClick(control<QPushButton>("ButtonRECH"), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), edit1);
    QCOMPARE(descriptionOf(edit1),
             QStringLiteral("Ergebnis: 103 245-7, gespeichert. 1 gespeicherte Loknummer."));
    QCOMPARE(QAccessible::queryAccessibleInterface(edit1)->text(QAccessible::Name),
             QStringLiteral("Baureihe"));
    typeInto("Edit1", QStringLiteral("2"));
    QCOMPARE(descriptionOf(edit1), QString());

    edit1->clear();
    typeInto("Edit1", QStringLiteral("218"));
    typeInto("Edit2", QStringLiteral("001"));
    QTest::keyClick(control<QLineEdit>("Edit2"), Qt::Key_Return);
    QCOMPARE(descriptionOf(edit1),
             QStringLiteral("Ergebnis: 218 001-6, gespeichert. 2 gespeicherte Loknummern."));
    control<QListView>("ListBox1")->setFocus();
    QCOMPARE(descriptionOf(edit1), QString());
}

namespace {

QList<QPair<QObject *, QAccessible::Event>> g_accessibleEvents;

void recordAccessibleEvent(QAccessibleEvent *event) {
    g_accessibleEvents.append({event->object(), event->type()});
}

} // namespace

// The clock's panel changes every second without telling assistive technology, which would read
// it out each time; asked, it reads as "Uhrzeit: " and the time.
void TestHauptfenster::clockIsReadNotAnnounced() {
    startWindow();
    auto *clock = control<QLabel>("StatusPanel2");
    QTRY_VERIFY(!clock->text().isEmpty());
    g_accessibleEvents.clear();
    QAccessible::installUpdateHandler(recordAccessibleEvent);
    const auto restore = qScopeGuard([] { QAccessible::installUpdateHandler(nullptr); });
    const QString before = clock->text();
    QTRY_VERIFY_WITH_TIMEOUT(clock->text() != before, 3000);
    QAccessible::installUpdateHandler(nullptr);
    for (const auto &[object, type] : g_accessibleEvents)
        QVERIFY2(object != clock || type != QAccessible::NameChanged,
                 "the clock's panel announced its new text");
    QCOMPARE(QAccessible::queryAccessibleInterface(clock)->text(QAccessible::Name),
             QStringLiteral("Uhrzeit: ") + clock->text());
}

// A field's right-click menu is drawn as the desktop's menus are, not in the field's large font:
// narrow beside the window.
void TestHauptfenster::fieldMenuInTheDesktopsMenuFont() {
    startWindow();
    for (const char *name : {"Edit1", "Edit2"}) {
        auto *field = control<QLineEdit>(name);
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                                field->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(field, &click);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = static_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(!menu->actions().isEmpty());
        QCOMPARE(QFontInfo(menu->font()).pixelSize(),
                 QFontInfo(QApplication::font(menu)).pixelSize());
        QCOMPARE(menu->font().family(), QApplication::font(menu).family());
        QVERIFY2(menu->sizeHint().width() < m_window->width() / 2,
                 qPrintable(QString::number(menu->sizeHint().width())));
        // Qt's own edit menu of the field.
        const std::unique_ptr<QMenu> standard(field->createStandardContextMenu());
        QStringList texts;
        QStringList standardTexts;
        for (const QAction *action : menu->actions())
            texts.append(action->text());
        for (const QAction *action : standard->actions())
            standardTexts.append(action->text());
        QCOMPARE(texts, standardTexts);
        menu->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
}

// The list's context menu by keyboard without a Menu key: Shift+F10 (the Menu key is Qt's own,
// sent by the platform).
void TestHauptfenster::shiftF10OpensTheListMenu_data() {
    QTest::addColumn<int>("row");
    QTest::newRow("at the first entry") << 0;
    QTest::newRow("at the second entry") << 1;
}

void TestHauptfenster::shiftF10OpensTheListMenu() {
    QFETCH(int, row);
    writeHistory("103 245-7\r\n218 001-6\r\n");
    startWindow();
    auto *list = control<QListView>("ListBox1");
    list->setFocus();
    list->setCurrentIndex(list->model()->index(row, 0));
    auto *menu = m_window->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
    QVERIFY(menu);
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(menu->isVisible());
    // Beside the current entry.
    const QRect entry = list->visualRect(list->currentIndex());
    QCOMPARE(menu->pos(), list->viewport()->mapToGlobal(entry.center()));
    menu->close();
}

QTEST_MAIN(TestHauptfenster)
#include "tst_hauptfenster.moc"
