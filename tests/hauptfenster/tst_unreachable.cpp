// A list in a folder that goes away while the window runs: a share whose connection is lost, a
// share unmounted, a folder moved. The box names the folder and says that it cannot be reached,
// the numbers typed meanwhile are kept in the user's own data folder, nothing is written where
// the list was, and once the list can be reached again the next calculation stores them, with
// a line in the status bar.
#include "keptnumbers.h"
#include "mainwindowtest.h"
#include "share.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TestUnreachable : public MainWindowTest {
    Q_OBJECT

private slots:
    void init() { setUpFixture(); }
    void cleanup() { tearDownFixture(); }

    void folderMovedAway();
    void shareLostUnmountedAndBack();
    void shareUnmountedUnderTheList();
    void keptNumbersAreStoredAtTheNextStart();

private:
    void calculate(const QString &baureihe, const QString &ordnungsnummer) {
        control<QLineEdit>("Edit1")->setText(baureihe);
        control<QLineEdit>("Edit2")->setText(ordnungsnummer);
        QTest::mouseClick(control<QPushButton>("ButtonRECH"), Qt::LeftButton);
    }
    QString countText() const { return control<QLabel>("StatusPanel3")->text(); }
    // The last box said that the folder cannot be reached and kept the number.
    void expectKept(const QString &loknummer) {
        QVERIFY(!m_modal->boxes.isEmpty());
        const QString text = m_modal->boxes.last().text;
        QVERIFY2(text.contains(QStringLiteral("ist nicht erreichbar")), qPrintable(text));
        QVERIFY2(
            text.contains(QStringLiteral("Die Loknummer %1 ist nicht gespeichert, aber in "
                                         "\"%2\" aufbewahrt")
                              .arg(loknummer, QDir::toNativeSeparators(KeptNumbers::inUserData()))),
            qPrintable(text));
    }
};

// The list's folder renamed away between two calculations, and back again.
void TestUnreachable::folderMovedAway() {
    const QString folder = m_dir->filePath(QStringLiteral("Verein"));
    QVERIFY(QDir().mkdir(folder));
    m_path = folder + QStringLiteral("/Statistik.log");
    writeHistory("218 001-6\r\n");
    startWindow();
    calculate(QStringLiteral("103"), QStringLiteral("245"));
    QCOMPARE(m_modal->boxes.size(), 0);

    const QString away = m_dir->filePath(QStringLiteral("Verein (verschoben)"));
    QVERIFY(QDir().rename(folder, away));
    calculate(QStringLiteral("642"), QStringLiteral("582"));
    QCOMPARE(m_modal->boxes.size(), 1);
    expectKept(QStringLiteral("642 582-1"));
    QVERIFY2(m_modal->boxes.last().text.contains(reason::folderGone(folder)),
             qPrintable(m_modal->boxes.last().text));
    // The next number does not push the first out.
    calculate(QStringLiteral("110"), QStringLiteral("001"));
    QCOMPARE(m_modal->boxes.size(), 2);
    expectKept(QStringLiteral("110 001-5"));
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(bytesOf(away + QStringLiteral("/Statistik.log")),
             QByteArray("103 245-7\r\n218 001-6\r\n"));

    QVERIFY(QDir().rename(away, folder));
    calculate(QStringLiteral("120"), QStringLiteral("001"));
    QCOMPARE(m_modal->boxes.size(), 2);
    QCOMPARE(historyBytes(),
             QByteArray("103 245-7\r\n110 001-5\r\n120 001-3\r\n218 001-6\r\n642 582-1\r\n"));
    QCOMPARE(countText(), QStringLiteral("2 nachgetragen: 5 gespeicherte Loknummern"));
    QVERIFY(KeptNumbers().of(m_path).isEmpty());
    QVERIFY(!QFileInfo::exists(KeptNumbers::inUserData()));
}

// The program's folder holds a link into a share (a member's portable copy). The share's
// connection is lost (its server killed), then the share is unmounted, leaving an empty mount
// point, then it is mounted again.
void TestUnreachable::shareLostUnmountedAndBack() {
    const QString server = m_dir->filePath(QStringLiteral("Server"));
    QVERIFY(QDir().mkdir(server));
    QVERIFY(QFile(server + QStringLiteral("/Statistik.log")).open(QIODevice::WriteOnly));
    const QString mount = m_dir->filePath(QStringLiteral("Verein"));
    support::Share share;
    if (const QString why = share.mount(server, {mount}); !why.isEmpty())
        LOK_SHARE_UNAVAILABLE(why);
    QVERIFY(QFile::link(mount + QStringLiteral("/Statistik.log"), m_path));
    startWindow();
    calculate(QStringLiteral("103"), QStringLiteral("245"));
    QCOMPARE(m_modal->boxes.size(), 0);

    share.killLast();
    calculate(QStringLiteral("642"), QStringLiteral("582"));
    QCOMPARE(m_modal->boxes.size(), 1);
    expectKept(QStringLiteral("642 582-1"));
    QVERIFY2(m_modal->boxes.last().text.contains(
                 QStringLiteral("Der Ordner \"%1\" ist nicht erreichbar (").arg(mount)),
             qPrintable(m_modal->boxes.last().text));

    support::Share::unmount(mount);
    QVERIFY(!support::Share::isMounted(mount));
    calculate(QStringLiteral("110"), QStringLiteral("001"));
    QCOMPARE(m_modal->boxes.size(), 2);
    expectKept(QStringLiteral("110 001-5"));
    QVERIFY2(m_modal->boxes.last().text.contains(reason::listGoneFrom(mount)),
             qPrintable(m_modal->boxes.last().text));
    // Nothing in the empty mount point.
    QCOMPARE(QDir(mount).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());

    if (const QString why = share.mount(server, {mount}); !why.isEmpty())
        QFAIL(qPrintable(why));
    calculate(QStringLiteral("120"), QStringLiteral("001"));
    QCOMPARE(m_modal->boxes.size(), 2);
    QCOMPARE(bytesOf(server + QStringLiteral("/Statistik.log")),
             QByteArray("103 245-7\r\n110 001-5\r\n120 001-3\r\n642 582-1\r\n"));
    QCOMPARE(countText(), QStringLiteral("2 nachgetragen: 4 gespeicherte Loknummern"));
    QVERIFY(!QFileInfo::exists(KeptNumbers::inUserData()));
}

// The list lies in the share's own folder (a copy of the program on the share, say): unmounted,
// the share leaves an empty folder of the local disk at the same place. No list is begun there,
// which the share would hide once it is back; the numbers wait.
void TestUnreachable::shareUnmountedUnderTheList() {
    const QString server = m_dir->filePath(QStringLiteral("Server"));
    QVERIFY(QDir().mkdir(server));
    const QString mount = m_dir->filePath(QStringLiteral("Verein"));
    m_path = mount + QStringLiteral("/Statistik.log");
    support::Share share;
    if (const QString why = share.mount(server, {mount}); !why.isEmpty())
        LOK_SHARE_UNAVAILABLE(why);
    writeHistory("218 001-6\r\n");
    startWindow();
    calculate(QStringLiteral("103"), QStringLiteral("245"));
    QCOMPARE(m_modal->boxes.size(), 0);

    support::Share::unmount(mount);
    QVERIFY(!support::Share::isMounted(mount));
    calculate(QStringLiteral("642"), QStringLiteral("582"));
    QCOMPARE(m_modal->boxes.size(), 1);
    expectKept(QStringLiteral("642 582-1"));
    QVERIFY2(m_modal->boxes.last().text.contains(reason::listGoneFrom(mount)),
             qPrintable(m_modal->boxes.last().text));
    QCOMPARE(QDir(mount).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());

    if (const QString why = share.mount(server, {mount}); !why.isEmpty())
        QFAIL(qPrintable(why));
    calculate(QStringLiteral("110"), QStringLiteral("001"));
    QCOMPARE(m_modal->boxes.size(), 1);
    QCOMPARE(bytesOf(server + QStringLiteral("/Statistik.log")),
             QByteArray("103 245-7\r\n110 001-5\r\n218 001-6\r\n642 582-1\r\n"));
    QCOMPARE(countText(), QStringLiteral("1 nachgetragen: 4 gespeicherte Loknummern"));
}

// A number kept when the window was closed is stored when the window next starts on a list it
// can reach, and only into its own list.
void TestUnreachable::keptNumbersAreStoredAtTheNextStart() {
    writeHistory("218 001-6\r\n");
    const QString other = m_dir->filePath(QStringLiteral("Andere Liste.log"));
    KeptNumbers().keep(m_path, {QStringLiteral("642 582-1")});
    KeptNumbers().keep(other, {QStringLiteral("110 001-5")});
    startWindow();
    QTRY_COMPARE(historyBytes(), QByteArray("218 001-6\r\n642 582-1\r\n"));
    QCOMPARE(m_modal->boxes.size(), 0);
    QCOMPARE(countText(), QStringLiteral("1 nachgetragen: 2 gespeicherte Loknummern"));
    QVERIFY(KeptNumbers().of(m_path).isEmpty());
    QCOMPARE(KeptNumbers().of(other), QStringList{"110 001-5"});
}

QTEST_MAIN(TestUnreachable)
#include "tst_unreachable.moc"
