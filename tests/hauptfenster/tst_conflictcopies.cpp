// The copies that synchronisation programs leave beside a shared list when two computers changed
// it at once: the window offers to take their entries in, takes them in without losing any, and
// keeps the copies under a name it no longer offers; a declined copy is not offered again.
#include "lastclear.h"
#include "mainwindowtest.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TestConflictCopies : public MainWindowTest {
    Q_OBJECT

private slots:
    void init() { setUpFixture(); }
    void cleanup() { tearDownFixture(); }

    void copyOfEverySyncProgramIsTakenIn_data();
    void copyOfEverySyncProgramIsTakenIn();
    void declinedCopyIsNotOfferedAgain();
    void otherFilesAndCopiesWithNothingNewAreLeftAlone();
    void copyFromBeforeTheLastClearIsNamed();

private:
    void writeBeside(const QString &name, const QByteArray &bytes) {
        QFile f(m_dir->filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList files() const {
        QStringList names = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    }
    void calculate(const QString &baureihe, const QString &ordnungsnummer) {
        control<QLineEdit>("Edit1")->setText(baureihe);
        control<QLineEdit>("Edit2")->setText(ordnungsnummer);
        QTest::mouseClick(control<QPushButton>("ButtonRECH"), Qt::LeftButton);
    }
};

void TestConflictCopies::copyOfEverySyncProgramIsTakenIn_data() {
    QTest::addColumn<QString>("copy");
    QTest::newRow("Syncthing") << "Statistik.sync-conflict-20270103-101500-ABCDEFG.log";
    QTest::newRow("Nextcloud, ownCloud") << "Statistik (conflicted copy 2027-01-03 101500).log";
    QTest::newRow("Nextcloud, ownCloud: the other form")
        << "Statistik_conflict-20270103-101500.log";
    QTest::newRow("Dropbox") << "Statistik (Laptop's conflicted copy 2027-01-03).log";
    QTest::newRow("Dropbox, German")
        << QString::fromUtf8("Statistik (in Konflikt stehende Kopie von Laptop 2027-01-03).log");
    QTest::newRow("OneDrive") << "Statistik-LAPTOP.log";
    QTest::newRow("Unison") << "Statistik (conflict_on_2027-01-03).log";
}

void TestConflictCopies::copyOfEverySyncProgramIsTakenIn() {
    QFETCH(QString, copy);
    writeHistory("218 001-6\r\nBw Köln\r\n");
    // The other computer's list: one number this one lacks, one both have, a hand-written line.
    writeBeside(copy, "103 245-7\r\n218 001-6\r\nBw K\xc3\xb6ln\r\n");
    m_modal->answerBox = [](QMessageBox *) { return int(QMessageBox::Yes); };
    startWindow();
    QTRY_COMPARE(m_modal->boxes.size(), 1);
    const ModalRecorder::Box &box = m_modal->boxes.first();
    QCOMPARE(box.title, QStringLiteral("Hinweis"));
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QVERIFY2(box.text.contains(u'"' + copy + u'"'), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("Ein Eintrag darin fehlt")), qPrintable(box.text));
    QCOMPARE(historyBytes(), QByteArray("103 245-7\r\n218 001-6\r\nBw K\xc3\xb6ln\r\n"));
    QCOMPARE(control<QLabel>("StatusPanel3")->text(), QStringLiteral("3 gespeicherte Loknummern"));
    QStringList kept{copy + QStringLiteral(".uebernommen"), QStringLiteral("Statistik.log")};
    kept.sort();
    QCOMPARE(files(), kept);
    // Taken in once: not offered again after the next calculation.
    calculate(QStringLiteral("642"), QStringLiteral("582"));
    QCOMPARE(m_modal->boxes.size(), 1);
}

void TestConflictCopies::declinedCopyIsNotOfferedAgain() {
    writeHistory("218 001-6\r\n");
    writeBeside(QStringLiteral("Statistik.sync-conflict-20270103-101500-ABCDEFG.log"),
                "103 245-7\r\n110 001-5\r\n");
    m_modal->answerBox = [](QMessageBox *) { return int(QMessageBox::No); };
    startWindow();
    QTRY_COMPARE(m_modal->boxes.size(), 1);
    QVERIFY2(m_modal->boxes.first().text.contains(QStringLiteral("2 Einträge darin fehlen")),
             qPrintable(m_modal->boxes.first().text));
    QCOMPARE(historyBytes(), QByteArray("218 001-6\r\n"));
    calculate(QStringLiteral("642"), QStringLiteral("582"));
    QCOMPARE(m_modal->boxes.size(), 1);
    QCOMPARE(historyBytes(), QByteArray("218 001-6\r\n642 582-1\r\n"));
    QCOMPARE(files(),
             (QStringList{"Statistik.log", "Statistik.sync-conflict-20270103-101500-ABCDEFG.log"}));
}

void TestConflictCopies::otherFilesAndCopiesWithNothingNewAreLeftAlone() {
    writeHistory("103 245-7\r\n218 001-6\r\n");
    for (const char *name : {"Statistik.log.bak", "Statistik.txt", "Statistik.alt",
                             "Statistik.sync-conflict-1.log.uebernommen", "Liste-LAPTOP.log"})
        writeBeside(QLatin1String(name), "110 001-5\r\n");
    // A copy whose entries the list has already.
    writeBeside(QStringLiteral("Statistik (conflicted copy 2027-01-03 101500).log"),
                "218 001-6\r\n");
    startWindow();
    QTest::qWait(50);
    calculate(QStringLiteral("642"), QStringLiteral("582"));
    QCOMPARE(m_modal->boxes.size(), 0);
    QCOMPARE(historyBytes(), QByteArray("103 245-7\r\n218 001-6\r\n642 582-1\r\n"));
}

// The list emptied with "Leeren"; then the other computer's copy from before that arrives, beside
// one from after it. The box names the older copy as such, also after the window starts anew,
// so that numbers emptied on purpose do not come back unawares; declined, nothing changes. A
// clear taken back with its undo is no clear.
void TestConflictCopies::copyFromBeforeTheLastClearIsNamed() {
    writeHistory("103 245-7\r\n218 001-6\r\n");
    m_modal->answerBox = [](QMessageBox *) { return int(QMessageBox::No); };
    startWindow();
    // A clear taken back is none.
    QTest::mouseClick(control<QPushButton>("Button3"), Qt::LeftButton);
    QVERIFY(LastClear().of(m_path).has_value());
    control<QAction>("MenuItem6")->trigger();
    QCOMPARE(historyBytes(), QByteArray("103 245-7\r\n218 001-6\r\n"));
    QVERIFY(!LastClear().of(m_path).has_value());
    QTest::mouseClick(control<QPushButton>("Button3"), Qt::LeftButton);
    QCOMPARE(historyBytes(), QByteArray());
    const QString older = QStringLiteral("Statistik.sync-conflict-20270103-101500-ABCDEFG.log");
    const QString newer = QStringLiteral("Statistik (conflicted copy 2027-01-03 111500).log");
    writeBeside(older, "103 245-7\r\n218 001-6\r\n");
    writeBeside(newer, "110 001-5\r\n");
    {
        QFile copy(m_dir->filePath(older));
        QVERIFY(copy.open(QIODevice::ReadWrite));
        QVERIFY(copy.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    }
    calculate(QStringLiteral("642"), QStringLiteral("582"));
    QCOMPARE(m_modal->boxes.size(), 1);
    const QString text = m_modal->boxes.last().text;
    QVERIFY2(text.contains(QStringLiteral("Die Kopie \"") + older +
                           QStringLiteral("\" ist älter als das letzte Leeren der Liste am ")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("mit ihr kämen Einträge zurück, die damals gelöscht "
                                          "wurden.")),
             qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Die Kopie \"") + newer), qPrintable(text));
    QCOMPARE(historyBytes(), QByteArray("642 582-1\r\n"));

    // Known after a new start too.
    m_window.reset();
    startWindow();
    QTRY_COMPARE(m_modal->boxes.size(), 2);
    QVERIFY2(
        m_modal->boxes.last().text.contains(QStringLiteral("\" ist älter als das letzte Leeren")),
        qPrintable(m_modal->boxes.last().text));
    QCOMPARE(historyBytes(), QByteArray("642 582-1\r\n"));
}

QTEST_MAIN(TestConflictCopies)
#include "tst_conflictcopies.moc"
