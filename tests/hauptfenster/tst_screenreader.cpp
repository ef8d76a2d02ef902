// What assistive technology is told of the main window: the window and its panels by their roles,
// the list's entry as the focus moves along it, the short news of what an action did, and which
// field a warning is about. What a real screen reader speaks of it is tests/x11/orca.sh's test.
#include "mainwindowtest.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

namespace {

// The texts of the window's notifications to assistive technology: the last one told.
QString lastAnnounced(QWidget *window) {
    for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(child);
        if (iface && iface->role() == QAccessible::Notification) {
            // Shown for the moment it is told, it is none of the window's controls.
            if (child->isVisible())
                return QStringLiteral("<visible>");
            return iface->text(QAccessible::Name);
        }
    }
    return QString();
}

// What happens to a field, in turn: "focus" when it gains the focus, "text" when its text changes.
class FieldSteps : public QObject {
public:
    explicit FieldSteps(QLineEdit *field) {
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, [this] { steps << QStringLiteral("text"); });
    }
    QStringList steps;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::FocusIn)
            steps << QStringLiteral("focus");
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestScreenReader : public MainWindowTest {
    Q_OBJECT

private slots:
    void init() { setUpFixture(); }
    void cleanup() { tearDownFixture(); }

    void windowAndPanelsByTheirRoles();
    void listTellsTheEntryTheFocusMovesTo();
    void actionsAreAnnounced_data();
    void actionsAreAnnounced();
    void resultAndCountWithTheFieldFocused();
    void warningNamesTheField_data();
    void warningNamesTheField();

private:
    static QAccessibleInterface *of(QObject *object) {
        return QAccessible::queryAccessibleInterface(object);
    }
};

// A screen reader finds the window's title and status bar in a frame, and loses the focus in a
// control that lies in another frame: the window is one, its panels are not.
void TestScreenReader::windowAndPanelsByTheirRoles() {
    startWindow();
    QAccessibleInterface *window = of(m_window.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Loknumerator 1.1.0"));
    for (const char *frame : {"Panel1", "Shape1"})
        QCOMPARE(of(control<QFrame>(frame))->role(), QAccessible::Grouping);
    QCOMPARE(of(control<QFrame>("Shape1"))->text(QAccessible::Name), QStringLiteral("Ergebnis"));
    QAccessibleInterface *bar = of(control<QStatusBar>("StatusBar1"));
    QCOMPARE(bar->role(), QAccessible::StatusBar);
    QCOMPARE(bar->parent()->object(), m_window.get());
    // The Info button is a button in its panel, in the window.
    QAccessibleInterface *info = of(control<QPushButton>("Button1"));
    QCOMPARE(info->role(), QAccessible::Button);
    QCOMPARE(info->parent()->object(), control<QFrame>("Panel1"));
    QCOMPARE(info->parent()->parent()->object(), m_window.get());
}

// Each entry the focus moves to is named as the list's focused child, by its place among the
// list's children, whose text is the entry: far down a long list as at its top.
void TestScreenReader::listTellsTheEntryTheFocusMovesTo() {
    QByteArray history;
    for (int i = 0; i < 1000; ++i)
        history += QStringLiteral("%1 %2-0\r\n")
                       .arg(100 + i / 10, 3, 10, QLatin1Char('0'))
                       .arg(i % 10, 3, 10, QLatin1Char('0'))
                       .toLatin1();
    writeHistory(history);
    startWindow();
    auto *list = control<QListView>("ListBox1");
    list->setFocus();
    QAccessibleInterface *listed = of(list);
    QCOMPARE(listed->childCount(), 1000);
    const QList<std::pair<Qt::Key, int>> moves{
        {Qt::Key_Home, 0}, {Qt::Key_Down, 1}, {Qt::Key_End, 999}, {Qt::Key_Up, 998}};
    for (const auto &[key, row] : moves) {
        QTest::keyClick(list, key);
        QCOMPARE(list->currentIndex().row(), row);
        // The entry a screen reader is told of, and its place ("999 von 1000").
        QAccessibleInterface *entry = listed->child(row);
        QVERIFY(entry);
        QCOMPARE(entry->text(QAccessible::Name), list->model()->index(row, 0).data().toString());
        QCOMPARE(listed->indexOfChild(entry), row);
        QVERIFY(entry->state().focused);
    }
}

void TestScreenReader::actionsAreAnnounced_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("announced");
    QTest::newRow("Leeren") << "Leeren"
                            << "Liste geleert. Rückgängig mit Strg+Z.";
    QTest::newRow("Leeren and Ctrl+Z") << "undo"
                                       << "Leeren rückgängig: 2 gespeicherte Loknummern";
    QTest::newRow("Shift+F10 on the list") << "menu"
                                           << "Kontextmenü";
}

// What shows only in the window (the count, an open menu) is told as a notification.
void TestScreenReader::actionsAreAnnounced() {
    QFETCH(QString, action);
    QFETCH(QString, announced);
    writeHistory("103 245-7\r\n218 001-6\r\n");
    startWindow();
    QCOMPARE(lastAnnounced(m_window.get()), QString());
    if (action == QLatin1String("menu")) {
        auto *list = control<QListView>("ListBox1");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
        auto *menu = m_window->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
    } else {
        auto *leeren = control<QPushButton>("Button3");
        leeren->setFocus();
        QTest::keyClick(leeren, Qt::Key_Space);
        if (action == QLatin1String("undo"))
            QTest::keyClick(leeren, Qt::Key_Z, Qt::ControlModifier);
    }
    QCOMPARE(lastAnnounced(m_window.get()), announced);
}

// The result is told with the field the focus comes back to, with the count it brought the list
// to; the focus comes there before the field is emptied, so that a screen reader takes it as a
// move of the focus.
void TestScreenReader::resultAndCountWithTheFieldFocused() {
    writeHistory("218 001-6\r\n");
    startWindow();
    auto *edit1 = control<QLineEdit>("Edit1");
    auto *button = control<QPushButton>("ButtonRECH");
    QTest::keyClicks(edit1, QStringLiteral("103"));
    QTest::keyClicks(control<QLineEdit>("Edit2"), QStringLiteral("245"));
    button->setFocus();
    const FieldSteps steps(edit1);
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(of(edit1)->text(QAccessible::Description),
             QStringLiteral("Ergebnis: 103 245-7, gespeichert. 2 gespeicherte Loknummern."));
    QCOMPARE(steps.steps, (QStringList{QStringLiteral("focus"), QStringLiteral("text")}));
}

void TestScreenReader::warningNamesTheField_data() {
    QTest::addColumn<QString>("edit1");
    QTest::addColumn<QString>("edit2");
    QTest::addColumn<QString>("detail");
    QTest::newRow("empty Baureihe") << ""
                                    << "245"
                                    << "Die Baureihe ist leer.";
    QTest::newRow("empty Ordnungsnummer") << "103"
                                          << ""
                                          << "Die Ordnungsnummer ist leer.";
    QTest::newRow("letters") << "103"
                             << "x1f"
                             << "Die Ordnungsnummer darf nur aus Ziffern bestehen.";
    QTest::newRow("sign, short") << "-5"
                                 << "245"
                                 << "Die Baureihe darf nur aus Ziffern bestehen.";
    QTest::newRow("fullwidth digit") << QString::fromUtf8("\xef\xbc\x91"
                                                          "23")
                                     << "245"
                                     << "Die Baureihe darf nur aus Ziffern bestehen.";
    QTest::newRow("one digit") << "7"
                               << "245"
                               << "Die Baureihe hat nur eine Ziffer.";
    QTest::newRow("two digits") << "103"
                                << "24"
                                << "Die Ordnungsnummer hat nur 2 Ziffern.";
}

// Below the warning's own text: which field, and what is wrong with it. Nothing is stored.
void TestScreenReader::warningNamesTheField() {
    QFETCH(QString, edit1);
    QFETCH(QString, edit2);
    QFETCH(QString, detail);
    startWindow();
    control<QLineEdit>("Edit1")->setText(edit1);
    control<QLineEdit>("Edit2")->setText(edit2);
    QTest::mouseClick(control<QPushButton>("ButtonRECH"), Qt::LeftButton);
    QCOMPARE(m_modal->boxes.size(), 1);
    QCOMPARE(m_modal->boxes.first().detail, detail);
    QCOMPARE(historyBytes(), QByteArray("<missing>"));
    QCOMPARE(control<QLineEdit>("Edit2")->text(), edit2);
}

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
