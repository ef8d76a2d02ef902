// Every text of both windows readable on a light and on a dark palette: the colour each is drawn
// in against the background it is drawn on, as rendered, at a contrast of at least 4.5 : 1. The
// white result on its red field is the design's own.
#include "aboutfenster.h"
#include "contrast.h"
#include "hauptfenster.h"
#include "historyfile.h"
#include "modalrecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A dark palette: the window's and the fields' backgrounds, and the colour it gives links.
QPalette darkPalette(const QColor &window, const QColor &base, const QColor &link) {
    QPalette p;
    for (const auto &[role, colour] : std::initializer_list<std::pair<QPalette::ColorRole, QColor>>{
             {QPalette::Window, window},
             {QPalette::WindowText, Qt::white},
             {QPalette::Base, base},
             {QPalette::AlternateBase, QColor(0x42, 0x42, 0x42)},
             {QPalette::Text, Qt::white},
             {QPalette::Button, window},
             {QPalette::ButtonText, Qt::white},
             {QPalette::Highlight, QColor(0x2a, 0x82, 0xda)},
             {QPalette::HighlightedText, Qt::black},
             {QPalette::Link, link},
             {QPalette::ToolTipBase, base},
             {QPalette::ToolTipText, Qt::white}})
        p.setColor(role, colour);
    return p;
}

// Of the pixels in a label's place, the one farthest in contrast from the background: where the
// text is drawn in full, its ink.
QColor renderedInk(const QImage &window, const QWidget *widget, const QColor &background) {
    const QRect place(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    const qreal ratio = window.devicePixelRatio();
    QColor ink = background;
    double best = 1.0;
    for (int y = int(place.top() * ratio); y < int((place.bottom() + 1) * ratio); ++y)
        for (int x = int(place.left() * ratio); x < int((place.right() + 1) * ratio); ++x)
            if (window.valid(x, y)) {
                const QColor pixel = window.pixelColor(x, y);
                if (const double c = gui::contrastRatio(pixel, background); c > best) {
                    best = c;
                    ink = pixel;
                }
            }
    return ink;
}

// The colour most of the pixels in a widget's place in the window have, as the window is drawn:
// the background its text is drawn on.
QColor renderedBackground(const QImage &window, const QWidget *widget) {
    const QRect place(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    const qreal ratio = window.devicePixelRatio();
    QHash<QRgb, int> counts;
    for (int y = int(place.top() * ratio); y < int((place.bottom() + 1) * ratio); ++y)
        for (int x = int(place.left() * ratio); x < int((place.right() + 1) * ratio); ++x)
            if (window.valid(x, y))
                ++counts[window.pixel(x, y)];
    QRgb most = 0;
    int best = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > best) {
            best = it.value();
            most = it.key();
        }
    return QColor::fromRgb(most);
}

// What each text of window is drawn in, and the contrast it has.
struct Text {
    QString name;
    QColor colour;
    QColor background;
    // A label's text as drawn, and whether its design colour had to be changed.
    QColor ink;
    bool adjusted = false;
};

QList<Text> textsOf(QWidget *window) {
    const QImage image = window->grab().toImage();
    if (!qEnvironmentVariableIsEmpty("LOK_CONTRAST_SHOTS"))
        image.save(qEnvironmentVariable("LOK_CONTRAST_SHOTS") + u'/' + window->objectName() +
                   QString::number(qGray(window->palette().color(QPalette::Window).rgb())) +
                   QStringLiteral(".png"));
    QList<Text> texts;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != window)
            continue;
        QPalette::ColorRole role = QPalette::NoRole;
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().isEmpty())
            role = label->textFormat() == Qt::RichText ? QPalette::Link : QPalette::WindowText;
        else if (qobject_cast<QAbstractButton *>(w))
            role = QPalette::ButtonText;
        else if (qobject_cast<QGroupBox *>(w))
            role = QPalette::WindowText;
        else if (qobject_cast<QListView *>(w) || qobject_cast<QLineEdit *>(w))
            role = QPalette::Text;
        if (role == QPalette::NoRole)
            continue;
        // A button's face is the style's gradient of the palette's button colour.
        QWidget *drawn = qobject_cast<QListView *>(w) ? static_cast<QListView *>(w)->viewport() : w;
        const QColor background = qobject_cast<QAbstractButton *>(w)
                                      ? w->palette().color(QPalette::Button)
                                      : renderedBackground(image, drawn);
        Text text{w->objectName(), w->palette().color(role), background, {}, false};
        if (qobject_cast<QLabel *>(w)) {
            text.ink = renderedInk(image, w, background);
            const QVariant design = w->property("lokDesignTextColour");
            text.adjusted = design.isValid() && design.value<QColor>() != text.colour;
        }
        texts.append(text);
    }
    return texts;
}

} // namespace

class TestContrast : public QObject {
    Q_OBJECT

private slots:
    void init();
    void everyTextReadable_data();
    void everyTextReadable();
    void colourKeptWhereReadable();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestContrast::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QFile history(m_dir->filePath(QStringLiteral("Statistik.log")));
    QVERIFY(history.open(QIODevice::WriteOnly));
    history.write("103 245-7\r\n218 001-6\r\n");
}

void TestContrast::everyTextReadable_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light palette") << QApplication::style()->standardPalette();
    QTest::newRow("dark palette") << darkPalette(QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x2a, 0x2a),
                                                 QColor(0x2a, 0x82, 0xda));
    QTest::newRow("GNOME-like dark") << darkPalette(
        QColor(0x32, 0x32, 0x32), QColor(0x2d, 0x2d, 0x2d), QColor(0x30, 0x8c, 0xc6));
    QTest::newRow("qt6ct darker") << darkPalette(QColor(0x22, 0x20, 0x20), QColor(0x3d, 0x3d, 0x3d),
                                                 QColor(0x09, 0x86, 0xd3));
}

// The colour each text has, and a label's text as it is drawn (its links too): a colour that had
// to be made readable has some room above the least contrast.
void TestContrast::everyTextReadable() {
    QFETCH(QPalette, palette);
    QApplication::setPalette(palette);
    const ModalRecorder modal;
    TForm1 form1(HistoryFile(m_dir->filePath(QStringLiteral("Statistik.log"))));
    TForm2 form2(&form1);
    form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form1));
    QTest::keyClicks(form1.findChild<QLineEdit *>(QStringLiteral("Edit1")), QStringLiteral("103"));
    QTest::keyClicks(form1.findChild<QLineEdit *>(QStringLiteral("Edit2")), QStringLiteral("245"));
    form1.findChild<QAbstractButton *>(QStringLiteral("ButtonRECH"))->click();
    form2.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form2));
    for (QWidget *window : {static_cast<QWidget *>(&form1), static_cast<QWidget *>(&form2)}) {
        for (const Text &t : textsOf(window)) {
            const double ratio = gui::contrastRatio(t.colour, t.background);
            if (t.name == QLatin1String("Label3")) {
                // White on the red field, as the design has it.
                QCOMPARE(t.colour, QColor(Qt::white));
                continue;
            }
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2 on %3, %4 : 1")
                                                  .arg(t.name, t.colour.name(), t.background.name())
                                                  .arg(ratio, 0, 'f', 2)));
            if (!t.ink.isValid())
                continue;
            const double drawn = gui::contrastRatio(t.ink, t.background);
            QVERIFY2(drawn >= (t.adjusted ? 4.7 : 4.5),
                     qPrintable(QStringLiteral("%1 as drawn: %2 on %3, %4 : 1")
                                    .arg(t.name, t.ink.name(), t.background.name())
                                    .arg(drawn, 0, 'f', 2)));
        }
    }
    QApplication::setPalette(QApplication::style()->standardPalette());
}

// On the light palette the design's colours that are readable stay exactly as designed.
void TestContrast::colourKeptWhereReadable() {
    QApplication::setPalette(QApplication::style()->standardPalette());
    TForm2 form2;
    QCOMPARE(
        form2.findChild<QLabel *>(QStringLiteral("Label1"))->palette().color(QPalette::WindowText),
        QColor(0x80, 0x00, 0x00));
    QCOMPARE(form2.findChild<QLabel *>(QStringLiteral("Label6"))->palette().color(QPalette::Link),
             QColor(0x00, 0x00, 0xff));
}

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
