// loknummer merge: the copies that synchronisation programs leave beside a history taken into
// it as the window takes them in, the list written whole or not at all, under the lock the
// window takes too.
#include "conflictcopies.h"
#include "historyfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString loknummer() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("loknummer"));
}

struct Run {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

Run merge(const QStringList &files) {
    QProcess process;
    process.start(loknummer(), QStringList{QStringLiteral("merge")} + files);
    process.waitForFinished(30000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

QByteArray bytesOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray utf16(const QString &text) {
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return bytes;
}

} // namespace

class TestMerge : public QObject {
    Q_OBJECT

private slots:
    void mergedAsTheWindowMergesThem_data();
    void mergedAsTheWindowMergesThem();
    void lockOfAWindowIsWaitedFor();
    void lockOfAnEndedProcessIsTakenOver();
    void unreadableCopyChangesNothing();
};

void TestMerge::mergedAsTheWindowMergesThem_data() {
    QTest::addColumn<QByteArray>("history");
    QTest::addColumn<QList<QByteArray>>("copies");
    QTest::newRow("numbers") << QByteArray("103 245-7\r\n218 001-6\r\n")
                             << QList<QByteArray>{"642 582-1\r\n103 245-7\r\n",
                                                  "000 000-0\r\n999 999-6\r\n110 001-5\r\n"};
    QTest::newRow("lines written by hand")
        << QByteArray("218 001-6\r\nBw K\xc3\xb6ln\r\nabc\r\n")
        << QList<QByteArray>{
               "BW K\xc3\x96LN\r\n\xc3\x84rger\r\nZug\r\n\r\n103 Notiz\r\n"
               "Koln\r\nKoeln\r\nKopf\r\nStra\xc3\x9f"
               "e\r\nstrasse\r\n",
               "- Ende -\r\n(Dampf)\r\n_unten\r\n1032457\r\n103 245-7 Ludwigshafen\r\n"
               "103 245-7\r\n",
               "K\xc3\xb6ln\r\n\xc3\xa9t\xc3\xa9\r\nEte\r\n\xe2\x80\x93 Strich\r\n"
               "\xe2\x80\x9eZitat\xe2\x80\x9c\r\n#7\r\n$ 5\r\n@home\r\n"};
    QTest::newRow("UTF-16, Windows-1252, byte order mark")
        << QByteArray("\xEF\xBB\xBF"
                      "218 001-6\r\n")
        << QList<QByteArray>{utf16(QStringLiteral("103 245-7\r\nGroße Fahrt\r\n")),
                             "Bahnbetriebswerk M\xfcnchen\r\n642 582-1"};
}

// The list afterwards is byte for byte what the window makes of the same list and copies.
void TestMerge::mergedAsTheWindowMergesThem() {
    QFETCH(QByteArray, history);
    QFETCH(QList<QByteArray>, copies);
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString list = dir.filePath(QStringLiteral("Statistik.log"));
    write(list, history);
    QStringList names;
    QList<ConflictCopy> windowCopies;
    for (qsizetype i = 0; i < copies.size(); ++i) {
        names << dir.filePath(
            QStringLiteral("Statistik.sync-conflict-2027010%1-101500-ABC.log").arg(i + 1));
        write(names.last(), copies[i]);
        windowCopies.append({names.last(), copies[i].size(), {}});
    }
    const QByteArray expected =
        withCopiesTakenIn(HistoryFile(list).ReadHistory(), windowCopies).toFileContent();
    const qsizetype before = HistoryFile(list).ReadHistory().size();
    const qsizetype after = HistoryList::fromFileContent(expected).size();

    const Run run = merge(QStringList{list} + names);
    QVERIFY2(run.code == 0, run.err.constData());
    QCOMPARE(bytesOf(list), expected);
    QVERIFY2(run.out.contains(QStringLiteral("%1 Einträge übernommen; die Liste hat jetzt %2 "
                                             "Einträge")
                                  .arg(after - before)
                                  .arg(after)
                                  .toUtf8()),
             run.out.constData());
    // Each copy kept under the name the window gives a copy taken in, and nothing else left.
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QStringList kept{QStringLiteral("Statistik.log")};
    for (const QString &name : names)
        kept << QFileInfo(name).fileName() + QStringLiteral(".uebernommen");
    left.sort();
    kept.sort();
    QCOMPARE(left, kept);
}

// A window holds the list's lock: the merge waits for it, then gives up and changes nothing.
void TestMerge::lockOfAWindowIsWaitedFor() {
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString list = dir.filePath(QStringLiteral("Statistik.log"));
    const QString copy = dir.filePath(QStringLiteral("Statistik-LAPTOP.log"));
    write(list, "218 001-6\r\n");
    write(copy, "103 245-7\r\n");
    // The lock as a running window writes it: this process stands for the window.
    write(list + QStringLiteral(".lock"), QByteArray::number(QCoreApplication::applicationPid()) +
                                              "\nloknumerator\n" +
                                              QSysInfo::machineHostName().toUtf8() + "\n");
    const Run run = merge({list, copy});
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.contains("von einem Fenster des Programms benutzt") &&
                 run.err.contains("an der Liste ist nichts ge\xc3\xa4ndert"),
             run.err.constData());
    QCOMPARE(bytesOf(list), QByteArray("218 001-6\r\n"));
    QCOMPARE(bytesOf(copy), QByteArray("103 245-7\r\n"));
    QVERIFY(QFile::exists(list + QStringLiteral(".lock")));
}

// A lock left by a window that ended (killed, a crash) is taken over, as the window takes it over.
void TestMerge::lockOfAnEndedProcessIsTakenOver() {
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString list = dir.filePath(QStringLiteral("Statistik.log"));
    const QString copy = dir.filePath(QStringLiteral("Statistik-LAPTOP.log"));
    write(list, "218 001-6\r\n");
    write(copy, "103 245-7\r\n");
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    QVERIFY(ended > 0);
    QCOMPARE(::waitpid(ended, nullptr, 0), ended);
    write(list + QStringLiteral(".lock"), QByteArray::number(ended) + "\nloknumerator\n" +
                                              QSysInfo::machineHostName().toUtf8() + "\n");
    const Run run = merge({list, copy});
    QVERIFY2(run.code == 0, run.err.constData());
    QCOMPARE(bytesOf(list), QByteArray("103 245-7\r\n218 001-6\r\n"));
    QVERIFY(!QFile::exists(list + QStringLiteral(".lock")));
}

// A copy that cannot be read: the list and the other copies stay as they are.
void TestMerge::unreadableCopyChangesNothing() {
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString list = dir.filePath(QStringLiteral("Statistik.log"));
    const QString copy = dir.filePath(QStringLiteral("Statistik-LAPTOP.log"));
    write(list, "218 001-6\r\n");
    write(copy, "103 245-7\r\n");
    const QString missing = dir.filePath(QStringLiteral("Statistik-PC2.log"));
    const Run run = merge({list, copy, missing});
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.contains("Statistik-PC2.log kann nicht gelesen werden") &&
                 run.err.contains("an der Liste ist nichts ge\xc3\xa4ndert"),
             run.err.constData());
    QCOMPARE(bytesOf(list), QByteArray("218 001-6\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"Statistik-LAPTOP.log", "Statistik.log"}));
}

QTEST_GUILESS_MAIN(TestMerge)
#include "tst_merge.moc"
