// Both windows at the desktop fonts users have: every text whole, nothing overlapping but what the
// design lays over each other, the status panels wide enough in every locale.
#include "aboutfenster.h"
#include "controls.h"
#include "hauptfenster.h"
#include "modalrecorder.h"
#include "numberlines.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <cmath>
#include <memory>

using support::control;

namespace {

// What a control shows of its text, as drawn, next to the room the control gives it; measured
// here apart from the program's own layout code.
QString cutText(const QWidget *control) {
    const QRect shown =
        (control->geometry() & control->parentWidget()->rect()).translated(-control->pos());
    const QFontMetrics metrics(control->font());
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        const QString text = label->textFormat() == Qt::RichText
                                 ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                 : label->text();
        if (text.isEmpty())
            return {};
        const QRect room = label->contentsRect() & shown;
        QRect needed(0, 0, metrics.horizontalAdvance(text), metrics.height());
        if (label->wordWrap())
            needed = metrics.boundingRect(QRect(0, 0, room.width(), 2000),
                                          int(label->alignment()) | Qt::TextWordWrap, text);
        if (needed.width() > room.width() || needed.height() > room.height())
            return QStringLiteral("%1 needs %2×%3, has %4×%5")
                .arg(text)
                .arg(needed.width())
                .arg(needed.height())
                .arg(room.width())
                .arg(room.height());
    } else if (const auto *button = qobject_cast<const QPushButton *>(control)) {
        // The style draws the label inside the button's contents rectangle, clipped to it.
        QStyleOptionButton option;
        option.initFrom(button);
        option.rect = shown;
        option.text = button->text();
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int needed = metrics.horizontalAdvance(button->text());
        if (needed > room.width() || metrics.height() > room.height())
            return QStringLiteral("%1 needs %2, has %3")
                .arg(button->text())
                .arg(needed)
                .arg(room.width());
    } else if (const auto *group = qobject_cast<const QGroupBox *>(control)) {
        if (metrics.horizontalAdvance(group->title()) > group->width() - 16)
            return group->title();
    }
    return {};
}

// Every text of the window's controls that is cut, and every two controls that overlap but
// for the pair the design lays over each other.
QStringList faultsOf(const QWidget *window, const QStringList &overlapByDesign) {
    QStringList faults;
    QList<const QWidget *> controls;
    for (const QWidget *w : window->findChildren<QWidget *>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")) &&
            !w->isHidden() && w->window() == window)
            controls.append(w);
    for (const QWidget *c : controls)
        if (const QString cut = cutText(c); !cut.isEmpty())
            faults.append(c->objectName() + QStringLiteral(": ") + cut);
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QWidget *a = controls[i];
            const QWidget *b = controls[j];
            const QStringList pair{a->objectName(), b->objectName()};
            if (a->parentWidget() == b->parentWidget() && a->geometry().intersects(b->geometry()) &&
                !(overlapByDesign.contains(pair[0]) && overlapByDesign.contains(pair[1])))
                faults.append(pair.join(QStringLiteral(" overlaps ")));
        }
    return faults;
}

} // namespace

// The window's size the desktop's font calls for.
enum class Size { Design, Larger, Any };
Q_DECLARE_METATYPE(Size)

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void textsWholeAtEveryFont_data();
    void textsWholeAtEveryFont();
    void textsWholeWithEveryFontSet_data();
    void textsWholeWithEveryFontSet();
    void windowsFitTheScreen();
    void undoOfClearWhole_data() { textsWholeAtEveryFont_data(); }
    void undoOfClearWhole();
    void resultInsideItsField_data();
    void resultInsideItsField();
    void statusPanelsInEveryLocale_data();
    void statusPanelsInEveryLocale();

private:
    QFont m_desktopFont;
};

void TestLayout::initTestCase() {
    QApplication::setApplicationName(QStringLiteral("Loknumerator"));
    m_desktopFont = QApplication::font();
}

void TestLayout::cleanup() {
    QApplication::setFont(m_desktopFont);
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
}

void TestLayout::textsWholeAtEveryFont_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::addColumn<Size>("size");
    QTest::newRow("DejaVu Sans 9, the machine's default")
        << QStringLiteral("DejaVu Sans") << 9 << Size::Design;
    QTest::newRow("DejaVu Sans 11") << QStringLiteral("DejaVu Sans") << 11 << Size::Larger;
    QTest::newRow("DejaVu Sans 14") << QStringLiteral("DejaVu Sans") << 14 << Size::Larger;
    // Narrower than DejaVu Sans: the design's room may do.
    QTest::newRow("Liberation Sans 10") << QStringLiteral("Liberation Sans") << 10 << Size::Any;
}

// Both windows as a user first sees them: the main window after one calculation, and the about
// window. Its faults go to faults.
struct Windows {
    QTemporaryDir dir;
    ModalRecorder modal;
    std::unique_ptr<TForm1> main;
    std::unique_ptr<TForm2> about;
    QStringList faults;

    void open() {
        QFile history(dir.filePath(QStringLiteral("Statistik.log")));
        QVERIFY(history.open(QIODevice::WriteOnly));
        history.write("103 245-7\r\n218 001-6\r\n");
        history.close();
        main = std::make_unique<TForm1>(HistoryFile(history.fileName()));
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        control<QLineEdit>(main.get(), "Edit1")->setText(QStringLiteral("999"));
        control<QLineEdit>(main.get(), "Edit2")->setText(QStringLiteral("999"));
        QTest::mouseClick(control<QPushButton>(main.get(), "ButtonRECH"), Qt::LeftButton);
        QTRY_VERIFY(!control<QLabel>(main.get(), "StatusPanel2")->text().isEmpty());
        QVERIFY2(modal.boxes.isEmpty(), qPrintable(modal.texts().join(u'|')));
        faults = faultsOf(main.get(), {QStringLiteral("Label3"), QStringLiteral("Shape1")});
        about = std::make_unique<TForm2>();
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about.get()));
        faults += faultsOf(about.get(), {QStringLiteral("Image1"), QStringLiteral("Label1")});
        // Fixed size.
        QCOMPARE(main->minimumSize(), main->maximumSize());
        QCOMPARE(about->minimumSize(), about->maximumSize());
    }

    // Each window inside its screen's available area, title bar and all.
    QStringList offScreen() const {
        QStringList out;
        for (const QWidget *w : {static_cast<const QWidget *>(main.get()),
                                 static_cast<const QWidget *>(about.get())}) {
            const QRect area = w->screen()->availableGeometry();
            if (!area.contains(w->frameGeometry()))
                out.append(QStringLiteral("%1 at %2,%3 %4×%5 on %6×%7")
                               .arg(w->objectName())
                               .arg(w->frameGeometry().x())
                               .arg(w->frameGeometry().y())
                               .arg(w->frameGeometry().width())
                               .arg(w->frameGeometry().height())
                               .arg(area.width())
                               .arg(area.height()));
        }
        return out;
    }
};

// Run once more with QT_SCALE_FACTOR=2 (its own CTest entry): the same faults must not appear.
void TestLayout::textsWholeAtEveryFont() {
    QFETCH(QString, family);
    QFETCH(int, points);
    QFETCH(Size, size);
    QVERIFY2(QFontDatabase::families().contains(family), qPrintable(family));
    QApplication::setFont(QFont(family, points));
    Windows windows;
    windows.open();
    QVERIFY2(windows.faults.isEmpty(), qPrintable(windows.faults.join(QStringLiteral("\n"))));
    const TForm1 &main = *windows.main;
    const TForm2 &about = *windows.about;
    // At the design's size where the desktop font is the one it was made for.
    if (size == Size::Design) {
        QCOMPARE(main.size(), QSize(600, 413));
        QCOMPARE(about.size(), QSize(309, 286));
    } else if (size == Size::Larger) {
        QVERIFY(main.width() > 600 && about.width() > 309);
        // One factor for the whole window.
        QVERIFY(std::abs(main.height() - 413.0 * main.width() / 600) <= 1);
    }
}

// The machine's fonts replaced by one font set (its own CTest entries, each with a fontconfig
// file of its own: DejaVu alone, Liberation alone, Noto Sans as KDE and Fedora have it), at the
// desktop's size and at 150 %: every text whole, by the window's factor or by a smaller size of
// the text, and each window on the screen. With DejaVu at its size, the design's own size.
void TestLayout::textsWholeWithEveryFontSet_data() {
    QTest::addColumn<double>("scale");
    QTest::newRow("the desktop's size") << 1.0;
    QTest::newRow("150 %") << 1.5;
}

void TestLayout::textsWholeWithEveryFontSet() {
    QFETCH(double, scale);
    const QString set = qEnvironmentVariable("LOK_FONT_SET");
    if (set.isEmpty())
        QSKIP("run by its CTest entries, each with a font set of its own");
    const QString family = set == QLatin1String("noto")         ? QStringLiteral("Noto Sans")
                           : set == QLatin1String("liberation") ? QStringLiteral("Liberation Sans")
                                                                : QStringLiteral("DejaVu Sans");
    const QString resolved = QFontInfo(QApplication::font()).family();
    if (resolved != family) {
        const QString why = QStringLiteral("the desktop font is %1, not %2 (./test.sh makes the "
                                           "font sets in build-fonts/)")
                                .arg(resolved, family);
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL(qPrintable(why));
        QSKIP(qPrintable(why));
    }
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * scale);
    QApplication::setFont(font);
    Windows windows;
    windows.open();
    QVERIFY2(windows.faults.isEmpty(), qPrintable(windows.faults.join(QStringLiteral("\n"))));
    QVERIFY2(windows.offScreen().isEmpty(), qPrintable(windows.offScreen().join(u'\n')));
    if (set == QLatin1String("dejavu") && scale == 1.0) {
        QCOMPARE(windows.main->size(), QSize(600, 413));
        QCOMPARE(windows.about->size(), QSize(309, 286));
    }
}

// The count panel's widest text, after "Leeren" and its undo, whole beside the user's name at
// every font; with the longest name a Windows account has, in a CTest entry of its own.
void TestLayout::undoOfClearWhole() {
    QFETCH(QString, family);
    QFETCH(int, points);
    QVERIFY2(QFontDatabase::families().contains(family), qPrintable(family));
    QApplication::setFont(QFont(family, points));
    QTemporaryDir dir;
    QFile history(dir.filePath(QStringLiteral("Statistik.log")));
    QVERIFY(history.open(QIODevice::WriteOnly));
    history.write(support::numberLines(15, 1000));
    history.close();
    ModalRecorder modal;
    TForm1 main{HistoryFile(history.fileName())};
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTest::mouseClick(control<QPushButton>(&main, "Button3"), Qt::LeftButton);
    control<QAction>(&main, "MenuItem6")->trigger();
    QVERIFY2(modal.boxes.isEmpty(), qPrintable(modal.texts().join(u'|')));
    QCOMPARE(control<QLabel>(&main, "StatusPanel3")->text(),
             QStringLiteral("Leeren rückgängig: 15 gespeicherte Loknummern"));
    const QStringList faults =
        faultsOf(&main, {QStringLiteral("Label3"), QStringLiteral("Shape1")});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
}

// On any screen, a small one too (its own CTest entry: 1280 × 720 at 192 dpi), each window is
// inside the screen's available area with its title bar, smaller where it would not fit, and
// its texts whole.
void TestLayout::windowsFitTheScreen() {
    Windows windows;
    windows.open();
    QVERIFY2(windows.offScreen().isEmpty(), qPrintable(windows.offScreen().join(u'\n')));
    QVERIFY2(windows.faults.isEmpty(), qPrintable(windows.faults.join(QStringLiteral("\n"))));
}

// Every result lies inside the red field, whatever the font set (the CTest entries of the font
// sets and of QT_SCALE_FACTOR=2 run it too): the result's white ink, as drawn, against the field
// inside its black border.
void TestLayout::resultInsideItsField_data() {
    QTest::addColumn<QString>("baureihe");
    QTest::addColumn<QString>("ordnungsnummer");
    QTest::newRow("150 015-6") << QStringLiteral("150") << QStringLiteral("015");
    QTest::newRow("000 000-0") << QStringLiteral("000") << QStringLiteral("000");
    QTest::newRow("444 444-?") << QStringLiteral("444") << QStringLiteral("444");
    QTest::newRow("888 888-?") << QStringLiteral("888") << QStringLiteral("888");
    QTest::newRow("999 999-6") << QStringLiteral("999") << QStringLiteral("999");
}

void TestLayout::resultInsideItsField() {
    QFETCH(QString, baureihe);
    QFETCH(QString, ordnungsnummer);
    QTemporaryDir dir;
    ModalRecorder modal;
    TForm1 main{HistoryFile(dir.filePath(QStringLiteral("Statistik.log")))};
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    control<QLineEdit>(&main, "Edit1")->setText(baureihe);
    control<QLineEdit>(&main, "Edit2")->setText(ordnungsnummer);
    QTest::mouseClick(control<QPushButton>(&main, "ButtonRECH"), Qt::LeftButton);
    QVERIFY2(modal.boxes.isEmpty(), qPrintable(modal.texts().join(u'|')));
    auto *result = control<QLabel>(&main, "Label3");
    const auto *field = control<QWidget>(&main, "Shape1");
    QVERIFY(!result->text().isEmpty());

    // The label alone, drawn on a transparent image in the screen's resolution: its ink.
    const qreal ratio = main.devicePixelRatioF();
    QImage ink(result->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    ink.setDevicePixelRatio(ratio);
    ink.fill(Qt::transparent);
    result->render(&ink, {}, {}, QWidget::DrawChildren);
    QRect inked;
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
            if (qAlpha(ink.pixel(x, y)) > 0)
                inked |= QRect(x, y, 1, 1);
    QVERIFY(!inked.isEmpty());
    // In the parent's coordinates, in pixels of the screen.
    const QRectF inkInParent(QPointF(result->pos()) + QPointF(inked.topLeft()) / ratio,
                             QSizeF(inked.size()) / ratio);
    const QRectF inside = QRectF(field->geometry()).adjusted(1, 1, -1, -1);
    QVERIFY2(inside.contains(inkInParent),
             qPrintable(QStringLiteral("%1 (%2) inked at %3,%4 %5×%6, the field inside its border "
                                       "at %7,%8 %9×%10")
                            .arg(result->text(), result->font().family())
                            .arg(inkInParent.x())
                            .arg(inkInParent.y())
                            .arg(inkInParent.width())
                            .arg(inkInParent.height())
                            .arg(inside.x())
                            .arg(inside.y())
                            .arg(inside.width())
                            .arg(inside.height())));
}

void TestLayout::statusPanelsInEveryLocale_data() {
    QTest::addColumn<QString>("locale");
    for (const char *name : {"de_DE", "en_US", "fr_FR", "C"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// The whole date and time are visible whatever the locale's formats; the count keeps its place.
void TestLayout::statusPanelsInEveryLocale() {
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    QTemporaryDir dir;
    ModalRecorder modal;
    TForm1 main{HistoryFile(dir.filePath(QStringLiteral("Statistik.log")))};
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    control<QTimer>(&main, "Timer1")->setInterval(10);
    QTRY_VERIFY(!control<QLabel>(&main, "StatusPanel2")->text().isEmpty());
    const QLocale shown;
    QCOMPARE(control<QLabel>(&main, "StatusPanel1")->text(),
             shown.toString(QDate::currentDate(), QLocale::ShortFormat));
    const QStringList faults =
        faultsOf(&main, {QStringLiteral("Label3"), QStringLiteral("Shape1")});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    QVERIFY(control<QLabel>(&main, "StatusPanel3")->width() >= 100);
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
