// The about window: its texts, its showing from the main window, and how it closes.
#include "aboutfenster.h"
#include "controls.h"
#include "hauptfenster.h"
#include "modalrecorder.h"
#include "openedurls.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using support::control;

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
};

void TestAboutfenster::windowLayout() {
    TForm2 about;
    QCOMPARE(about.windowTitle(), QStringLiteral("Über"));
    QCOMPARE(about.size(), QSize(309, 286));
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QCOMPARE(about.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(!(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(control<QLabel>(&about, "Label5")->text(), QStringLiteral("Version 0.0.0"));

    // The picture at its own size from the control's corner, its bottom rows cut off.
    auto *image = control<QLabel>(&about, "Image1");
    QCOMPARE(image->pixmap().size(), QSize(128, 128));
    QCOMPARE(image->geometry(), QRect(28, 24, 146, 112));
    QVERIFY(!image->hasScaledContents());

    // The licence line fits the window and covers no other control.
    auto *licence = control<QLabel>(&about, "Label7");
    QVERIFY(about.rect().contains(licence->geometry()));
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
    TForm2 about(&main);
    main.setAboutWindow(&about);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    QString shownVersion;
    bool wasModal = false;
    modal.otherDialog = [&](QDialog *dialog) {
        QTimer::singleShot(0, dialog, [&, dialog] {
            shownVersion = control<QLabel>(dialog, "Label5")->text();
            wasModal = QApplication::activeModalWidget() == dialog;
            QTest::mouseClick(control<QPushButton>(dialog, "Button1"), Qt::LeftButton);
        });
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
    const QStringList expected{QLatin1String(TForm2::kProjectPage),
                               QUrl::fromLocalFile(TForm2::licensePath()).toString()};
    TForm2 about;
    about.show();
    QVERIFY(QTest::qWaitForWindowActive(&about));
    QCOMPARE(QApplication::focusWidget(), control<QPushButton>(&about, "Button1"));
    for (const char *link : {"Label6", "Label7"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control<QLabel>(&about, link));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QCOMPARE(opened.urls, expected);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), control<QLabel>(&about, "Label6"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(opened.urls.size(), 3);

    for (const char *link : {"Label6", "Label7"}) {
        auto *label = control<QLabel>(&about, link);
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    }
    QCOMPARE(opened.urls.mid(3), expected);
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
    QCOMPARE(opened.urls, (QStringList{QLatin1String(TForm2::kProjectPage),
                                       QUrl::fromLocalFile(TForm2::licensePath()).toString()}));
}

QTEST_MAIN(TestAboutfenster)
#include "tst_aboutfenster.moc"
