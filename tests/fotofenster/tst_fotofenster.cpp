// Numbers from photos in the main window: photos dropped on it or picked with Ctrl+O open the
// photo dialog, which lists each number with its crop, the sure ones ticked; "Übernehmen"
// stores the ticked ones as "Berechnen" does, "Abbrechen" stops the reading and stores nothing.
#include "fotofenster.h"
#include "mainwindowtest.h"
#include "photoreader.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUrl>

namespace {

// With its drive on Windows, as a file dialog gives it.
QString fixture(const char *name) {
    return QFileInfo(QStringLiteral(LOK_PHOTOS_DIR "/") + QLatin1String(name)).absoluteFilePath();
}

// What a file manager drags: the files' addresses, and their paths as text.
std::unique_ptr<QMimeData> dragged(const QStringList &paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    data->setText(paths.join(QLatin1Char('\n')));
    return data;
}

// Drags paths onto target and drops them there; whether the drop was taken.
bool drop(QWidget *target, const QStringList &paths) {
    const auto data = dragged(paths);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

// Each row of the dialog's list: its text and whether it is ticked (or cannot be).
QStringList rowsOf(const TForm3 *dialog) {
    QStringList rows;
    const auto *list = support::control<QListWidget>(dialog, "ListView1");
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem *item = list->item(i);
        const QString tick = !(item->flags() & Qt::ItemIsUserCheckable) ? QStringLiteral("-")
                             : item->checkState() == Qt::Checked        ? QStringLiteral("x")
                                                                        : QStringLiteral(" ");
        rows << tick + QLatin1Char(' ') + item->text().section(QLatin1Char('\n'), 0, 1);
    }
    return rows;
}

// Whether a library whose file name holds name is loaded into this process.
bool loaded(const char *name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

} // namespace

class TestTForm3 : public MainWindowTest {
    Q_OBJECT

private slots:
    void init() {
        setUpFixture();
        m_rows.clear();
        m_dialogs = 0;
    }
    void cleanup() { tearDownFixture(); }
    void theWindowStartsWithoutTheRecogniser();

    void dropOnTheWindowStoresTheTickedOnes_data();
    void dropOnTheWindowStoresTheTickedOnes();
    void anUnsureOneTickedIsCalculated();
    void aPhotoWithoutANumberIsNamed();
    void ctrlOPicksPhotos();
    void ctrlOStartsInThePicturesThenTheLastFolder_data();
    void ctrlOStartsInThePicturesThenTheLastFolder();
    void abbrechenStopsAndStoresNothing();
    void otherDragsAreLeftAlone();

private:
    // Answers the photo dialog once it has read every photo: answer() acts in it, then its
    // result is returned.
    void answerPhotoDialog(const std::function<void(TForm3 *)> &answer);
    QStringList m_rows;
    int m_dialogs = 0;
};

void TestTForm3::answerPhotoDialog(const std::function<void(TForm3 *)> &answer) {
    m_modal->otherDialog = [this, answer](QDialog *dialog) {
        auto *fotos = qobject_cast<TForm3 *>(dialog);
        if (!fotos)
            return int(QDialog::Rejected);
        ++m_dialogs;
        fotos->show();
        if (!QTest::qWaitFor([fotos] { return fotos->finished(); }, 60000))
            return int(QDialog::Rejected);
        m_rows = rowsOf(fotos);
        answer(fotos);
        return fotos->result();
    };
}

// The text recogniser and the image library, which double the time a start takes, are loaded
// with the first photo read, not with the window. (First of the tests: later ones read photos.)
void TestTForm3::theWindowStartsWithoutTheRecogniser() {
#ifdef Q_OS_WIN
    QSKIP("on Windows the recogniser is linked into the program");
#endif
    startWindow();
    QVERIFY(!loaded("libtesseract"));
    QVERIFY(!loaded("libopencv"));
    const photo::PhotoReader reader;
    QVERIFY(loaded("libtesseract"));
    QVERIFY(loaded("libopencv_imgproc"));
}

void TestTForm3::dropOnTheWindowStoresTheTickedOnes_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("on the window") << QString();
    QTest::newRow("on a field, which would take the path as text") << QStringLiteral("Edit1");
}

void TestTForm3::dropOnTheWindowStoresTheTickedOnes() {
    QFETCH(QString, target);
    writeHistory("110 001-5\r\n");
    startWindow();
    answerPhotoDialog([](TForm3 *dialog) {
        QVERIFY(support::control<QPushButton>(dialog, "Button1")->isEnabled());
        const auto *bar = support::control<QProgressBar>(dialog, "ProgressBar1");
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(support::control<QLabel>(dialog, "Label2")
                    ->text()
                    .startsWith(QStringLiteral("3 von 3 Fotos gelesen: 2 sicher, 1 unsicher")));
        QTest::mouseClick(support::control<QPushButton>(dialog, "Button1"), Qt::LeftButton);
    });
    QWidget *on = target.isEmpty() ? static_cast<QWidget *>(m_window.get())
                                   : control<QLineEdit>(qPrintable(target));
    QVERIFY(drop(
        on, {fixture("0002-clear.jpg"), fixture("0000-wrong.jpg"), fixture("0001-moderate.jpg")}));
    QTRY_COMPARE(m_dialogs, 1);
    QCOMPARE(m_rows.size(), 3);
    QCOMPARE(m_rows[0], QStringLiteral("x 163 779-2\nsicher"));
    QVERIFY2(m_rows[1].startsWith(QStringLiteral("  283 311-0\nunsicher: Kontrollziffer falsch")),
             qPrintable(m_rows[1]));
    QCOMPARE(m_rows[2], QStringLiteral("x 91 80 6156 023-4 (156 023-4)\nsicher"));
    QTRY_COMPARE(historyBytes(), QByteArray("110 001-5\r\n156 023-4\r\n163 779-2\r\n"));
    // The result shown is the last one stored, as after "Berechnen".
    QCOMPARE(control<QLabel>("Label3")->text(), QStringLiteral("156 023-4"));
    QVERIFY(control<QLineEdit>("Edit1")->text().isEmpty());
    QVERIFY(m_modal->boxes.isEmpty());
}

// Ticked by the user, an unsure read is stored with the check digit its groups have.
void TestTForm3::anUnsureOneTickedIsCalculated() {
    startWindow();
    answerPhotoDialog([](TForm3 *dialog) {
        auto *list = support::control<QListWidget>(dialog, "ListView1");
        QVERIFY(!support::control<QPushButton>(dialog, "Button1")->isEnabled());
        list->item(0)->setCheckState(Qt::Checked);
        QVERIFY(support::control<QPushButton>(dialog, "Button1")->isEnabled());
        QTest::mouseClick(support::control<QPushButton>(dialog, "Button1"), Qt::LeftButton);
    });
    QVERIFY(drop(m_window.get(), {fixture("0000-wrong.jpg")}));
    QTRY_COMPARE(historyBytes(), QByteArray("283 311-9\r\n"));
}

// A photo where no number was found has its row, the photo small beside its name: the user sees
// whose number to type in.
void TestTForm3::aPhotoWithoutANumberIsNamed() {
    startWindow();
    bool shown = false;
    answerPhotoDialog([&shown](TForm3 *dialog) {
        const auto *list = support::control<QListWidget>(dialog, "ListView1");
        shown = list->count() == 2 && !list->item(0)->icon().isNull() &&
                !list->item(1)->icon().isNull() &&
                list->item(0)->toolTip() == QDir::toNativeSeparators(fixture("no-number.png"));
        dialog->accept();
    });
    QVERIFY(drop(m_window.get(), {fixture("no-number.png"), fixture("0002-clear.jpg")}));
    QTRY_COMPARE(m_dialogs, 1);
    QCOMPARE(m_rows, (QStringList{QStringLiteral("- keine Nummer gefunden\nno-number.png"),
                                  QStringLiteral("x 163 779-2\nsicher")}));
    QVERIFY(shown);
    QCOMPARE(historyBytes(), QByteArray("163 779-2\r\n"));
}

void TestTForm3::ctrlOPicksPhotos() {
    startWindow();
    m_modal->fileNames = QStringList{fixture("0003-clear.jpg")};
    answerPhotoDialog([](TForm3 *dialog) { dialog->accept(); });
    QTest::keyClick(m_window.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(m_dialogs, 1);
    QCOMPARE(m_rows, QStringList{QStringLiteral("x 92 80 1272 572-9 (272 572-9)\nsicher")});
    QCOMPARE(historyBytes(), QByteArray("272 572-9\r\n"));
    QVERIFY(m_modal->lastFileDialog->nameFilters().value(0).startsWith(
        QStringLiteral("Fotos (*.jpg *.jpeg *.png")));
}

void TestTForm3::ctrlOStartsInThePicturesThenTheLastFolder_data() {
    QTest::addColumn<bool>("hasPictures");
    QTest::newRow("the user's pictures folder") << true;
    QTest::newRow("none: the home folder") << false;
}

// The first pick starts in the user's pictures folder ("Bilder", where the shortcut's working
// folder would show the program's files), the next where the last photos came from.
void TestTForm3::ctrlOStartsInThePicturesThenTheLastFolder() {
    QFETCH(bool, hasPictures);
    QString first;
#ifdef Q_OS_WIN
    if (!hasPictures)
        QSKIP("Windows always has a pictures folder");
    first = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
#else
    // The user's folders as xdg-user-dirs names them for a German user.
    const QString pictures = m_dir->filePath(QStringLiteral("Bilder"));
    if (hasPictures)
        QVERIFY(QDir().mkpath(pictures));
    QFile dirs(m_dir->filePath(QStringLiteral("user-dirs.dirs")));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_PICTURES_DIR=\"" + pictures.toUtf8() + "\"\n");
    dirs.close();
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_dir->path().toUtf8());
    const auto restore = qScopeGuard([config] {
        config.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", config);
    });
    first = hasPictures ? pictures : QDir::homePath();
#endif
    startWindow();
    m_modal->fileNames = QStringList{fixture("0003-clear.jpg")};
    answerPhotoDialog([](TForm3 *dialog) { dialog->accept(); });
    QTest::keyClick(m_window.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(m_dialogs, 1);
    // The photo dialog had the focus.
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::keyClick(m_window.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(m_modal->offeredFolders,
             (QStringList{first, QFileInfo(fixture("0003-clear.jpg")).absolutePath()}));
}

// Closing the dialog while it reads: the photos not yet read are not read, nothing is stored.
void TestTForm3::abbrechenStopsAndStoresNothing() {
    writeHistory("110 001-5\r\n");
    startWindow();
    QStringList many;
    for (int i = 0; i < 60; ++i)
        many << fixture("0002-clear.jpg");
    int read = -1;
    m_modal->otherDialog = [&](QDialog *dialog) {
        auto *fotos = qobject_cast<TForm3 *>(dialog);
        fotos->show();
        QTest::qWait(50);
        QTest::mouseClick(support::control<QPushButton>(fotos, "Button2"), Qt::LeftButton);
        if (QTest::qWaitFor([fotos] { return fotos->finished(); }, 30000))
            read = support::control<QListWidget>(fotos, "ListView1")->count();
        return fotos->result();
    };
    QVERIFY(drop(m_window.get(), many));
    QTRY_VERIFY_WITH_TIMEOUT(read >= 0, 30000);
    QVERIFY2(read < many.size(), qPrintable(QString::number(read)));
    QCOMPARE(historyBytes(), QByteArray("110 001-5\r\n"));
}

// Files that are no photos are not taken; text dragged into a field still goes there.
void TestTForm3::otherDragsAreLeftAlone() {
    startWindow();
    answerPhotoDialog([](TForm3 *) { QFAIL("no dialog"); });
    QVERIFY(!drop(m_window.get(), {m_path}));
    QMimeData text;
    text.setText(QStringLiteral("103"));
    auto *field = control<QLineEdit>("Edit1");
    QDragEnterEvent enter(field->rect().center(), Qt::CopyAction, &text, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(m_dialogs, 0);
}

QTEST_MAIN(TestTForm3)
#include "tst_fotofenster.moc"
