// The copies that synchronisation programs leave beside a shared list when two computers changed
// it at once: the window offers to take their entries in, takes them in without losing any, and
// keeps the copies under a name it no longer offers; a declined copy is not offered again.
#include "mainwindowtest.h"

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

QTEST_MAIN(TestConflictCopies)
#include "tst_conflictcopies.moc"
