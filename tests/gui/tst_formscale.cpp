// Forms fitted to the desktop's font and screen: texts set smaller keep one size by kind.
#include "formscale.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QTest>
#include <cmath>
#include <memory>

namespace {

// A form as the designer leaves it: labels at fixed places, some with a font of their own.
struct Form {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLabel *line(const char *name, const QString &text, const QRect &place,
                 const QString &sheet = {}) {
        auto *label = new QLabel(text, window.get());
        label->setObjectName(QLatin1String(name));
        label->setGeometry(place);
        label->setStyleSheet(sheet);
        return label;
    }
    Form() { window->resize(400, 200); }
};

int pixelsOf(const QWidget *w) {
    return QFontInfo(w->font()).pixelSize();
}

} // namespace

class TestFormScale : public QObject {
    Q_OBJECT

private slots:
    void textsOfOneKindShrinkTogether();
    void smallScreenShrinksEveryText();
};

// One line that does not fit makes its kind smaller, all of it by one step: the other lines in
// the desktop's font come out in the same size, and texts of another kind keep theirs.
void TestFormScale::textsOfOneKindShrinkTogether() {
    Form form;
    const int natural = pixelsOf(form.window.get());
    const QString longText = QStringLiteral("Eine Zeile, die ihren Platz übersteigt");
    QLabel *tight = form.line("Label1", longText, QRect(10, 10, 10, 20));
    tight->resize(QFontMetrics(tight->font()).horizontalAdvance(longText) * 9 / 10, 30);
    QLabel *roomy = form.line("Label2", QStringLiteral("Kurz"), QRect(10, 50, 300, 30));
    QLabel *other = form.line("Label3", QStringLiteral("Kurz"), QRect(10, 90, 300, 30));
    QLabel *title = form.line(
        "Label4", QStringLiteral("Titel"), QRect(10, 130, 300, 40),
        QStringLiteral("font-family: 'DejaVu Sans'; font-size: 16px; font-weight: bold;"));
    gui::fitForm(form.window.get(), [](double) {}, {});

    QVERIFY2(gui::controlsNotWhole(form.window.get(), {}).isEmpty(), "a text is still cut");
    QVERIFY2(pixelsOf(tight) < natural, qPrintable(QString::number(pixelsOf(tight))));
    QCOMPARE(pixelsOf(roomy), pixelsOf(tight));
    QCOMPARE(pixelsOf(other), pixelsOf(tight));
    QCOMPARE(pixelsOf(title), 16);
}

// A form made smaller than the design for a small screen: the texts in the desktop's font shrink
// by the form's factor as those with sizes of their own do, not only the latter.
void TestFormScale::smallScreenShrinksEveryText() {
    Form form;
    const int natural = pixelsOf(form.window.get());
    QLabel *line = form.line("Label1", QStringLiteral("Text"), QRect(10, 10, 300, 30));
    QLabel *title = form.line("Label2", QStringLiteral("Titel"), QRect(10, 50, 300, 40),
                              QStringLiteral("font-size: 16px;"));
    const double factor = 0.75 * gui::fontFactor();
    gui::scaleForm(form.window.get(), factor);
    QCOMPARE(pixelsOf(title), int(std::lround(16 * factor)));
    QVERIFY2(std::abs(pixelsOf(line) - natural * 0.75) <= 1,
             qPrintable(QStringLiteral("%1 of %2").arg(pixelsOf(line)).arg(natural)));
    // At the size the desktop's font asks for, as it was.
    gui::scaleForm(form.window.get(), gui::fontFactor());
    QCOMPARE(pixelsOf(line), natural);
}

QTEST_MAIN(TestFormScale)
#include "tst_formscale.moc"
