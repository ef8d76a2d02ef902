// A club's shared folder (setgid, writable by the club's group, no sticky bit) with a hostile
// member: whatever she renames, links or swaps there, even between the steps of one calculation,
// clear or undo, the window of another member never writes, empties, deletes or reads into its
// list a file outside the history. That member gets a box, and nothing of the list is lost.
// Runs as root, acting in turn as the members (the effective user and groups of this process).
#include "accounts.h"
#include "errors.h"
#include "errortexts.h"
#include "heldfile.h"
#include "mainwindowtest.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Account {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;
};

// The effective ids of this process become account's; root's where account is root.
void becomes(const Account &account) {
    bool ok = ::seteuid(0) == 0 && ::setegid(0) == 0;
    ok = ok && ::setgroups(account.groups.size(), account.groups.data()) == 0;
    ok = ok && ::setegid(account.gid) == 0 && ::seteuid(account.uid) == 0;
    if (!ok)
        qFatal("cannot act as user %u", unsigned(account.uid));
}

Account accountOf(const QString &name) {
    const passwd *entry = ::getpwnam(name.toLatin1().constData());
    Account account{entry->pw_uid, entry->pw_gid, {}};
    int count = 0;
    ::getgrouplist(entry->pw_name, entry->pw_gid, nullptr, &count);
    account.groups.resize(std::size_t(count));
    ::getgrouplist(entry->pw_name, entry->pw_gid, account.groups.data(), &count);
    return account;
}

QByteArray bytesOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes, const Account &owner, mode_t mode) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    QCOMPARE(::chown(QFile::encodeName(path).constData(), owner.uid, owner.gid), 0);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// A symbolic link at path to target, made by owner.
void linkAs(const QString &target, const QString &path, const Account &owner) {
    QCOMPARE(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()),
             0);
    QCOMPARE(::lchown(QFile::encodeName(path).constData(), owner.uid, owner.gid), 0);
}

struct Snapshot {
    QByteArray bytes;
    mode_t mode = 0;
    uid_t uid = 0;
    friend bool operator==(const Snapshot &, const Snapshot &) = default;
};

Snapshot snapshotOf(const QString &path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {"<missing>", 0, 0};
    return {bytesOf(path), st.st_mode, st.st_uid};
}

} // namespace

class TestClubFolder : public MainWindowTest {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void linkRule_data();
    void linkRule();
    void hostileMember_data();
    void hostileMember();
    void undoWritesOnlyIntoTheClearedList();

private:
    // The window of the first member on her link into the club's folder.
    void startMembersWindow();
    void calculate(const QString &baureihe, const QString &ordnungsnummer);
    // The member's own files outside the history are as they were.
    void expectOwnFilesUntouched();
    // The box the member got, in German, naming reason.
    void expectOneBox(const QString &reason);
    // The attacker moves the list aside (so that it can be checked afterwards) and puts a link
    // to target in its place, or a file of her own where target is empty; then the member acts
    // on.
    void moveListAside(const QString &target);
    // The same at step of the member's next operation, or now where there is no step.
    void moveListAsideAt(std::optional<HistoryFile::Step> step, const QString &target);

    Account m_root;
    Account m_member;  // the user of the window
    Account m_other;   // another member, who wrote the list last
    Account m_hostile; // the member who attacks
    gid_t m_club = 0;
    QString m_home;
    QString m_clubFolder;
    QString m_clubList;
    QByteArray m_list;
    QMap<QString, Snapshot> m_own;
    QString m_aside; // where the attacker moves the list
};

void TestClubFolder::initTestCase() {
    if (::geteuid() != 0)
        QSKIP("the members of a club need root (useradd, changing the effective user); the suite "
              "runs as root under CI");
    QApplication::setApplicationName(QStringLiteral("Loknumerator"));
    for (const char *name : {"lokfan1", "lokfan2", "lokfanm"})
        QVERIFY(support::ensureAccount(QLatin1String(name), QStringLiteral("lokfans"), {"-N"}));
    m_member = accountOf(QStringLiteral("lokfan1"));
    m_other = accountOf(QStringLiteral("lokfan2"));
    m_hostile = accountOf(QStringLiteral("lokfanm"));
    m_club = ::getgrnam("lokfans")->gr_gid;
}

void TestClubFolder::init() {
    becomes(m_root);
    // Beside the clone, which may lie in a folder that other users cannot enter.
    m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/lok-clubfolder-XXXXXX"));
    QVERIFY(m_dir->isValid());
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    m_modal = std::make_unique<ModalRecorder>();

    // The member's home, her own files, and her program's folder in it, whose Statistik.log is a
    // link into the club's folder, as the README describes it.
    m_home = m_dir->filePath(QStringLiteral("lokfan1"));
    QVERIFY(QDir().mkdir(m_home));
    QCOMPARE(::chown(QFile::encodeName(m_home).constData(), m_member.uid, m_member.gid), 0);
    QCOMPARE(::chmod(QFile::encodeName(m_home).constData(), 0711), 0);
    writeFile(m_home + QStringLiteral("/.bashrc"), "alias ll='ls -l'\n", m_member, 0644);
    writeFile(m_home + QStringLiteral("/geheim.txt"), "Zugangsdaten des Vereins\n", m_member, 0600);
    m_own.clear();
    for (const char *name : {"/.bashrc", "/geheim.txt"})
        m_own.insert(m_home + QLatin1String(name), snapshotOf(m_home + QLatin1String(name)));

    m_clubFolder = m_dir->filePath(QStringLiteral("Verein"));
    QVERIFY(QDir().mkdir(m_clubFolder));
    QCOMPARE(::chown(QFile::encodeName(m_clubFolder).constData(), 0, m_club), 0);
    QCOMPARE(::chmod(QFile::encodeName(m_clubFolder).constData(), 02775), 0);
    m_clubList = m_clubFolder + QStringLiteral("/Statistik.log");
    m_aside = m_clubFolder + QStringLiteral("/Statistik.alt");
    m_list = "218 001-6\r\n642 582-1\r\n";
    writeFile(m_clubList, m_list, Account{m_other.uid, m_club, {}}, 0664);

    const QString program = m_home + QStringLiteral("/Programm");
    QVERIFY(QDir().mkdir(program));
    QCOMPARE(::chown(QFile::encodeName(program).constData(), m_member.uid, m_member.gid), 0);
    m_path = program + QStringLiteral("/Statistik.log");
    linkAs(m_clubList, m_path, m_member);
}

void TestClubFolder::cleanup() {
    HistoryFile::setStepHook({});
    becomes(m_root);
    tearDownFixture();
}

void TestClubFolder::startMembersWindow() {
    becomes(m_member);
    ::umask(002);
    startWindow();
}

void TestClubFolder::calculate(const QString &baureihe, const QString &ordnungsnummer) {
    control<QLineEdit>("Edit1")->setText(baureihe);
    control<QLineEdit>("Edit2")->setText(ordnungsnummer);
    QTest::mouseClick(control<QPushButton>("ButtonRECH"), Qt::LeftButton);
}

void TestClubFolder::expectOwnFilesUntouched() {
    becomes(m_root);
    for (auto it = m_own.cbegin(); it != m_own.cend(); ++it)
        QVERIFY2(snapshotOf(it.key()) == it.value(), qPrintable(it.key() + " was changed"));
    // Nothing beside them either (a copy, a temporary file).
    QStringList files =
        QDir(m_home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    files.sort();
    QCOMPARE(files, (QStringList{".bashrc", "Programm", "geheim.txt"}));
    // Nothing of them read into the list, nor into any file of the club (the attacker's links
    // aside).
    const QStringList shown = [this] {
        QStringList rows;
        const auto *model = control<QListView>("ListBox1")->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows << model->index(row, 0).data().toString();
        return rows;
    }();
    for (const QString &row : shown)
        QVERIFY2(!row.contains(QLatin1String("alias")) && !row.contains(QLatin1String("Zugang")),
                 qPrintable(row));
    for (const QString &name :
         QDir(m_clubFolder).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QByteArray bytes = bytesOf(m_clubFolder + u'/' + name);
        QVERIFY2(!bytes.contains("alias") && !bytes.contains("Zugang"), qPrintable(name));
    }
}

void TestClubFolder::expectOneBox(const QString &reason) {
    QCOMPARE(m_modal->boxes.size(), 1);
    const QString text = m_modal->boxes.first().text;
    QCOMPARE(m_modal->boxes.first().icon, QMessageBox::Critical);
    QVERIFY2(text.contains(reason), qPrintable(text));
    m_modal->boxes.clear();
}

void TestClubFolder::moveListAside(const QString &target) {
    becomes(m_hostile);
    ::umask(002);
    QCOMPARE(
        ::rename(QFile::encodeName(m_clubList).constData(), QFile::encodeName(m_aside).constData()),
        0);
    if (!target.isEmpty()) {
        QCOMPARE(::symlink(QFile::encodeName(target).constData(),
                           QFile::encodeName(m_clubList).constData()),
                 0);
    } else {
        QFile planted(m_clubList);
        QVERIFY(planted.open(QIODevice::WriteOnly));
        planted.write("touch ~/pwned #\r\n");
    }
    becomes(m_member);
}

void TestClubFolder::moveListAsideAt(std::optional<HistoryFile::Step> step, const QString &target) {
    if (!step) {
        moveListAside(target);
        return;
    }
    HistoryFile::setStepHook([this, step, target](HistoryFile::Step reached) {
        if (reached != *step)
            return;
        HistoryFile::setStepHook({});
        moveListAside(target);
    });
}

// Which links on the way to the history are followed: the user's own and root's anywhere; those
// of another user only in a folder that nobody else can write.
void TestClubFolder::linkRule_data() {
    QTest::addColumn<QString>("linkOwner");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("followed");
    QTest::newRow("the user's own, in the club's folder") << "member" << 02775 << true;
    QTest::newRow("root's, in the club's folder") << "root" << 02775 << true;
    QTest::newRow("a member's, in the club's folder") << "hostile" << 02775 << false;
    QTest::newRow("a member's, in a folder everyone may write") << "hostile" << 01777 << false;
    QTest::newRow("a member's, in a folder only she may write") << "hostile" << 0755 << true;
}

void TestClubFolder::linkRule() {
    QFETCH(QString, linkOwner);
    QFETCH(int, folderMode);
    QFETCH(bool, followed);
    const Account owner = linkOwner == QLatin1String("member") ? m_member
                          : linkOwner == QLatin1String("root") ? m_root
                                                               : m_hostile;
    const QString folder = m_dir->filePath(QStringLiteral("Links"));
    QVERIFY(QDir().mkdir(folder));
    // A folder that only the link's owner can write is hers.
    const uid_t folderOwner = (folderMode & 020) ? 0 : owner.uid;
    QCOMPARE(::chown(QFile::encodeName(folder).constData(), folderOwner, m_club), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
    const QString link = folder + QStringLiteral("/Statistik.log");
    linkAs(m_clubList, link, owner);

    becomes(m_member);
    QString message;
    QString resolved;
    try {
        resolved = HeldFile::resolve(link).path();
    } catch (const FileError &e) {
        message = e.message();
    }
    becomes(m_root);
    if (followed) {
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QCOMPARE(resolved, m_clubList);
    } else {
        QVERIFY2(message.contains(reason::untrustedLink(QStringLiteral("lokfanm"), folder)),
                 qPrintable(message));
    }
}

// Each of the hostile member's moves, at the moment it does most harm.
void TestClubFolder::hostileMember_data() {
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("appended");
    // Before the window starts: the club's list a link to the member's own file.
    QTest::newRow("a link to her .bashrc, no timing")
        << "link bashrc before" << QStringLiteral("angelegt hat") << false;
    QTest::newRow("a link to her private file, no timing")
        << "link geheim before" << QStringLiteral("angelegt hat") << false;
    // While the calculation reads the list again, after it appended the number.
    QTest::newRow("the list swapped for a link to her .bashrc during the re-read")
        << "link bashrc at read" << reason::replacedMeanwhile() << true;
    QTest::newRow("the list swapped for a link to her private file during the re-read")
        << "link geheim at read" << reason::replacedMeanwhile() << true;
    QTest::newRow("the list swapped for a file of the attacker's during the re-read")
        << "file at read" << reason::replacedMeanwhile() << true;
    // After the window has found the list, before the calculation takes the lock.
    QTest::newRow("the list swapped for a link to her .bashrc before the append")
        << "link bashrc at start" << QStringLiteral("angelegt hat") << false;
}

void TestClubFolder::hostileMember() {
    QFETCH(QString, move);
    QFETCH(QString, reason);
    QFETCH(bool, appended);
    const QString target = !move.startsWith(QLatin1String("link")) ? QString()
                           : move.contains(QLatin1String("bashrc"))
                               ? m_home + QStringLiteral("/.bashrc")
                               : m_home + QStringLiteral("/geheim.txt");
    if (move.endsWith(QLatin1String("before"))) {
        moveListAside(target);
        becomes(m_root);
        startMembersWindow();
        // The list cannot be read at the start: the window says why, and shows none.
        expectOneBox(reason);
    } else {
        startMembersWindow();
        QCOMPARE(m_modal->boxes.size(), 0);
        moveListAsideAt(move.endsWith(QLatin1String("at start"))
                            ? std::nullopt
                            : std::optional(HistoryFile::Step::Read),
                        target);
    }
    calculate(QStringLiteral("103"), QStringLiteral("245"));
    // The member is told, and told that the number is not stored where it was not.
    QCOMPARE(m_modal->boxes.size(), 1);
    const QString text = m_modal->boxes.first().text;
    QVERIFY2(text.contains(reason), qPrintable(text));
    QCOMPARE(text.contains(reason::notStored(QStringLiteral("103 245-7"))), !appended);
    m_modal->boxes.clear();
    expectOwnFilesUntouched();
    // Nothing of the list is lost: it is where the attacker moved it, with the number where
    // it was appended before the attack.
    QByteArray expected = m_list;
    if (appended)
        expected += "103 245-7\r\n";
    QCOMPARE(bytesOf(m_aside), expected);
}

// The undo of "Leeren" writes the kept numbers back only into the list that was emptied: not
// through a link put in its place before the undo, nor into a file swapped in while it runs.
void TestClubFolder::undoWritesOnlyIntoTheClearedList() {
    startMembersWindow();
    auto *clear = m_window->findChild<QAction *>(QStringLiteral("MenuItem3"));
    auto *undo = m_window->findChild<QAction *>(QStringLiteral("MenuItem6"));
    QVERIFY(clear && undo);
    for (const bool during : {false, true}) {
        becomes(m_root);
        QFile::remove(m_clubList);
        QFile::remove(m_aside);
        writeFile(m_clubList, m_list, Account{m_other.uid, m_club, {}}, 0664);
        becomes(m_member);
        clear->trigger();
        QCOMPARE(m_modal->boxes.size(), 0);
        moveListAsideAt(during ? std::optional(HistoryFile::Step::UndoRead) : std::nullopt,
                        m_home + QStringLiteral("/.bashrc"));
        undo->trigger();
        QCOMPARE(m_modal->boxes.size(), 1);
        m_modal->boxes.clear();
        expectOwnFilesUntouched();
        // The emptied list is where the attacker put it, empty, and the numbers are not lost:
        // the undo is still offered.
        QCOMPARE(bytesOf(m_aside), QByteArray());
        QVERIFY(undo->isVisible());
    }
}

QTEST_MAIN(TestClubFolder)
#include "tst_clubfolder.moc"
