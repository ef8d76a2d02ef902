// Printing the list for real, on a CUPS PDF queue as the default printer, and without a printer.
#include "errorboundary.h"
#include "errortexts.h"
#include "hauptfenster.h"
#include "modalrecorder.h"
#include "numberlines.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

class TestPrinting : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("Loknumerator")); }
    void fortyEntriesOnOnePage();
    void longListGoesOnOnNewPages();
    void noPrinterIsAClearError();
    void directionControlsPrintedAsCodes();

private:
    static QString pdfQueueMissing();
    static QString printToPdf(TForm1 *window);
    std::unique_ptr<TForm1> windowWith(const QTemporaryDir &dir, int entries);
    std::unique_ptr<TForm1> windowWith(const QTemporaryDir &dir, const QByteArray &history);
};

namespace {

QString run(const QString &program, const QStringList &arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

std::unique_ptr<TForm1> TestPrinting::windowWith(const QTemporaryDir &dir, int entries) {
    return windowWith(dir, support::numberLines(entries, 12340));
}

std::unique_ptr<TForm1> TestPrinting::windowWith(const QTemporaryDir &dir,
                                                 const QByteArray &history) {
    QFile f(dir.filePath(QStringLiteral("Statistik.log")));
    if (!f.open(QIODevice::WriteOnly))
        return nullptr;
    f.write(history);
    f.close();
    auto window = std::make_unique<TForm1>(HistoryFile(f.fileName()));
    window->show();
    return window;
}

// The PDF queue as the default printer, or the reason why the real print is not tried here.
QString TestPrinting::pdfQueueMissing() {
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (!printer.isNull() &&
        printer.makeAndModel().contains(QLatin1String("PDF"), Qt::CaseInsensitive))
        return {};
    return QStringLiteral("the default printer is not a CUPS PDF queue (%1); "
                          "this test prints only where no paper is used")
        .arg(printer.isNull() ? QStringLiteral("none") : printer.printerName());
}

// Clicks "Drucken" in window and waits for the PDF the queue makes of the job.
QString TestPrinting::printToPdf(TForm1 *window) {
    const QDir out(QDir::home().filePath(QStringLiteral("PDF")));
    const QStringList before = out.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ModalRecorder modal;
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Button5")), Qt::LeftButton);
    if (!modal.boxes.isEmpty())
        qWarning("box: %s", qPrintable(modal.texts().join(u'|')));
    QString pdf;
    const bool arrived = QTest::qWaitFor(
        [&] {
            for (const QString &name : out.entryList({QStringLiteral("*.pdf")}, QDir::Files))
                if (!before.contains(name))
                    pdf = out.filePath(name);
            return !pdf.isEmpty() &&
                   run(QStringLiteral("pdfinfo"), {pdf}).contains(QLatin1String("Pages:"));
        },
        60000);
    return arrived ? pdf : QString();
}

void TestPrinting::fortyEntriesOnOnePage() {
    if (const QString why = pdfQueueMissing(); !why.isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL(qPrintable(why));
        QSKIP(qPrintable(why));
    }
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    QTemporaryDir dir;
    auto window = windowWith(dir, 40);
    QVERIFY(window);
    const QString pdf = printToPdf(window.get());
    QVERIFY2(!pdf.isEmpty(), "no PDF arrived");

    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")).match(info).hasMatch(),
             qPrintable(info));

    // Lines: the tops of the words' boxes (points from the top of the page), clustered. Words of
    // one line differ by a fraction of a point, lines by a whole pitch.
    const QString boxes =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    std::vector<double> wordTops;
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\""));
    for (auto m = word.globalMatch(boxes); m.hasNext();)
        wordTops.push_back(m.next().captured(1).toDouble());
    std::sort(wordTops.begin(), wordTops.end());
    std::vector<double> y;
    for (double top : wordTops)
        if (y.empty() || top - y.back() > 3.0)
            y.push_back(top);
    QCOMPARE(int(y.size()), 40);

    QPrinter reference(printer, QPrinter::HighResolution);
    const double pointsPerPixel = 72.0 / reference.resolution();
    const int h = QFontMetrics(window->font(), &reference).height();
    const double pitch = (h + 5) * pointsPerPixel;
    // Glyph boxes differ a little from line to line; over 39 gaps the pitch must be exact.
    const double meanPitch = (y.back() - y.front()) / double(y.size() - 1);
    QVERIFY2(std::abs(meanPitch - pitch) < 0.05,
             qPrintable(QStringLiteral("mean pitch %1, expected %2").arg(meanPitch).arg(pitch)));
    for (std::size_t i = 1; i < y.size(); ++i)
        QVERIFY2(std::abs(y[i] - y[i - 1] - pitch) < 0.5,
                 qPrintable(QStringLiteral("line %1: pitch %2, expected %3")
                                .arg(i)
                                .arg(y[i] - y[i - 1])
                                .arg(pitch)));
    const double top =
        reference.pageLayout().paintRect(QPageLayout::Point).top() + 50 * pointsPerPixel;
    // pdftotext's word boxes reach about a quarter of the font size above the line's top; a missing
    // top offset (3 pt here) would put the first line further off than that.
    QVERIFY2(
        std::abs(y.front() - top) < 3.0,
        qPrintable(QStringLiteral("first line at %1 pt, expected %2 pt").arg(y.front()).arg(top)));
}

// A list longer than a page goes on on new pages, each filled from the top offset with the same
// pitch as far as an entry fits above the bottom: as many pages as the pitch implies, every
// entry printed once, none cut at a page's bottom.
void TestPrinting::longListGoesOnOnNewPages() {
    if (const QString why = pdfQueueMissing(); !why.isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL(qPrintable(why));
        QSKIP(qPrintable(why));
    }
    constexpr int entries = 200;
    QTemporaryDir dir;
    auto window = windowWith(dir, entries);
    QVERIFY(window);
    const QString pdf = printToPdf(window.get());
    QVERIFY2(!pdf.isEmpty(), "no PDF arrived");

    QPrinter reference(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    const int h = QFontMetrics(window->font(), &reference).height();
    const int pageHeight = reference.height();
    const int perPage = (pageHeight - 50 - h) / (h + 5) + 1;
    const int pages = (entries + perPage - 1) / perPage;
    QVERIFY(pages > 1);
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(
        QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages)).match(info).hasMatch(),
        qPrintable(info));

    // Per page: the lines (clusters of word tops, as above), every word above the bottom of the
    // printable area, the first line at the top offset. The text itself comes out of the queue as
    // glyph names, so the entries are counted by their lines.
    const double pointsPerPixel = 72.0 / reference.resolution();
    const QRectF paint = reference.pageLayout().paintRect(QPageLayout::Point);
    const QString boxes =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\""));
    const QStringList pageTexts = boxes.split(QStringLiteral("<page "), Qt::SkipEmptyParts).mid(1);
    QCOMPARE(int(pageTexts.size()), pages);
    int lines = 0;
    for (int page = 0; page < pages; ++page) {
        std::vector<double> tops;
        for (auto m = word.globalMatch(pageTexts[page]); m.hasNext();) {
            const auto match = m.next();
            tops.push_back(match.captured(1).toDouble());
            QVERIFY2(match.captured(2).toDouble() <= paint.bottom(),
                     qPrintable(QStringLiteral("page %1: a word reaches %2 pt, below %3 pt")
                                    .arg(page + 1)
                                    .arg(match.captured(2))
                                    .arg(paint.bottom())));
        }
        std::sort(tops.begin(), tops.end());
        int onPage = 0;
        for (std::size_t i = 0; i < tops.size(); ++i)
            if (i == 0 || tops[i] - tops[i - 1] > 3.0)
                ++onPage;
        QCOMPARE(onPage, page + 1 < pages ? perPage : entries - (pages - 1) * perPage);
        // Every page starts at the top offset, like the first.
        QVERIFY(std::abs(tops.front() - (paint.top() + 50 * pointsPerPixel)) < 3.0);
        lines += onPage;
    }
    QCOMPARE(lines, entries);
}

// Run with CUPS_SERVER pointing nowhere, so that there is no default printer.
void TestPrinting::noPrinterIsAClearError() {
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("a default printer is set up; this case runs in its own process without one");
    QTemporaryDir dir;
    ModalRecorder modal;
    auto window = windowWith(dir, 3);
    QVERIFY(window);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Button5")), Qt::LeftButton);
    QCOMPARE(modal.boxes.size(), 1);
    QCOMPARE(modal.boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(modal.boxes.first().text, gui::standardErrorText(systemText::noDefaultPrinter()));
}

// A line that U+202E turns around to look like the number above it is printed as the list shows
// it, the character as its code: the printed line is as wide as that text, not as the number.
// (The queue's PDF names glyphs, not characters, so the lines are measured, not read.)
void TestPrinting::directionControlsPrintedAsCodes() {
    if (const QString why = pdfQueueMissing(); !why.isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL(qPrintable(why));
        QSKIP(qPrintable(why));
    }
    QTemporaryDir dir;
    auto window = windowWith(dir, "103 245-7\r\n\xe2\x80\xae"
                                  "7-542 301\r\n");
    QVERIFY(window);
    const QString pdf = printToPdf(window.get());
    QVERIFY2(!pdf.isEmpty(), "no PDF arrived");

    // Each line's extent, from the left of its first word to the right of its last; the words of
    // one line differ in their tops by a fraction of a point, lines by a whole pitch.
    const QString boxes =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\""));
    struct Line {
        double top;
        double left;
        double right;
    };
    std::vector<Line> lines;
    for (auto m = word.globalMatch(boxes); m.hasNext();) {
        const auto match = m.next();
        const Line w{match.captured(2).toDouble(), match.captured(1).toDouble(),
                     match.captured(3).toDouble()};
        const auto line = std::find_if(lines.begin(), lines.end(), [&w](const Line &l) {
            return std::abs(l.top - w.top) < 3.0;
        });
        if (line == lines.end()) {
            lines.push_back(w);
        } else {
            line->left = std::min(line->left, w.left);
            line->right = std::max(line->right, w.right);
        }
    }
    std::sort(lines.begin(), lines.end(),
              [](const Line &a, const Line &b) { return a.top < b.top; });
    QCOMPARE(int(lines.size()), 2);
    const double printed = (lines[1].right - lines[1].left) / (lines[0].right - lines[0].left);

    QPrinter reference(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    const QFontMetrics metrics(window->font(), &reference);
    const double expected = double(metrics.horizontalAdvance(QStringLiteral("<U+202E>7-542 301"))) /
                            metrics.horizontalAdvance(QStringLiteral("103 245-7"));
    QVERIFY2(std::abs(printed - expected) < 0.15 * expected,
             qPrintable(QStringLiteral("printed %1 times as wide as the number, expected %2")
                            .arg(printed)
                            .arg(expected)));
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
