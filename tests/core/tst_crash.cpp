// A process killed (SIGKILL) at random moments while it rewrites a full history or exports a
// list: afterwards every file is complete, with exactly its old or its new content, and what the
// killed process held or left behind is cleared by the next copy.
#include "errors.h"
#include "historyfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

class TestCrash : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void killDuringRewrite();
    void killDuringExport();
    void staleLockOfKilledCopy();

private:
    // Starts the helper and kills it a random time (up to maxMs) after it is ready.
    void startAndKill(const QStringList &arguments, int maxMs);
    QString helper() const {
        return QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral("lok_crashhelper"));
    }
    QByteArray content(const char *which) {
        QProcess p;
        p.start(helper(), {QStringLiteral("content"), QLatin1String(which)});
        p.waitForFinished(60000);
        return p.readAllStandardOutput();
    }

    QByteArray m_first;
    QByteArray m_second;
    QRandomGenerator m_random{20261222};
};

void TestCrash::initTestCase() {
    m_first = content("first");
    m_second = content("second");
    QCOMPARE(m_first.size(), 11000000);
    QCOMPARE(m_second.size(), 11000000);
}

void TestCrash::startAndKill(const QStringList &arguments, int maxMs) {
    QProcess process;
    process.start(helper(), arguments);
    QVERIFY(process.waitForStarted(10000));
    QVERIFY(process.waitForReadyRead(60000));
    QCOMPARE(process.readLine().trimmed(), QByteArray("ready"));
    QThread::msleep(m_random.bounded(maxMs));
    process.kill();
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
}

void TestCrash::killDuringRewrite() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Statistik.log"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(m_first);
    }
    int old = 0;
    int renewed = 0;
    for (int kill = 0; kill < 200; ++kill) {
        startAndKill({QStringLiteral("rewrite"), path}, 250);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray now = f.readAll();
        if (now == m_first)
            ++old;
        else if (now == m_second)
            ++renewed;
        else
            QFAIL(qPrintable(QStringLiteral("kill %1 left a file of %2 bytes that is neither")
                                 .arg(kill)
                                 .arg(now.size())));
    }
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    const int leftovers = int(files.size()) - 1;
    if (leftovers > 0)
        qInfo("left behind: %s", qPrintable(files.join(u' ')));
    qInfo("200 kills during rewrites: %d times the first content, %d times the second; %d "
          "temporary files left",
          old, renewed, leftovers);
    QVERIFY(old > 0 && renewed > 0);
    // The next calculation's lock clears them.
    QVERIFY(HistoryFile(path).lock());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Statistik.log"});
}

void TestCrash::killDuringExport() {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    int complete = 0;
    int leftovers = 0;
    for (int kill = 0; kill < 200; ++kill) {
        startAndKill({QStringLiteral("export"), dir.path()}, 250);
        // What each copy left is judged and removed before the next starts: the 200 copies
        // write hundreds of complete exports of 11 MB, which kept to the end would fill
        // gigabytes.
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
            const QString path = folder.filePath(name);
            if (name.startsWith(u'.')) {
                ++leftovers;
            } else {
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadOnly));
                QVERIFY2(f.readAll() == m_first,
                         qPrintable(name + QStringLiteral(" is incomplete")));
                ++complete;
            }
            QVERIFY(QFile::remove(path));
        }
    }
    qInfo("200 kills during exports: %d complete export files, no incomplete one; %d hidden "
          "temporary files left",
          complete, leftovers);
    QVERIFY(complete > 0);
}

// A copy killed while it holds the lock leaves the lock file behind; a copy still running keeps
// the history to itself, a killed one does not hold up the next calculation.
void TestCrash::staleLockOfKilledCopy() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Statistik.log"));
    QProcess holder;
    holder.start(helper(), {QStringLiteral("lock"), path});
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("ready"));
    QVERIFY_THROWS_EXCEPTION(FileError, HistoryFile(path).lock(300));

    holder.kill();
    QVERIFY(holder.waitForFinished(10000));
    QVERIFY(QFileInfo::exists(path + QStringLiteral(".lock")));
    QElapsedTimer taken;
    taken.start();
    const auto lock = HistoryFile(path).lock();
    QVERIFY(lock);
    qInfo("the lock of the killed copy was taken over after %lld ms", taken.elapsed());
}

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
