// The about window: its texts, its showing from the main window, and how it closes.
#include "aboutfenster.h"
#include "controls.h"
#include "hauptfenster.h"
#include "modalrecorder.h"
#include "openedurls.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using support::control;

// Builds a real TForm2 in each test and drives it with synthetic clicks, keys and accessibility
// actions, then reads back its labels, the focus, the opened addresses or the drawn pixels.
// Controls are looked up by object name, so renaming one in the form breaks these tests. Qt Test
// runs the private slots in order and calls a slot once per row of the slot named like it with
// _data. Tests that block in exec queue their closing click beforehand, and the palette test
// restores the application-wide palette for whatever runs after it.
class TestAboutfenster : public QObject {
    Q_OBJECT

private slots:
    void windowLayout();
    void versionOnEveryShowing();
    void okAndCloseBothClose_data();
    void okAndCloseBothClose();
    void shownModallyFromMainWindow();
    void linksByMouseAndKeyboard();
    void linksAreLinksToAssistiveTechnology();
    void pictureWholeUnderTheTitle_data();
    void pictureWholeUnderTheTitle();
};

void TestAboutfenster::windowLayout() {
    TForm2 about;
    QCOMPARE(about.windowTitle(), QStringLiteral("Über"));
    QCOMPARE(about.size(), QSize(309, 286));
    QCOMPARE(about.minimumSize(), about.maximumSize());
    // The window types share bits, so the masked value is compared whole: testing for the Tool
    // bits alone would not tell the types apart.
    QCOMPARE(about.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(!(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // The window has not been shown yet, so the label still has its design text;
    // versionOnEveryShowing checks that a showing replaces it.
    QCOMPARE(control<QLabel>(&about, "Label5")->text(), QStringLiteral("Version 0.0.0"));

    // The whole picture from the control's corner, as large as the control lets it be.
    auto *image = control<QLabel>(&about, "Image1");
    // The picture is square, so the control's height of 112 limits it and 34 of the 146 pixels of
    // width stay free. The device-independent size keeps the numbers the same on a scaled display.
    QCOMPARE(image->pixmap().deviceIndependentSize().toSize(), QSize(112, 112));
    QCOMPARE(image->geometry(), QRect(28, 24, 146, 112));
    // Scaled contents would stretch the square picture to the control's 146 by 112.
    QVERIFY(!image->hasScaledContents());

    // The licence line fits the window and covers no other control.
    auto *licence = control<QLabel>(&about, "Label7");
    QVERIFY(about.rect().contains(licence->geometry()));
    // Only direct children have their geometry in the same coordinates as the licence line, so
    // only they can be compared with it.
    for (QWidget *other : about.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (other != licence)
            QVERIFY2(!other->geometry().intersects(licence->geometry()),
                     qPrintable(other->objectName()));
    for (const char *link : {"Label6", "Label7"})
        QCOMPARE(control<QLabel>(&about, link)->cursor().shape(), Qt::PointingHandCursor);
}

void TestAboutfenster::versionOnEveryShowing() {
    TForm2 about;
    for (int showing = 0; showing < 2; ++showing) {
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(control<QLabel>(&about, "Label5")->text(), QStringLiteral("Version 1.1.0"));
        about.hide();
        // Puts the design text back, so that the second pass succeeds only if showing the window
        // sets the version again, not just the first time.
        control<QLabel>(&about, "Label5")->setText(QStringLiteral("Version 0.0.0"));
    }
}

void TestAboutfenster::okAndCloseBothClose_data() {
    QTest::addColumn<bool>("byOk");
    QTest::newRow("OK button") << true;
    QTest::newRow("title bar's close") << false;
}

void TestAboutfenster::okAndCloseBothClose() {
    QFETCH(bool, byOk);
    TForm2 about;
    // exec blocks until the dialog closes, so the closing step is queued first and runs inside
    // exec's own event loop.
    QTimer::singleShot(0, &about, [&] {
        if (byOk)
            QTest::mouseClick(control<QPushButton>(&about, "Button1"), Qt::LeftButton);
        else
            about.close();
    });
    about.exec();
    QVERIFY(!about.isVisible());
}

void TestAboutfenster::shownModallyFromMainWindow() {
    QTemporaryDir dir;
    ModalRecorder modal;
    TForm1 main{HistoryFile(dir.filePath(QStringLiteral("Statistik.log")))};
    // Declared after main, its parent, so that it is destroyed first and leaves main's list of
    // children; in the other order main would delete an object on the stack.
    TForm2 about(&main);
    main.setAboutWindow(&about);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    // These start values fail the checks below if the click never brings up a dialog.
    QString shownVersion;
    bool wasModal = false;
    modal.otherDialog = [&](QDialog *dialog) {
        QTimer::singleShot(0, dialog, [&, dialog] {
            shownVersion = control<QLabel>(dialog, "Label5")->text();
            wasModal = QApplication::activeModalWidget() == dialog;
            QTest::mouseClick(control<QPushButton>(dialog, "Button1"), Qt::LeftButton);
        });
        // The hook runs the dialog itself; the timer queued above fires within this call, reads
        // the label and closes the dialog.
        return dialog->exec();
    };
    QTest::mouseClick(control<QPushButton>(&main, "Button1"), Qt::LeftButton);
    QCOMPARE(shownVersion, QStringLiteral("Version 1.1.0"));
    QVERIFY(wasModal);
    QVERIFY(!about.isVisible());
}

// Both links open their address when clicked, and when reached with Tab and opened with Enter.
void TestAboutfenster::linksByMouseAndKeyboard() {
    const support::OpenedUrls opened;
    // In the order of the links, Label6 then Label7, which is also the order in which Tab reaches
    // them.
    const QStringList expected{QLatin1String(TForm2::kProjectPage),
                               QUrl::fromLocalFile(TForm2::licensePath()).toString()};
    TForm2 about;
    about.show();
    // Active, not merely exposed: without an active window there is no focus widget to send keys
    // to.
    QVERIFY(QTest::qWaitForWindowActive(&about));
    QCOMPARE(QApplication::focusWidget(), control<QPushButton>(&about, "Button1"));
    for (const char *link : {"Label6", "Label7"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control<QLabel>(&about, link));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QCOMPARE(opened.urls, expected);
    // Backwards from Label7 to Label6, whose address is then the third one opened.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), control<QLabel>(&about, "Label6"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(opened.urls.size(), 3);

    for (const char *link : {"Label6", "Label7"}) {
        auto *label = control<QLabel>(&about, link);
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    }
    // Entries 0 to 2 came from the keyboard, so the two mouse clicks are entries 3 and 4.
    QCOMPARE(opened.urls.mid(3), expected);
    // Enter on a link must not also press the dialog's OK button, which would have closed the
    // window.
    QVERIFY(about.isVisible());
}

// A screen reader knows both links as links, by their captions, and opens them with their press
// action, as Enter does.
void TestAboutfenster::linksAreLinksToAssistiveTechnology() {
    const support::OpenedUrls opened;
    TForm2 about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    for (const auto &[link, caption] : {std::pair{"Label6", "Projektseite auf GitHub"},
                                        {"Label7", "Lizenz: LICENSE.txt (MIT)"}}) {
        QAccessibleInterface *accessible =
            QAccessible::queryAccessibleInterface(control<QLabel>(&about, link));
        // A failed check returns from the test, so the null pointer is not used below.
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Link);
        QCOMPARE(accessible->text(QAccessible::Name), QString::fromUtf8(caption));
        QVERIFY(accessible->state().linked && accessible->state().focusable);
        QAccessibleActionInterface *actions = accessible->actionInterface();
        QVERIFY(actions);
        QVERIFY2(actions->actionNames().contains(QAccessibleActionInterface::pressAction()),
                 qPrintable(actions->actionNames().join(u'|')));
        actions->doAction(QAccessibleActionInterface::pressAction());
    }
    // The extra parentheses keep the commas within the braces from splitting the macro's
    // arguments.
    QCOMPARE(opened.urls, (QStringList{QLatin1String(TForm2::kProjectPage),
                                       QUrl::fromLocalFile(TForm2::licensePath()).toString()}));
}

void TestAboutfenster::pictureWholeUnderTheTitle_data() {
    QTest::addColumn<QColor>("window");
    QTest::newRow("light palette") << QColor(0xef, 0xef, 0xef);
    QTest::newRow("dark palette") << QColor(0x22, 0x20, 0x20);
}

// As drawn: the title over the picture, none of its letters hidden by the pantograph; the picture
// whole, its bottom edge in the box; around it the window's own colour, and the white stripe
// across the locomotive white on any palette.
void TestAboutfenster::pictureWholeUnderTheTitle() {
    QFETCH(QColor, window);
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, window);
    // The lightness is 239 for the light row and 33 for the dark one, giving black and white text.
    palette.setColor(QPalette::WindowText, window.lightness() < 128 ? Qt::white : Qt::black);
    QApplication::setPalette(palette);
    // A guard, because a failing check leaves the function early and the palette belongs to the
    // whole application.
    const auto restore =
        qScopeGuard([] { QApplication::setPalette(QApplication::style()->standardPalette()); });
    TForm2 about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QImage shot = about.grab().toImage();
    auto *image = control<QLabel>(&about, "Image1");
    auto *title = control<QLabel>(&about, "Label1");
    const double side = image->pixmap().deviceIndependentSize().width();
    const qreal ratio = shot.devicePixelRatio();
    // A point of the 128-pixel design of the picture, as drawn in the window.
    const auto at = [&](double x, double y) {
        // With a side of 112, design point (64, 79.5) lies at (56, 69.56) in the picture and at
        // (84, 93.56) in the window, which is pixel (84, 93) at ratio 1.
        const QPointF p = QPointF(image->pos()) + QPointF(x, y) * side / 128.0;
        return shot.pixelColor(int(p.x() * ratio), int(p.y() * ratio));
    };
    // The light window colour has lightness 239, so a stripe that merely let the window show
    // through would fail here.
    QVERIFY2(at(64, 79.5).lightness() > 240, qPrintable(at(64, 79.5).name()));
    QVERIFY2(at(64, 125.5).lightness() < 60, qPrintable(at(64, 125.5).name()));
    QVERIFY2(at(4, 120) == window, qPrintable(at(4, 120).name()));

    // The pantograph's place: the title's colour is drawn there.
    const QColor ink = title->palette().color(QPalette::WindowText);
    int titlePixels = 0;
    // Half steps are less than a pixel at ratio 1 (0.5 * 112 / 128 = 0.44), so no pixel is skipped
    // but some count twice; only zero or more than zero means anything.
    for (double y = 2; y < 15; y += 0.5)
        for (double x = 58; x < 70; x += 0.5) {
            const QColor pixel = at(x, y);
            // Adds 1 when the three channel differences sum to less than 24. With white ink, a
            // pixel of 250 in each channel differs by 15 and counts; one of 245 differs by 30 and
            // does not.
            titlePixels += std::abs(pixel.red() - ink.red()) +
                               std::abs(pixel.green() - ink.green()) +
                               std::abs(pixel.blue() - ink.blue()) <
                           24;
        }
    QVERIFY2(titlePixels > 0, "the title is hidden under the picture");
}

QTEST_MAIN(TestAboutfenster)
#include "tst_aboutfenster.moc"
