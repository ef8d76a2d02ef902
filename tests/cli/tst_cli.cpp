// The command line loknummer as a user runs it: outputs and exit codes for each command, a batch
// from standard input with a line of bad bytes, files that cannot be read. The same table runs
// against the Windows build under Wine (LOKNUMMER_EXE and LOKNUMMER_RUNNER).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    QByteArray out;
    QByteArray err;
    int code = -1;
};

} // namespace

class TestCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void commands_data();
    void commands();
    void batchFromStandardInput();
    void historyFileAsItIs();
    void unreadableFiles();

private:
    Run run(const QStringList &arguments, const QByteArray &input = {});
    QString m_program;
    QString m_runner;
    QTemporaryDir m_dir;
};

Run TestCli::run(const QStringList &arguments, const QByteArray &input) {
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    if (m_runner.isEmpty())
        p.start(m_program, arguments);
    else
        p.start(m_runner, QStringList{m_program} + arguments);
    if (!p.waitForStarted(10000))
        return {};
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    // A Windows console ends its lines with CR LF.
    return {p.readAllStandardOutput().replace("\r\n", "\n"),
            p.readAllStandardError().replace("\r\n", "\n"),
            p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1};
}

void TestCli::initTestCase() {
    m_program = qEnvironmentVariable(
        "LOKNUMMER_EXE",
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("loknummer")));
    m_runner = qEnvironmentVariable("LOKNUMMER_RUNNER");
    const bool ci = qEnvironmentVariable("CI") == QLatin1String("true");
    for (const QString &needed : {m_program, m_runner}) {
        if (!needed.isEmpty() && !QFileInfo(needed).isExecutable() && !QFileInfo::exists(needed)) {
            const QString why =
                needed + QStringLiteral(" is missing (./test.sh builds and installs it)");
            if (ci)
                QFAIL(qPrintable(why));
            QSKIP(qPrintable(why));
        }
    }
    if (!m_runner.isEmpty())
        run({QStringLiteral("--version")}); // Wine's first start sets up its prefix
}

void TestCli::commands_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("two groups") << QStringList{"103", "245"} << QByteArray("103 245-7\n") << 0
                                << QByteArray();
    QTest::newRow("six digits") << QStringList{"103245"} << QByteArray("103 245-7\n") << 0
                                << QByteArray();
    QTest::newRow("groups with leading zeros")
        << QStringList{"000", "005"} << QByteArray("000 005-9\n") << 0 << QByteArray();
    QTest::newRow("groups too short") << QStringList{"10", "245"} << QByteArray() << 2
                                      << QByteArray("keine Baureihe und Ordnungsnummer");
    QTest::newRow("check right, wrong, none")
        << QStringList{"check", "103 245-7", "103 245-8", "10x 245-7", "103 245"}
        << QByteArray("103 245-7\tgültig\n103 245-8\tfalsch (richtig: 103 245-7)\n"
                      "10x 245-7\tkeine Loknummer: \"x\" an Stelle 3 ist keine Ziffer\n"
                      "103 245\tkeine Loknummer: die Kontrollziffer fehlt\n")
        << 1 << QByteArray("4 geprüft: 1 gültig, 1 falsch, 2 keine Loknummer");
    QTest::newRow("check all right, every form")
        << QStringList{"check",
                       "1032457",
                       "103.245-7",
                       QString::fromUtf8("103 245\u20137"),
                       "91 80 6103 245-7 D-DB",
                       "918061032457"}
        << QByteArray("103 245-7\tgültig\n103 245-7\tgültig\n103 245-7\tgültig\n"
                      "91 80 6103 245-7 D-DB\tgültig\n91 80 6103 245-7\tgültig\n")
        << 0 << QByteArray("5 geprüft: 5 gültig");
    QTest::newRow("EVN with the usual type")
        << QStringList{"evn", "103", "245-7"} << QByteArray("91 80 6103 245-7\n") << 0
        << QByteArray("Typ 91 (Elektrolokomotive) angenommen");
    QTest::newRow("EVN with a type") << QStringList{"evn", "103 245-7", "--type", "97"}
                                     << QByteArray("97 80 8103 245-7\n") << 0 << QByteArray();
    QTest::newRow("EVN of a diesel railcar")
        << QStringList{"evn", "642 582-1"} << QByteArray("95 80 0642 582-0\n") << 0
        << QByteArray("Typ 95 (Dieseltriebzug) angenommen");
    QTest::newRow("EVN back") << QStringList{"evn", "95 80 0642 582-0"} << QByteArray("642 582-1\n")
                              << 0 << QByteArray();
    QTest::newRow("EVN of groups alone")
        << QStringList{"evn", "218", "001"} << QByteArray("92 80 1218 001-6\n") << 0
        << QByteArray("Typ 92 (Diesellokomotive) angenommen");
    QTest::newRow("EVN type not clear") << QStringList{"evn", "403 001-1"} << QByteArray() << 2
                                        << QByteArray("bitte mit --type angeben");
    QTest::newRow("EVN of a wrong number")
        << QStringList{"evn", "103 245-8"} << QByteArray() << 1
        << QByteArray("103 245-8 ist falsch (richtig: 103 245-7)");
    QTest::newRow("EVN type out of range")
        << QStringList{"evn", "103 245-7", "--type", "42"} << QByteArray() << 2 << QByteArray("42");
    QTest::newRow("solve one digit")
        << QStringList{"solve", "103 2?5-7"} << QByteArray("103 245-7\n") << 0 << QByteArray();
    QTest::newRow("solve the check digit")
        << QStringList{"solve", "103 245-?"} << QByteArray("103 245-7\n") << 0 << QByteArray();
    QTest::newRow("solve two digits")
        << QStringList{"solve", "103 ??5-7"}
        << QByteArray(
               "103 085-7\n103 165-7\n103 245-7\n103 325-7\n103 405-7\n103 575-7\n103 655-7\n"
               "103 735-7\n103 815-7\n103 995-7\n")
        << 0 << QByteArray();
    QTest::newRow("solve a wrong pattern") << QStringList{"solve", "103 2x5-7"} << QByteArray() << 2
                                           << QByteArray("kein Muster einer Loknummer");
    QTest::newRow("explain") << QStringList{"explain", "103", "245"}
                             << QByteArray(
                                    "Ziffer       1   0   3   2   4   5\n"
                                    "Gewicht      1   2   1   2   1   2\n"
                                    "Produkt      1   0   3   4   4  10\n"
                                    "Quersumme    1   0   3   4   4   1\n"
                                    "Summe der Quersummen: 13\n"
                                    "bis zum nächsten Vielfachen von 10 (20): Kontrollziffer 7\n"
                                    "103 245-7\n")
                             << 0 << QByteArray();
    QTest::newRow("version") << QStringList{"--version"} << QByteArray("loknummer 1.1.0\n") << 0
                             << QByteArray();
    QTest::newRow("no arguments") << QStringList{} << QByteArray("Usage: loknummer") << 2
                                  << QByteArray();
    QTest::newRow("unknown option")
        << QStringList{"--frobnicate"} << QByteArray() << 2 << QByteArray("frobnicate");
}

void TestCli::commands() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, out);
    QFETCH(int, code);
    QFETCH(QByteArray, err);
    const Run r = run(arguments);
    QCOMPARE(r.code, code);
    if (arguments.isEmpty())
        QVERIFY2(r.out.contains(out), r.out.constData());
    else
        QCOMPARE(r.out, out);
    QVERIFY2(r.err.contains(err), r.err.constData());
    if (out.isEmpty() && code == 0)
        QVERIFY(r.err.isEmpty());
}

// A line of bytes that are not UTF-8 in the middle of a batch: reported, and the run goes on.
void TestCli::batchFromStandardInput() {
    const Run r = run({QStringLiteral("check"), QStringLiteral("-")},
                      "103 245-7\r\n\xff\xfe kaputt\r\n\r\n218 001-6\r\n110 001-4\n");
    QCOMPARE(r.out, QByteArray("103 245-7\tgültig\n"
                               "\\xFF\\xFE kaputt\tkeine Loknummer: \"\\xFF\" an Stelle 1 "
                               "ist keine Ziffer\n"
                               "218 001-6\tgültig\n"
                               "110 001-4\tfalsch (richtig: 110 001-5)\n"));
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("4 geprüft: 2 gültig, 1 falsch, 1 keine Loknummer"), r.err.constData());
}

// The program's own history, with its byte order mark, a blank and a hand-written line.
void TestCli::historyFileAsItIs() {
    QFile f(m_dir.filePath(QStringLiteral("Statistik.log")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\xef\xbb\xbf"
            "\r\n103 245-7\r\nBw B\xc3\xa4ren\r\n218 001-6");
    f.close();
    const Run r = run({QStringLiteral("check"), QStringLiteral("Statistik.log")});
    QCOMPARE(r.out,
             QByteArray("103 245-7\tgültig\n"
                        "Bw B\xc3\xa4ren\tkeine Loknummer: \"B\" an Stelle 1 ist keine Ziffer\n"
                        "218 001-6\tgültig\n"));
    QCOMPARE(r.code, 1);
}

// A folder, and a file that is not there: a clear message, exit code 2, the other items checked.
void TestCli::unreadableFiles() {
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("Ordner")));
    const Run r = run({QStringLiteral("check"), QStringLiteral("Ordner"),
                       QStringLiteral("fehlt.txt"), QStringLiteral("103 245-7")});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QByteArray("103 245-7\tgültig\n"));
    QVERIFY2(r.err.contains("Ordner kann nicht gelesen werden: ist ein Ordner"), r.err.constData());
    QVERIFY2(r.err.contains("fehlt.txt kann nicht gelesen werden"), r.err.constData());
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
