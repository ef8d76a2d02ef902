// Several copies of the program on one history at once, each calculating as fast as it can: the
// same user's windows, windows in folders linked to one file, and users of a club's shared
// folder. No number is lost, no box appears, and nothing is left beside the history.
#include "accounts.h"
#include "otheruserscreen.h"
#include "referencecheckdigit.h"
#include "share.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QStringList listing(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// The lines of history numbers BAUREIHE 000 to count - 1 would give, for each of baureihen.
QByteArray expectedHistory(const QList<int> &baureihen, int count) {
    QList<int> numbers;
    for (int baureihe : baureihen)
        for (int i = 0; i < count; ++i)
            numbers.append(baureihe * 1000 + i);
    std::sort(numbers.begin(), numbers.end());
    QByteArray lines;
    for (int n : numbers)
        lines += QStringLiteral("%1 %2-%3\r\n")
                     .arg(n / 1000, 3, 10, QLatin1Char('0'))
                     .arg(n % 1000, 3, 10, QLatin1Char('0'))
                     .arg(support::luhnCheckDigit(n))
                     .toLatin1();
    return lines;
}

QByteArray bytesOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Copies of the helper running at once; each must end with 0 and show no box.
class Copies {
public:
    void start(const QString &program, const QStringList &arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(program, arguments);
        m_processes.push_back(std::move(process));
    }
    // The longest click of any copy, in milliseconds; -1 where a copy failed.
    qint64 finish() {
        qint64 longest = 0;
        for (const auto &process : m_processes) {
            if (!process->waitForFinished(240000)) {
                qWarning("a copy did not finish");
                return -1;
            }
            const QByteArray out = process->readAllStandardOutput();
            const QByteArray err = process->readAllStandardError();
            if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0) {
                qWarning("a copy failed (%d): %s %s", process->exitCode(), out.constData(),
                         err.constData());
                return -1;
            }
            for (const QByteArray &line : out.split('\n'))
                if (line.startsWith("longest "))
                    longest = std::max(longest, line.mid(8).toLongLong());
        }
        m_processes.clear();
        return longest;
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

QString helper() {
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("lok_sharinghelper"));
}

// A folder beside the clone, which may lie in a folder that other users cannot enter, with a copy
// of the helper in it that other users can run, each with the program's offscreen screen.
class OtherUsersFolder {
public:
    explicit OtherUsersFolder(const QString &templateName)
        : m_dir(templateName) {}
    // Whether it is ready; false where the folder or the copies cannot be made.
    bool make() {
        if (!m_dir.isValid() || ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) != 0 ||
            !QFile::copy(helper(), program()))
            return false;
        m_screen = support::screenForOtherUsers(m_dir.path());
        return m_screen.has_value();
    }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString program() const { return m_dir.filePath(QStringLiteral("lok_sharinghelper")); }
    // setpriv's arguments for the helper run as user (group "users", umask 002) with home, on the
    // history at path, calculating baureihe 000 to count - 1.
    QStringList asUser(const QString &user, const QString &home, const QString &path, int baureihe,
                       int count) const {
        return {"--reuid=" + user,
                "--regid=users",
                "--init-groups",
                "env",
                "HOME=" + home,
                "QT_QPA_PLATFORM=" + *m_screen,
                "XDG_RUNTIME_DIR=",
                "sh",
                "-c",
                "umask 002; exec \"$0\" \"$@\"",
                program(),
                path,
                QString::number(baureihe),
                QString::number(count)};
    }

private:
    QTemporaryDir m_dir;
    std::optional<QString> m_screen;
};

} // namespace

class TestSharing : public QObject {
    Q_OBJECT

private slots:
    void copiesOnOneHistory_data();
    void copiesOnOneHistory();
    void copiesOnAShareThatHoldsOpenFiles();
    void memberOfAShareWhoseServerOwnsEveryFile();
    void copyWhoseShareShowsAnOldSize();
    void usersOfAClubFolder();
};

// Three copies, 100 numbers each, typed as fast as the program takes them: in one folder, and
// with two of them in folders of their own whose Statistik.log links to the shared file.
void TestSharing::copiesOnOneHistory_data() {
    QTest::addColumn<int>("linked");
    QTest::newRow("one folder") << 0;
    QTest::newRow("two through linked folders") << 2;
}

void TestSharing::copiesOnOneHistory() {
    QFETCH(int, linked);
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString shared = dir.filePath(QStringLiteral("Verein"));
    QVERIFY(QDir().mkdir(shared));
    const QString history = shared + QStringLiteral("/Statistik.log");
    const QList<int> baureihen{101, 218, 642};
    constexpr int count = 100;
    // A link to a missing file is refused: the list is there before the links.
    QVERIFY(QFile(history).open(QIODevice::WriteOnly));
    Copies copies;
    for (qsizetype i = 0; i < baureihen.size(); ++i) {
        QString path = history;
        if (i < linked) {
            const QString own = dir.filePath(QStringLiteral("Kopie %1").arg(i));
            QVERIFY(QDir().mkdir(own));
            path = own + QStringLiteral("/Statistik.log");
            QVERIFY(QFile::link(history, path));
        }
        copies.start(helper(), {path, QString::number(baureihen[i]), QString::number(count)});
    }
    const qint64 longest = copies.finish();
    QVERIFY(longest >= 0);
    qInfo("the longest click, the wait for the lock included: %lld ms", longest);
    QCOMPARE(bytesOf(history), expectedHistory(baureihen, count));
    QCOMPARE(listing(shared), QStringList{"Statistik.log"});
    for (int i = 0; i < linked; ++i)
        QCOMPARE(listing(dir.filePath(QStringLiteral("Kopie %1").arg(i))),
                 QStringList{"Statistik.log"});
}

// A share mounted twice (two members' computers) whose server refuses to remove a file that a
// client has open and answers the exclusive create of an existing file with "not permitted", as
// Samba and sshfs do: three copies, two through one mount, calculate as fast as they can. Every
// number is stored, no box appears, and neither a lock nor anything else is left behind.
void TestSharing::copiesOnAShareThatHoldsOpenFiles() {
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString server = dir.filePath(QStringLiteral("Server"));
    QVERIFY(QDir().mkdir(server));
    QVERIFY(QFile(server + QStringLiteral("/Statistik.log")).open(QIODevice::WriteOnly));
    const QStringList mounts{dir.filePath(QStringLiteral("PC1")),
                             dir.filePath(QStringLiteral("PC2"))};
    support::Share share;
    if (const QString why = share.mount(server, mounts); !why.isEmpty())
        LOK_SHARE_UNAVAILABLE(why);
    const QList<int> baureihen{101, 218, 642};
    constexpr int count = 100;
    Copies copies;
    for (qsizetype i = 0; i < baureihen.size(); ++i)
        copies.start(helper(), {mounts[i % 2] + QStringLiteral("/Statistik.log"),
                                QString::number(baureihen[i]), QString::number(count)});
    const qint64 longest = copies.finish();
    QVERIFY(longest >= 0);
    qInfo("the longest click on the share, the wait for the lock included: %lld ms", longest);
    QCOMPARE(bytesOf(server + QStringLiteral("/Statistik.log")), expectedHistory(baureihen, count));
    // FUSE keeps a file that was replaced while a copy of the same mount had it open as
    // ".fuse_hidden…"; those are FUSE's own, and the share refuses to remove them while the other
    // mount has them open. Nothing else may be there.
    QStringList left = listing(server);
    left.removeIf([](const QString &name) { return name.startsWith(u".fuse_hidden"); });
    QCOMPARE(left.join(u' '), QStringLiteral("Statistik.log"));
}

// A share whose server makes every file its own account's and group's, whoever writes it
// (sshfs without idmap): a member who is not in that group rewrites the list all the same, since
// the replacement gets the very owner and group the list had; nothing is refused.
void TestSharing::memberOfAShareWhoseServerOwnsEveryFile() {
    if (::geteuid() != 0)
        QSKIP("a member and a server's account need root (useradd, setpriv); the suite runs as "
              "root under CI");
    QVERIFY(support::ensureAccount(QStringLiteral("lokclub1"), QStringLiteral("lokclub"), {"-N"}));
    QVERIFY(support::ensureAccount(QStringLiteral("lokserver"), {}, {"-U"}));
    const passwd *server = ::getpwnam("lokserver");
    const uid_t serverUid = server->pw_uid;
    const gid_t serverGid = server->pw_gid;
    OtherUsersFolder dir(QStringLiteral("/tmp/lok-share-XXXXXX"));
    QVERIFY(dir.make());
    const QString folder = dir.filePath(QStringLiteral("Server"));
    QVERIFY(QDir().mkdir(folder));
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const QString onServer = folder + QStringLiteral("/Statistik.log");
    QVERIFY(QFile(onServer).open(QIODevice::WriteOnly));
    QCOMPARE(::chown(QFile::encodeName(onServer).constData(), serverUid, serverGid), 0);
    QCOMPARE(::chmod(QFile::encodeName(onServer).constData(), 0666), 0);
    const QString mount = dir.filePath(QStringLiteral("PC1"));
    support::Share share;
    if (const QString why =
            share.mount(folder, {mount},
                        {QStringLiteral("LOK_BUSYFS_OWNER=%1:%2").arg(serverUid).arg(serverGid)},
                        {QStringLiteral("-oallow_other")});
        !why.isEmpty())
        LOK_SHARE_UNAVAILABLE(why);
    Copies member;
    member.start(QStringLiteral("setpriv"),
                 dir.asUser(QStringLiteral("lokclub1"), dir.filePath({}),
                            mount + QStringLiteral("/Statistik.log"), 218, 20));
    QVERIFY(member.finish() >= 0);
    QCOMPARE(bytesOf(onServer), expectedHistory({218}, 20));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(onServer).constData(), &st), 0);
    QCOMPARE(st.st_uid, serverUid);
    QCOMPARE(st.st_gid, serverGid);
    QCOMPARE(listing(folder), QStringList{"Statistik.log"});
}

// A share whose client keeps the size of a file it once saw (smbnetfs' cache of a file's
// attributes): one member stores a number through the other computer's mount, and then a copy on
// the first computer, whose mount still reports the list as empty, stores one too. The number of
// the other stays: nothing is written where the cached size says the list ends.
void TestSharing::copyWhoseShareShowsAnOldSize() {
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString server = dir.filePath(QStringLiteral("Server"));
    QVERIFY(QDir().mkdir(server));
    const QString onServer = server + QStringLiteral("/Statistik.log");
    QVERIFY(QFile(onServer).open(QIODevice::WriteOnly));
    const QStringList mounts{dir.filePath(QStringLiteral("PC1")),
                             dir.filePath(QStringLiteral("PC2"))};
    support::Share share;
    if (const QString why =
            share.mount(server, mounts, {QStringLiteral("LOK_BUSYFS_STALE_SIZE=1")});
        !why.isEmpty())
        LOK_SHARE_UNAVAILABLE(why);
    const QString first = mounts[0] + QStringLiteral("/Statistik.log");
    // The first computer has seen the list empty.
    QCOMPARE(QFileInfo(first).size(), 0);
    Copies other;
    other.start(helper(), {mounts[1] + QStringLiteral("/Statistik.log"), "202", "1"});
    QVERIFY(other.finish() >= 0);
    QCOMPARE(bytesOf(onServer), expectedHistory({202}, 1));
    QCOMPARE(QFileInfo(first).size(), 0); // the cached size, as the fault needs it
    Copies copy;
    copy.start(helper(), {first, "101", "1"});
    QVERIFY(copy.finish() >= 0);
    QCOMPARE(bytesOf(onServer), expectedHistory({101, 202}, 1));
}

// A club's folder (setgid, group of the club, umask 002), three users, each with the program in
// a folder of their own whose Statistik.log links to the one shared file: every number of each
// is stored, the file keeps the club's group and its mode, and nobody is locked out.
void TestSharing::usersOfAClubFolder() {
    if (::geteuid() != 0)
        QSKIP("three users of a club need root (useradd, setpriv); the suite runs as root under "
              "CI");
    const QStringList users{"lokclub1", "lokclub2", "lokclub3"};
    for (const QString &user : users)
        QVERIFY(support::ensureAccount(user, QStringLiteral("lokclub"), {"-N"}));
    const gid_t club = ::getgrnam("lokclub")->gr_gid;

    OtherUsersFolder dir(QStringLiteral("/tmp/lok-club-XXXXXX"));
    QVERIFY(dir.make());
    const QString shared = dir.filePath(QStringLiteral("Verein"));
    QVERIFY(QDir().mkdir(shared));
    QCOMPARE(::chown(QFile::encodeName(shared).constData(), 0, club), 0);
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 02775), 0);
    const QString history = shared + QStringLiteral("/Statistik.log");
    QStringList paths;
    for (const QString &user : users) {
        const QString own = dir.filePath(user);
        QVERIFY(QDir().mkdir(own));
        const passwd *account = ::getpwnam(user.toLatin1().constData());
        QCOMPARE(::chown(QFile::encodeName(own).constData(), account->pw_uid, account->pw_gid), 0);
        paths.append(own + QStringLiteral("/Statistik.log"));
        QVERIFY(QFile::link(history, paths.last()));
    }
    const auto asUser = [&dir](const QString &user, const QString &path, int baureihe, int count) {
        return dir.asUser(user, dir.filePath(user), path, baureihe, count);
    };
    const QList<int> baureihen{101, 218, 642};
    constexpr int count = 30;

    // The first user starts the list; then all three calculate at once.
    Copies first;
    first.start(QStringLiteral("setpriv"), asUser(users[0], history, 120, 1));
    QVERIFY(first.finish() >= 0);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(history).constData(), &st), 0);
    QCOMPARE(st.st_gid, club);
    QCOMPARE(st.st_mode & 07777, mode_t(0664));

    Copies copies;
    for (qsizetype i = 0; i < users.size(); ++i)
        copies.start(QStringLiteral("setpriv"), asUser(users[i], paths[i], baureihen[i], count));
    QVERIFY(copies.finish() >= 0);
    QByteArray expected = expectedHistory(baureihen, count);
    expected.insert(expected.indexOf("218 000"), expectedHistory({120}, 1));
    QCOMPARE(bytesOf(history), expected);
    QCOMPARE(::stat(QFile::encodeName(history).constData(), &st), 0);
    QCOMPARE(st.st_gid, club);
    QCOMPARE(st.st_mode & 07777, mode_t(0664));
    QCOMPARE(listing(shared), QStringList{"Statistik.log"});
}

QTEST_GUILESS_MAIN(TestSharing)
#include "tst_sharing.moc"
