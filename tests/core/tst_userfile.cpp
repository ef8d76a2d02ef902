// The history wherever it lives and whoever owns it: links, things that are no plain file,
// owners and read-only files, full disks, and lock files that are no lock.
#include "actingas.h"
#include "errors.h"
#include "errortexts.h"
#include "filebytes.h"
#include "filesizelimit.h"
#include "historyfile.h"
#include "programtexts.h"
#include "systemreason.h"
#include "userfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Everything in folder, hidden files included.
QStringList listing(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

struct stat statOf(const QString &path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

uid_t userId(const char *name) {
    const passwd *entry = ::getpwnam(name);
    return entry ? entry->pw_uid : uid_t(-1);
}

gid_t groupId(const char *name) {
    const group *entry = ::getgrnam(name);
    return entry ? entry->gr_gid : gid_t(-1);
}

// The error message of what fails, or nothing.
template <typename Operation> QString failureOf(const Operation &operation) {
    try {
        operation();
    } catch (const FileError &e) {
        return e.message();
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Replacement)

class TestUserFile : public QObject {
    Q_OBJECT

private slots:
    void init();

    void linkedFoldersShareOneLock();
    void noPlainFileIsLeftAlone_data();
    void noPlainFileIsLeftAlone();
    void sharedFileRule_data();
    void sharedFileRule();
    void ownerIsKeptOrRewriteRefused_data();
    void ownerIsKeptOrRewriteRefused();
    void fullDiskSaysSo_data();
    void fullDiskSaysSo();
    void readOnlyFileSystemSaysSo();
    void lockThatIsNoLock_data();
    void lockThatIsNoLock();
    void anotherUsersUnreadableLockIsNamed();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString at(const QString &name) const { return m_dir->filePath(name); }
};

void TestUserFile::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Two program folders whose Statistik.log links to one shared file: the lock, the clean-up of
// killed rewrites and the rewrite itself happen beside the shared file, so the copies exclude
// each other and the links stay links.
void TestUserFile::linkedFoldersShareOneLock() {
    for (const char *folder : {"shared", "SA", "SB"})
        QVERIFY(QDir(m_dir->path()).mkdir(QLatin1String(folder)));
    const QString shared = at(QStringLiteral("shared/Statistik.log"));
    support::writeBytes(shared, "218 001-6\r\n");
    support::writeBytes(at(QStringLiteral("shared/.Statistik.log.lok-Ab3dE9.tmp")), "103");
    for (const char *folder : {"SA", "SB"})
        QVERIFY(QFile::link(QStringLiteral("../shared/Statistik.log"),
                            at(QLatin1String(folder) + QStringLiteral("/Statistik.log"))));
    const HistoryFile a(at(QStringLiteral("SA/Statistik.log")));
    const HistoryFile b(at(QStringLiteral("SB/Statistik.log")));
    {
        const auto held = a.lock();
        QVERIFY(held);
        QVERIFY(QFileInfo::exists(shared + QStringLiteral(".lock")));
        QCOMPARE(listing(at(QStringLiteral("SA"))), QStringList{"Statistik.log"});
        QCOMPARE(listing(at(QStringLiteral("shared"))),
                 (QStringList{"Statistik.log", "Statistik.log.lock"}));
        const QString message = failureOf([&b] { return b.lock(100); });
        QVERIFY2(message.contains(support::inUseText()), qPrintable(message));
    }
    const auto held = b.lock();
    b.AppendToHistory(QStringLiteral("103 245-7"));
    HistoryList list;
    b.ReloadHistory(list, true);
    QCOMPARE(support::readBytes(shared), QByteArray("103 245-7\r\n218 001-6\r\n"));
    for (const char *folder : {"SA", "SB"}) {
        const QString link = at(QLatin1String(folder) + QStringLiteral("/Statistik.log"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(listing(at(QLatin1String(folder))), QStringList{"Statistik.log"});
    }
}

// A device, a FIFO or a folder under the history's name, directly or through a link, and a link
// whose target is missing: every operation says why, once, and nothing is created or replaced.
// A FIFO does not make the read wait for a writer.
void TestUserFile::noPlainFileIsLeftAlone_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    for (const char *kind : {"device", "link to a device", "FIFO", "link to a FIFO", "folder"})
        QTest::newRow(kind) << QString::fromLatin1(kind)
                            << (QByteArray(kind).endsWith("device") ? reason::isDevice()
                                : QByteArray(kind).endsWith("FIFO") ? reason::isFifo()
                                                                    : reason::isFolder());
    // Its folder is missing: named as one that cannot be reached (a share not mounted, say); the
    // reason, which names the folder, is made by the test.
    QTest::newRow("link to a missing file") << QStringLiteral("dangling link") << QString();
}

void TestUserFile::noPlainFileIsLeftAlone() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString history = at(QStringLiteral("Programm/Statistik.log"));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Programm")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Ziel")));
    const bool linked = kind.startsWith(QLatin1String("link to"));
    QString target = linked ? at(QStringLiteral("Ziel/Statistik.log")) : history;
    if (kind.endsWith(QLatin1String("device"))) {
        // A device node of its own where the test may make one; a user's link to /dev/null
        // cannot replace it.
        if (::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            if (!linked)
                QSKIP("making a device node needs root");
            target = QStringLiteral("/dev/null");
        }
    } else if (kind.endsWith(QLatin1String("FIFO"))) {
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0666), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(target));
    } else {
        target = at(QStringLiteral("Ziel/fehlt/Statistik.log"));
        reason = ::reason::folderGone(at(QStringLiteral("Ziel/fehlt")));
    }
    if (target != history)
        QVERIFY(QFile::link(target, history));
    struct stat before {};
    ::stat(QFile::encodeName(target).constData(), &before);
    const QStringList folders{at(QStringLiteral("Programm")), at(QStringLiteral("Ziel"))};
    QList<QStringList> listed;
    for (const QString &folder : folders)
        listed.append(listing(folder));

    const HistoryFile file(history);
    HistoryList list;
    list.append("103 245-7");
    const QStringList messages{failureOf([&file] { return file.lock(); }),
                               failureOf([&file] { return file.ReadHistory(); }),
                               failureOf([&file, &list] { file.WriteHistory(list); })};
    file.AppendToHistory(QStringLiteral("103 245-7"));
    for (const QString &message : messages) {
        QVERIFY2(message.contains(QDir::toNativeSeparators(target)), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        if (target != history)
            QVERIFY2(message.contains(QDir::toNativeSeparators(history)), qPrintable(message));
    }
    for (qsizetype i = 0; i < folders.size(); ++i)
        QCOMPARE(listing(folders[i]), listed[i]);
    struct stat after {};
    if (::stat(QFile::encodeName(target).constData(), &after) == 0) {
        QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        QCOMPARE(after.st_rdev, before.st_rdev);
    }
}

// Who may replace a shared file, and what the replacement is then: root gives it back to its
// owner; any other writer's replacement is the writer's with the old group (which the writer
// must be in, or which the folder's setgid bit gives), and only where the earlier owner, from
// then on one of the group or of the others, can still write it.
void TestUserFile::sharedFileRule_data() {
    QTest::addColumn<unsigned>("owner");
    QTest::addColumn<unsigned>("group");
    QTest::addColumn<unsigned>("mode");
    QTest::addColumn<int>("setgidGroup"); // -1: the folder has no setgid bit
    QTest::addColumn<unsigned>("writer");
    QTest::addColumn<bool>("writerInGroup");
    QTest::addColumn<bool>("ownerInGroup");
    QTest::addColumn<Replacement>("verdict");
    QTest::addColumn<unsigned>("newOwner");

    constexpr unsigned u1 = 1001, u2 = 1002, bahn = 500, other = 600;
    QTest::newRow("club folder: a member replaces a member's file")
        << u1 << bahn << 0664u << int(bahn) << u2 << true << true << Replacement::Keeps << u2;
    QTest::newRow("club folder without setgid bit")
        << u1 << bahn << 0664u << -1 << u2 << true << true << Replacement::Keeps << u2;
    QTest::newRow("the group may only read: its owner would lose it")
        << u1 << bahn << 0644u << int(bahn) << u2 << true << true << Replacement::OwnerLosesWrite
        << u2;
    QTest::newRow("the owner is not in the group") << u1 << bahn << 0664u << int(bahn) << u2 << true
                                                   << false << Replacement::OwnerLosesWrite << u2;
    QTest::newRow("writable by everyone, the owner not in the group")
        << u1 << bahn << 0666u << -1 << u2 << true << false << Replacement::Keeps << u2;
    QTest::newRow("the writer writes through the others' bits, outside the group")
        << u1 << bahn << 0666u << -1 << u2 << false << false << Replacement::GroupIsLost << u2;
    QTest::newRow("outside the group, the setgid folder keeps it")
        << u1 << bahn << 0666u << int(bahn) << u2 << false << true << Replacement::Keeps << u2;
    QTest::newRow("a setgid folder of another group does not")
        << u1 << bahn << 0666u << int(other) << u2 << false << true << Replacement::GroupIsLost
        << u2;
    QTest::newRow("the owner could not read it, the group can")
        << u1 << bahn << 0264u << int(bahn) << u2 << true << true << Replacement::OwnerGainsRead
        << u2;
    QTest::newRow("the owner itself")
        << u1 << bahn << 0644u << -1 << u1 << true << true << Replacement::Keeps << u1;
    QTest::newRow("the owner, outside the file's group")
        << u1 << bahn << 0664u << -1 << u1 << false << false << Replacement::GroupIsLost << u1;
    QTest::newRow("root's file, a member writes it")
        << 0u << bahn << 0664u << -1 << u2 << true << true << Replacement::Keeps << u2;
    QTest::newRow("root keeps the owner")
        << u1 << bahn << 0600u << -1 << 0u << false << false << Replacement::Keeps << u1;
}

void TestUserFile::sharedFileRule() {
    QFETCH(unsigned, owner);
    QFETCH(unsigned, group);
    QFETCH(unsigned, mode);
    QFETCH(int, setgidGroup);
    QFETCH(unsigned, writer);
    QFETCH(bool, writerInGroup);
    QFETCH(bool, ownerInGroup);
    QFETCH(Replacement, verdict);
    QFETCH(unsigned, newOwner);
    const ReplacementRule rule = replacementRule(
        {owner, group, mode}, writer, writerInGroup, ownerInGroup,
        setgidGroup < 0 ? std::nullopt : std::optional<unsigned>(unsigned(setgidGroup)));
    QCOMPARE(rule.verdict, verdict);
    QCOMPARE(rule.owner.uid, newOwner);
    QCOMPARE(rule.owner.gid, group);
}

// A rewrite gives the new file the old one's owner and group where it may (root always, a user
// the group that user belongs to), and otherwise refuses rather than take the file from its
// owner. A read-only file is refused for everyone. A refused file is not appended to either.
void TestUserFile::ownerIsKeptOrRewriteRefused_data() {
    QTest::addColumn<QString>("fileOwner");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<QString>("actor");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<QString>("refusal"); // empty: rewritten

    QTest::newRow("root keeps a shared file its owner's")
        << "daemon:users" << 0664 << "root" << 0775 << QString();
    QTest::newRow("root keeps a private file its owner's")
        << "daemon:daemon" << 0600 << "root" << 0775 << QString();
    QTest::newRow("the owner, in the file's group")
        << "daemon:users" << 0664 << "daemon:users" << 0775 << QString();
    QTest::newRow("another member of the group")
        << "daemon:users" << 0664 << "bin:users" << 0775
        << reason::ownerWouldLoseIt(QStringLiteral("daemon"), QStringLiteral("bin"));
    QTest::newRow("the owner, outside the file's group")
        << "daemon:users" << 0664 << "daemon:" << 0777
        << reason::groupWouldBeLost(QStringLiteral("users"), QStringLiteral("daemon"));
    QTest::newRow("read-only, for root too")
        << "daemon:users" << 0444 << "root" << 0775 << support::systemReason(EACCES);
    QTest::newRow("read-only, for its owner")
        << "daemon:users" << 0444 << "daemon:users" << 0775 << support::systemReason(EACCES);
}

void TestUserFile::ownerIsKeptOrRewriteRefused() {
    QFETCH(QString, fileOwner);
    QFETCH(int, fileMode);
    QFETCH(QString, actor);
    QFETCH(int, folderMode);
    QFETCH(QString, refusal);
    if (::geteuid() != 0)
        QSKIP("files of other users need root; the suite runs as root under CI");
    const gid_t users = groupId("users");
    const auto owner = fileOwner.split(u':');
    const uid_t fileUid = userId(owner[0].toLatin1());
    const gid_t fileGid = groupId(owner[1].toLatin1());
    QVERIFY(fileUid != uid_t(-1) && fileGid != gid_t(-1) && users != gid_t(-1));

    // A shared folder (root:users, no setgid bit) in a folder that everyone may enter.
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    const QString folder = at(QStringLiteral("Gemeinsam"));
    QVERIFY(QDir().mkdir(folder));
    QCOMPARE(::chown(QFile::encodeName(folder).constData(), 0, users), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
    const QString history = folder + QStringLiteral("/Statistik.log");
    support::writeBytes(history, "218 001-6\r\n");
    QCOMPARE(::chown(QFile::encodeName(history).constData(), fileUid, fileGid), 0);
    QCOMPARE(::chmod(QFile::encodeName(history).constData(), mode_t(fileMode)), 0);

    QString message;
    {
        std::unique_ptr<support::ActingAs> acting;
        if (actor != QLatin1String("root")) {
            const auto who = actor.split(u':');
            const uid_t uid = userId(who[0].toLatin1());
            const gid_t gid = ::getpwuid(uid)->pw_gid;
            acting = std::make_unique<support::ActingAs>(
                uid, gid, who[1].isEmpty() ? QList<gid_t>{} : QList<gid_t>{users});
            QVERIFY(acting->active());
        }
        const HistoryFile file(history);
        const auto lock = file.lock();
        file.AppendToHistory(QStringLiteral("103 245-7"));
        HistoryList list;
        message = failureOf([&] { file.ReloadHistory(list, true); });
    }
    const struct stat after = statOf(history);
    QCOMPARE(after.st_uid, fileUid);
    QCOMPARE(after.st_gid, fileGid);
    QCOMPARE(int(after.st_mode & 07777), fileMode);
    QCOMPARE(listing(folder), QStringList{"Statistik.log"});
    if (refusal.isEmpty()) {
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QCOMPARE(support::readBytes(history), QByteArray("103 245-7\r\n218 001-6\r\n"));
    } else {
        QVERIFY2(message.contains(QDir::toNativeSeparators(history)), qPrintable(message));
        QVERIFY2(message.contains(refusal), qPrintable(message));
        QCOMPARE(support::readBytes(history), QByteArray("218 001-6\r\n"));
    }
}

// When nothing more fits, the calculation's lock says why in the system's words, and the file
// stays as it was.
void TestUserFile::fullDiskSaysSo_data() {
    QTest::addColumn<bool>("tmpfs");
    QTest::addColumn<int>("reason");
    QTest::newRow("file size limit") << false << EFBIG;
    QTest::newRow("full file system") << true << ENOSPC;
}

void TestUserFile::fullDiskSaysSo() {
    QFETCH(bool, tmpfs);
    QFETCH(int, reason);
    QString folder = m_dir->path();
    if (tmpfs) {
        folder = at(QStringLiteral("voll"));
        QVERIFY(QDir().mkdir(folder));
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("mounting a small file system needs root");
    }
    const auto unmount = qScopeGuard([&] {
        if (tmpfs)
            ::umount(QFile::encodeName(folder).constData());
    });
    const QString history = folder + QStringLiteral("/Statistik.log");
    support::writeBytes(history, "218 001-6\r\n");
    if (tmpfs) {
        // Filled to the last block.
        QFile filler(folder + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(512, 'x');
        while (filler.write(block) == block.size()) {
        }
    }
    const QStringList listed = listing(folder);
    const HistoryFile file(history);
    QString message;
    {
        const support::FileSizeLimit limit(tmpfs ? RLIM_INFINITY : 0);
        message = failureOf([&file] {
            const auto lock = file.lock();
            file.AppendToHistory(QStringLiteral("103 245-7"));
        });
    }
    QVERIFY2(message.contains(support::systemReason(reason)), qPrintable(message));
    QVERIFY2(message.contains(QDir::toNativeSeparators(history + QStringLiteral(".lock"))),
             qPrintable(message));
    QCOMPARE(support::readBytes(history), QByteArray("218 001-6\r\n"));
    QCOMPARE(listing(folder), listed);
}

// A history on a read-only file system (a stick with its lock switch set, a mount of someone
// else's folder): the rewrite gives the file system's reason, and the file stays as it was.
void TestUserFile::readOnlyFileSystemSaysSo() {
    if (::geteuid() != 0)
        QSKIP("a read-only mount needs root; the suite runs as root under CI");
    const QString folder = at(QStringLiteral("Stick"));
    QVERIFY(QDir().mkdir(folder));
    const QString history = folder + QStringLiteral("/Statistik.log");
    support::writeBytes(history, "218 001-6\r\n");
    if (QProcess::execute(QStringLiteral("mount"), {"--bind", "-o", "ro", folder, folder}) != 0)
        QSKIP("a read-only bind mount needs mount(8) and the right to mount");
    const auto unmount =
        qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {folder}); });
    const HistoryFile file(history);
    QString message;
    {
        const auto lock = file.lock();
        file.AppendToHistory(QStringLiteral("103 245-7"));
        HistoryList list;
        message = failureOf([&] { file.ReloadHistory(list, true); });
    }
    QVERIFY2(message.contains(QDir::toNativeSeparators(history)), qPrintable(message));
    QVERIFY2(message.contains(support::systemReason(EROFS)), qPrintable(message));
    QCOMPARE(support::readBytes(history), QByteArray("218 001-6\r\n"));
}

// A lock file that no copy of the program made, or that names no live copy, is taken over at
// once where it can be; what cannot be taken over is named as what it is, without waiting (the
// lock is asked for with no time limit).
void TestUserFile::lockThatIsNoLock_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("takenOver");
    QTest::newRow("empty") << QByteArray() << 0644 << false << true;
    QTest::newRow("garbage") << QByteArray("\x01\xfe garbage\n\n") << 0644 << false << true;
    QTest::newRow("names process 0")
        << QByteArray("0\nloknumerator\nhost\n") << 0644 << false << true;
    QTest::newRow("names a process that is gone")
        << "999999999\nloknumerator\n" + QSysInfo::machineHostName().toUtf8() + "\n"
        << 0644 << false << true;
    QTest::newRow("unreadable, this user's") << QByteArray("x") << 0 << false << true;
    QTest::newRow("a folder") << QByteArray() << 0755 << true << false;
}

void TestUserFile::lockThatIsNoLock() {
    QFETCH(QByteArray, content);
    QFETCH(int, mode);
    QFETCH(bool, folder);
    QFETCH(bool, takenOver);
    const QString history = at(QStringLiteral("Statistik.log"));
    const QString lockPath = history + QStringLiteral(".lock");
    if (folder)
        QVERIFY(QDir().mkdir(lockPath));
    else
        support::writeBytes(lockPath, content);
    QCOMPARE(::chmod(QFile::encodeName(lockPath).constData(), mode_t(mode)), 0);

    const HistoryFile file(history);
    std::unique_ptr<HistoryLock> lock;
    const QString message = failureOf([&] { lock = file.lock(-1); });
    if (takenOver) {
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QVERIFY(lock);
        qint64 pid = 0;
        QString host;
        QString program;
        QVERIFY(QLockFile(lockPath).getLockInfo(&pid, &host, &program));
        QCOMPARE(pid, QCoreApplication::applicationPid());
        lock.reset();
        QVERIFY(!QFileInfo::exists(lockPath));
    } else {
        QVERIFY2(message.contains(QDir::toNativeSeparators(lockPath)), qPrintable(message));
        QVERIFY2(message.contains(reason::notALock()), qPrintable(message));
        QVERIFY(QFileInfo(lockPath).isDir());
    }
}

// The lock of another user's copy may be unreadable to this user (that user's umask): it is not
// taken over, and the box names its owner.
void TestUserFile::anotherUsersUnreadableLockIsNamed() {
    if (::geteuid() != 0)
        QSKIP("another user's file needs root; the suite runs as root under CI");
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0777), 0);
    const QString history = at(QStringLiteral("Statistik.log"));
    const QString lockPath = history + QStringLiteral(".lock");
    support::writeBytes(lockPath, "1\nloknumerator\nhost\n");
    QCOMPARE(::chmod(QFile::encodeName(lockPath).constData(), 0600), 0);
    QString message;
    {
        const support::ActingAs bin(userId("bin"), groupId("bin"), {});
        QVERIFY(bin.active());
        message = failureOf([&] { return HistoryFile(history).lock(-1); });
    }
    QVERIFY2(message.contains(QDir::toNativeSeparators(lockPath)), qPrintable(message));
    QVERIFY2(message.contains(reason::foreignLock(QStringLiteral("root"))), qPrintable(message));
    QCOMPARE(support::readBytes(lockPath), QByteArray("1\nloknumerator\nhost\n"));
}

QTEST_GUILESS_MAIN(TestUserFile)
#include "tst_userfile.moc"
