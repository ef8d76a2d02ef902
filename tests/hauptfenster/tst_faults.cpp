// What the user's list survives in the real window: write errors part-way, a folder that cannot
// be written, damaged histories at start, and thousands of calculations in a row.
#include "errortexts.h"
#include "filesizelimit.h"
#include "historylist.h"
#include "historyorder.h"
#include "mainwindowtest.h"
#include "numberlines.h"
#include "otheruserscreen.h"
#include "procstatus.h"
#include "programtexts.h"
#include "systemreason.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

class TestFaults : public MainWindowTest {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("Loknumerator")); }
    void init() { setUpFixture(); }
    void cleanup() { tearDownFixture(); }

    void rewriteFailsPartWay();
    void exportFailsPartWay();
    void folderCannotBeWritten();
    void historyTooLargeIsNotRead();
    void historyHeldByAnotherCopy_data();
    void historyHeldByAnotherCopy();
    void userNameUnknown();
    void damagedHistoryAtStart_data();
    void damagedHistoryAtStart();
    void tenThousandCalculations();

private:
    // Runs this test function again in a child process under the user id (as root only), and
    // passes when it passes there. That user may not enter the folders of this build (a clone in
    // a home that is private, as root's is): the child is a copy of this program, with the
    // screen description it is given, in a folder it can enter.
    static void runAsUser(int uid, const char *testFunction) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadOther |
                                                      QFile::ExeOther));
        const QString program =
            dir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        const std::optional<QString> screen = support::screenForOtherUsers(dir.path());
        QVERIFY(screen);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), *screen);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.setProcessEnvironment(environment);
        child.setWorkingDirectory(dir.path());
        child.start(QStringLiteral("setpriv"),
                    {QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(uid),
                     QStringLiteral("--clear-groups"), program, QLatin1String(testFunction)});
        QVERIFY2(child.waitForFinished(60000), "the run under another user id did not finish");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
    void calculate(const QString &baureihe, const QString &ordnungsnummer) {
        control<QLineEdit>("Edit1")->setText(baureihe);
        control<QLineEdit>("Edit2")->setText(ordnungsnummer);
        QTest::mouseClick(control<QPushButton>("ButtonRECH"), Qt::LeftButton);
    }
    // One error box, naming the file and the reason: a text of the program's own, or the
    // system's for an errno value.
    void expectOneErrorBox(const QString &path, const QString &reason) {
        QCOMPARE(m_modal->boxes.size(), 1);
        const QString text = m_modal->boxes.first().text;
        QCOMPARE(m_modal->boxes.first().icon, QMessageBox::Critical);
        QVERIFY2(text.contains(QDir::toNativeSeparators(path)), qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
        m_modal->boxes.clear();
    }
    void expectOneErrorBox(const QString &path, int errnum) {
        expectOneErrorBox(path, support::systemReason(errnum));
    }
};

void TestFaults::rewriteFailsPartWay() {
    const QByteArray before = support::numberLines(200000, 70);
    writeHistory(before);
    startWindow();
    {
        const support::FileSizeLimit limit(1024 * 1024);
        calculate(QStringLiteral("103"), QStringLiteral("245"));
    }
    expectOneErrorBox(m_path, EFBIG);
    QCOMPARE(historyBytes(), before);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Statistik.log"});
}

void TestFaults::exportFailsPartWay() {
    writeHistory(support::numberLines(200000, 70));
    startWindow();
    const QString target = m_dir->filePath(QStringLiteral("Export Ü.txt"));
    m_modal->fileNames = QStringList{target};
    {
        const support::FileSizeLimit limit(1024 * 1024);
        QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
    }
    expectOneErrorBox(target, EFBIG);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Statistik.log"});
}

// A history in a folder that, like the file itself, cannot be written. Run as root, the case runs
// again in a child process as the user nobody, for whom a folder without write permission really
// cannot be written.
void TestFaults::folderCannotBeWritten() {
    if (geteuid() == 0) {
        runAsUser(65534, "folderCannotBeWritten");
        return;
    }
    const QByteArray before("000 005-9\r\n218 001-6\r\n");
    writeHistory(before);
    startWindow();
    QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner));
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));

    // The box says that the number is not stored.
    calculate(QStringLiteral("103"), QStringLiteral("245"));
    QVERIFY(m_modal->boxes.value(0).text.contains(reason::notStored(QStringLiteral("103 245-7"))));
    expectOneErrorBox(m_path, EACCES);
    QCOMPARE(historyBytes(), before);
    QCOMPARE(control<QLabel>("StatusPanel3")->text(), QStringLiteral("2 gespeicherte Loknummern"));

    const QString target = m_dir->filePath(QStringLiteral("Liste.txt"));
    m_modal->fileNames = QStringList{target};
    QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
    expectOneErrorBox(target, EACCES);

    QTest::mouseClick(control<QPushButton>("Button3"), Qt::LeftButton);
    expectOneErrorBox(m_path, EACCES);
    QCOMPARE(historyBytes(), before);

    // The file can be written, the folder cannot: the number is appended, the rewrite fails, and
    // the count is that of the re-read list the window shows.
    QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner));
    calculate(QStringLiteral("999"), QStringLiteral("999"));
    QVERIFY(!m_modal->boxes.value(0).text.contains(reason::notStored(QStringLiteral("999 999-6"))));
    expectOneErrorBox(m_path, EACCES);
    QCOMPARE(historyBytes(), before + "999 999-6\r\n");
    QCOMPARE(control<QListView>("ListBox1")->model()->rowCount(), 3);
    QCOMPARE(control<QLabel>("StatusPanel3")->text(), QStringLiteral("3 gespeicherte Loknummern"));

    QVERIFY(QFile::setPermissions(m_dir->path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Statistik.log"});
}

// Another copy holds the history's lock for longer than the calculation waits: a clear error box,
// the file untouched, the fields kept for another try; once it is free, the same click stores.
// A history far larger than any list of numbers (a sparse file of 2 GB, which takes no disk):
// neither read at the start nor by a calculation, which says the number is not stored, and left
// as it is.
void TestFaults::historyTooLargeIsNotRead() {
    constexpr qint64 size = qint64(2) << 30;
    {
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("103 245-7\r\n");
        QVERIFY(f.resize(size));
    }
    const QString tooLarge = reason::historyTooLarge(size, HistoryFile::kMaxBytes);
    startWindow();
    expectOneErrorBox(m_path, tooLarge);
    QCOMPARE(control<QListView>("ListBox1")->model()->rowCount(), 0);

    calculate(QStringLiteral("218"), QStringLiteral("001"));
    QVERIFY(m_modal->boxes.value(0).text.contains(reason::notStored(QStringLiteral("218 001-6"))));
    expectOneErrorBox(m_path, tooLarge);
    QCOMPARE(QFileInfo(m_path).size(), size);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Statistik.log"});
}

void TestFaults::historyHeldByAnotherCopy_data() {
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a copy of the program")
        << QStringLiteral("loknumerator") << support::inUseText();
    QTest::newRow("another program")
        << QStringLiteral("lok_crashhelper") << reason::lockedByOther(0, {}).section(u'(', 0, 0);
}

// Another process holds the lock for longer than the program waits: the box says who, a copy of
// the program or another program (by the name of the executable that made the lock), nothing is
// written, and the fields keep the number for another try, which stores it once the lock is free.
void TestFaults::historyHeldByAnotherCopy() {
    QFETCH(QString, holder);
    QFETCH(QString, reason);
    const QByteArray before("218 001-6\r\n");
    writeHistory(before);
    startWindow();
    const QTemporaryDir programs;
    const QString program = programs.filePath(holder);
    QVERIFY(QFile::copy(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("lok_crashhelper")),
        program));
    QProcess holding;
    holding.start(program, {QStringLiteral("lock"), m_path});
    QVERIFY(holding.waitForReadyRead(10000));
    QCOMPARE(holding.readLine().trimmed(), QByteArray("ready"));

    calculate(QStringLiteral("103"), QStringLiteral("245"));
    QVERIFY(m_modal->boxes.value(0).text.contains(reason::notStored(QStringLiteral("103 245-7"))));
    expectOneErrorBox(m_path + QStringLiteral(".lock"), reason);
    QCOMPARE(historyBytes(), before);
    QCOMPARE(control<QLineEdit>("Edit1")->text(), QStringLiteral("103"));
    QCOMPARE(control<QLineEdit>("Edit2")->text(), QStringLiteral("245"));
    QCOMPARE(control<QLabel>("StatusPanel3")->text(), QStringLiteral("1 gespeicherte Loknummer"));

    holding.kill();
    QVERIFY(holding.waitForFinished(10000));
    QTest::mouseClick(control<QPushButton>("ButtonRECH"), Qt::LeftButton);
    QVERIFY2(m_modal->boxes.isEmpty(), qPrintable(m_modal->texts().join(u'\n')));
    QCOMPARE(historyBytes(), QByteArray("103 245-7\r\n218 001-6\r\n"));
}

// A user id without an account entry (containers, a broken directory service): the error box once
// per run, then "User: " with nothing after it, while date and time stay current. As root, the
// test runs again in a child process under such a user id.
void TestFaults::userNameUnknown() {
    if (geteuid() == 0) {
        runAsUser(54321, "userNameUnknown");
        return;
    }
    if (getpwuid(geteuid()))
        QSKIP("this user has an account entry; run the tests as root to try one without");
    startWindow();
    control<QTimer>("Timer1")->setInterval(10);
    QTRY_COMPARE(m_modal->boxes.size(), 1);
    QTest::qWait(200);
    QCOMPARE(m_modal->boxes.size(), 1);
    QVERIFY2(m_modal->boxes.first().text.contains(systemText::userHasNoAccount(54321)),
             qPrintable(m_modal->boxes.first().text));
    QCOMPARE(control<QLabel>("StatusPanel0")->text(), QStringLiteral("User: "));
    for (const char *panel : {"StatusPanel1", "StatusPanel2"}) {
        control<QLabel>(panel)->setText(QStringLiteral("alt"));
        QTRY_VERIFY(!control<QLabel>(panel)->text().isEmpty() &&
                    control<QLabel>(panel)->text() != QLatin1String("alt"));
    }
}

void TestFaults::damagedHistoryAtStart_data() {
    QTest::addColumn<QByteArray>("content");
    QRandomGenerator random(20261222);
    QByteArray noise(10 * 1024 * 1024, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("NUL bytes") << QByteArray(1024 * 1024, '\0');
    QTest::newRow("10 MB of random bytes") << noise;
    QTest::newRow("one 20 MB line without break") << QByteArray(20 * 1024 * 1024, 'x');
    QTest::newRow("mixed CR, LF and CR LF")
        << QByteArray("218 001-6\r000 005-9\nmeine Lok\r\n\r\nBR 103\r\r\n103 245-7");
}

// The window opens, and the next calculation keeps every line byte for byte (but for lines that
// are equal to another under the list's comparison, letter case and the like); only line
// breaks become CR LF.
void TestFaults::damagedHistoryAtStart() {
    QFETCH(QByteArray, content);
    writeHistory(content);
    startWindow();
    QVERIFY2(m_modal->boxes.isEmpty(), qPrintable(m_modal->texts().join(u'|')));
    calculate(QStringLiteral("123"), QStringLiteral("456"));
    QVERIFY2(m_modal->boxes.isEmpty(), qPrintable(m_modal->texts().join(u'|')));

    const QByteArray after = historyBytes();
    const HistoryList written = HistoryList::fromFileContent(after);
    QCOMPARE(written.toFileContent(), after);
    const QList<QByteArray> kept = written.entries();
    QVERIFY(kept.contains("123 456-6"));
    const QSet<QByteArray> keptSet(kept.cbegin(), kept.cend());
    // The kept lines are in the history's order, one of each entry, so an equal one is found by
    // binary search.
    QStringList keptTexts;
    for (qsizetype i = 0; i < written.size(); ++i)
        keptTexts.append(written.text(i));
    QVERIFY(std::adjacent_find(keptTexts.cbegin(), keptTexts.cend(),
                               [](const QString &a, const QString &b) {
                                   return !support::historyLess(a, b);
                               }) == keptTexts.cend());
    const HistoryList before = HistoryList::fromFileContent(content);
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (keptSet.contains(before.bytes(i).toByteArray()))
            continue;
        QVERIFY2(std::binary_search(keptTexts.cbegin(), keptTexts.cend(), before.text(i),
                                    support::historyLess),
                 before.bytes(i).toByteArray().toHex().left(80).constData());
    }
}

// In memory where the machine has it (/dev/shm): the run is about leaks and consistency, and
// ten thousand flushes to disk would only add waiting.
void TestFaults::tenThousandCalculations() {
    QTemporaryDir shm(QStringLiteral("/dev/shm/Loknumerator-XXXXXX"));
    if (shm.isValid())
        m_path = shm.filePath(QStringLiteral("Statistik.log"));
    startWindow();
    auto *list = control<QListView>("ListBox1");
    const auto fileMatchesList = [&] {
        QByteArray expected;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            expected += list->model()->index(r, 0).data().toString().toLatin1() + "\r\n";
        return historyBytes() == expected;
    };
    long afterHundred = 0;
    for (int i = 0; i < 10000; ++i) {
        // Spread over the number space, so that most land inside the list, not at its end.
        const int n = (i * 7919) % 1000000;
        calculate(QString::number(n / 1000).rightJustified(3, u'0'),
                  QString::number(n % 1000).rightJustified(3, u'0'));
        if (QFileInfo(m_path).size() != qint64(i + 1) * 11 || list->model()->rowCount() != i + 1)
            QFAIL(qPrintable(
                QStringLiteral("after calculation %1 the file or the list is off").arg(i)));
        if (i % 1000 == 999)
            QVERIFY2(fileMatchesList(), qPrintable(QString::number(i)));
        if (i == 99)
            afterHundred = support::procStatusKiB("VmRSS");
    }
    QVERIFY(m_modal->boxes.isEmpty());
    QVERIFY(fileMatchesList());
    const long atEnd = support::procStatusKiB("VmRSS");
    qInfo("resident size after 100 calculations %ld KiB, after 10,000 %ld KiB", afterHundred,
          atEnd);
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer keeps freed memory in quarantine, so the resident size means nothing here;
    // LeakSanitizer checks this run for leaks when the process ends.
#else
    QVERIFY2(atEnd - afterHundred < 4 * 1024,
             qPrintable(QStringLiteral("%1 KiB more").arg(atEnd - afterHundred)));
#endif
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
