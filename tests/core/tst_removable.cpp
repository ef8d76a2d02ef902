// The program on a USB stick: a real FAT file system, made with mkfs.vfat and mounted through
// FUSE with fusefat, which has neither hard links nor an exclusive rename. Exports are complete
// or absent there too, the history is rewritten and locked as anywhere else.
#include "errors.h"
#include "errortexts.h"
#include "filebytes.h"
#include "historyfile.h"
#include "numberlines.h"
#include "safewrite.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>

namespace {

bool run(const QString &program, const QStringList &arguments, QString *output = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    const bool ok =
        p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return ok;
}

bool isMounted(const QString &dir) {
    QFile mounts(QStringLiteral("/proc/mounts"));
    return mounts.open(QIODevice::ReadOnly) &&
           mounts.readAll().contains(QFile::encodeName(dir) + ' ');
}

} // namespace

class TestRemovable : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void exportIsCompleteOrRefused();
    void fullStickLeavesNoPartialExport();
    void historyIsRewrittenAndLocked();

private:
    // Skips the test with the reason; under CI, where the tools are installed, fails instead.
    void unavailable(const QString &reason);
    QString stick() const { return m_work.filePath(QStringLiteral("stick")); }

    QTemporaryDir m_work;
    bool m_mounted = false;
};

void TestRemovable::unavailable(const QString &reason) {
    if (qEnvironmentVariable("CI") == QLatin1String("true"))
        QFAIL(qPrintable(QStringLiteral("FAT file system unavailable under CI: ") + reason));
    QSKIP(qPrintable(reason));
}

void TestRemovable::initTestCase() {
    for (const char *tool : {"fusefat", "mkfs.vfat", "fusermount"})
        if (QStandardPaths::findExecutable(QLatin1String(tool),
                                           {QStringLiteral("/usr/bin"), QStringLiteral("/sbin"),
                                            QStringLiteral("/usr/sbin"), QStringLiteral("/bin")})
                .isEmpty())
            unavailable(QStringLiteral("%1 is not installed (./test.sh installs it)")
                            .arg(QLatin1String(tool)));
    if (!QFileInfo(QStringLiteral("/dev/fuse")).isWritable())
        unavailable(QStringLiteral("/dev/fuse cannot be used here"));

    // 8 MB, a FAT16 stick in small.
    const QString image = m_work.filePath(QStringLiteral("stick.img"));
    {
        QFile f(image);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(8 * 1024 * 1024));
    }
    QString output;
    const QString mkfs = QStandardPaths::findExecutable(
        QStringLiteral("mkfs.vfat"), {QStringLiteral("/sbin"), QStringLiteral("/usr/sbin")});
    QVERIFY2(run(mkfs, {image}, &output), qPrintable(output));
    QVERIFY(QDir(m_work.path()).mkdir(QStringLiteral("stick")));
    if (!run(QStringLiteral("fusefat"),
             {QStringLiteral("-o"), QStringLiteral("rw+"), image, stick()}, &output))
        unavailable(QStringLiteral("fusefat could not mount the image: ") + output);
    for (int i = 0; i < 100 && !isMounted(stick()); ++i)
        QThread::msleep(50);
    if (!isMounted(stick()))
        unavailable(QStringLiteral("the FAT image did not appear as mounted"));
    m_mounted = true;
}

void TestRemovable::cleanupTestCase() {
    if (m_mounted)
        QVERIFY(run(QStringLiteral("fusermount"), {QStringLiteral("-u"), stick()}));
}

void TestRemovable::init() {
    for (const QString &name : QDir(stick()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(QDir(stick()).filePath(name));
}

// Without hard links and an exclusive rename, the export is still written under a temporary name
// and then renamed; an existing file is refused and left as it was.
void TestRemovable::exportIsCompleteOrRefused() {
    const QString target = QDir(stick()).filePath(QStringLiteral("Liste.txt"));
    const QByteArray content = support::numberLines(1000, 7);
    QCOMPARE(writeNewFile(target, content), NewFileMethod::CheckThenRename);
    QCOMPARE(support::readBytes(target), content);
    QVERIFY_THROWS_EXCEPTION(FileExistsError, writeNewFile(target, "103 245-7\r\n"));
    QCOMPARE(support::readBytes(target), content);
    QTRY_COMPARE(QDir(stick()).entryList(QDir::Files | QDir::Hidden), QStringList{"Liste.txt"});
}

// A stick that fills up while the export is written: a clear error, and the chosen name never
// holds a partial file.
void TestRemovable::fullStickLeavesNoPartialExport() {
    const QString target = QDir(stick()).filePath(QStringLiteral("Liste.txt"));
    const QByteArray content = support::numberLines(1000000, 7); // 11 MB on an 8 MB stick
    QString message;
    try {
        writeNewFile(target, content);
    } catch (const FileError &e) {
        message = e.message();
    }
    // fusefat reports a full stick as "Operation not permitted", the kernel's FAT as "No space
    // left on device"; either way the message names the file.
    QVERIFY2(message.startsWith(fileMessage(FileAction::Write, target, QString())),
             qPrintable(message));
    // FUSE closes a file after close() has returned; a file removed before that shows as a
    // hidden ".fuse_hidden…" until then.
    QTRY_COMPARE(QDir(stick()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The history on the stick: an append, the rewrite by rename over the old file, the lock.
void TestRemovable::historyIsRewrittenAndLocked() {
    const QString path = QDir(stick()).filePath(QStringLiteral("Statistik.log"));
    support::writeBytes(path, "218 001-6\r\n");
    const HistoryFile history(path);
    {
        const auto lock = history.lock();
        QVERIFY(lock);
        QVERIFY_THROWS_EXCEPTION(FileError, history.lock(200));
        history.AppendToHistory(QStringLiteral("103 245-7"));
        HistoryList target;
        history.ReloadHistory(target, true);
        QCOMPARE(target.size(), 2);
    }
    QCOMPARE(support::readBytes(path), QByteArray("103 245-7\r\n218 001-6\r\n"));
    QTRY_COMPARE(QDir(stick()).entryList(QDir::Files | QDir::Hidden), QStringList{"Statistik.log"});
}

QTEST_GUILESS_MAIN(TestRemovable)
#include "tst_removable.moc"
