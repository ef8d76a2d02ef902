// What a user waits for in the real main window (offscreen): a calculation with a full history,
// from the click on "Berechnen" until the rewritten file is in place and until the list has been
// repainted; the start to the window shown; the peak memory of the whole program. Beside them,
// in the same run, LC_ALL=C sort -u (sort -f -u for hand-written lines) and a dd copy of the file
// flushed to disk (conv=fsync), as ratios.
#include "benchdata.h"
#include "hauptfenster.h"
#include "procstatus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Notes when a widget is painted.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

std::int64_t monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The child: the window on the history; with "calc", one calculation of a number that is not in
// it, timed. Prints "fileMs paintMs peakKiB startMs", the last from spawnNs (the parent's clock
// when it started this process) to the list's first paint.
int child(int argc, char **argv, const QString &mode, const QString &history,
          std::int64_t spawnNs) {
    QApplication app(argc, argv);
    // Figures with a decimal point, in any locale: the parent reads the child's.
    std::setlocale(LC_NUMERIC, "C");
    TForm1 window{HistoryFile(history)};
    PaintWatch watch;
    auto *list = window.findChild<QListView *>(QStringLiteral("ListBox1"));
    list->viewport()->installEventFilter(&watch);
    window.show();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const double startMs = double(monotonicNs() - spawnNs) / 1e6;
    if (mode == QLatin1String("start")) {
        std::printf("0 0 %ld %.2f\n", support::procStatusKiB("VmHWM"), startMs);
        return 0;
    }
    // Scrolled into the middle, where a user looks for a number.
    list->scrollTo(list->model()->index(list->model()->rowCount() / 2, 0));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    window.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("555"));
    window.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("554"));
    watch.painted = false;
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(window.findChild<QAbstractButton *>(QStringLiteral("ButtonRECH")),
                      Qt::LeftButton);
    const double fileMs = double(timer.nsecsElapsed()) / 1e6;
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const double paintMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%.1f %.1f %ld %.2f\n", fileMs, paintMs, support::procStatusKiB("VmHWM"), startMs);
    return 0;
}

struct Figures {
    double fileMs = 0;
    double paintMs = 0;
    double startMs = 0;
    long peakKiB = 0;
};

// One run of a child on a fresh copy of the history.
Figures runChild(const QString &mode, const QString &source, const QString &work) {
    QFile::remove(work);
    QFile::copy(source, work);
    flushToDisk(work);
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--child"), mode, work, QString::number(monotonicNs())});
    p.waitForFinished(-1);
    Figures f;
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
    f.fileMs = parts.value(0).toDouble();
    f.paintMs = parts.value(1).toDouble();
    f.peakKiB = parts.value(2).toLong();
    f.startMs = parts.value(3).toDouble();
    return f;
}

// Medians of runs of a child for each history, the histories in turn, so that each meets the
// machine as the others do.
std::vector<Figures> measure(const QString &mode, const QStringList &sources, const QString &work,
                             int runs) {
    std::vector<std::vector<Figures>> all(std::size_t(sources.size()));
    for (int i = 0; i < runs; ++i)
        for (qsizetype s = 0; s < sources.size(); ++s)
            all[std::size_t(s)].push_back(runChild(mode, sources[s], work));
    std::vector<Figures> medians;
    for (const std::vector<Figures> &runsOfOne : all) {
        const auto medianOf = [&runsOfOne](auto field) {
            std::vector<double> v;
            for (const Figures &f : runsOfOne)
                v.push_back(double(f.*field));
            return median(std::move(v));
        };
        medians.push_back({medianOf(&Figures::fileMs), medianOf(&Figures::paintMs),
                           medianOf(&Figures::startMs), long(medianOf(&Figures::peakKiB))});
    }
    return medians;
}

// Best of runs of a shell command, in ms.
double commandMs(const QString &command, int runs) {
    double best = 1e12;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command});
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

// Hand-written lines: place names, notes and numbers, each one different.
QByteArray handWritten(int n) {
    static const char *const words[] = {"Bw Bären",  "Köln Hbf", "gesehen",     "Umleiter",
                                        "Sonderzug", "Müllheim", "Güterzug",    "Lok",
                                        "Ersatz",    "Schublok", "Überführung", "Dampf"};
    std::string out;
    out.reserve(std::size_t(n) * 32);
    for (int i = 0; i < n; ++i) {
        out += words[i % 12];
        out += ' ';
        out += std::to_string(i);
        out += ' ';
        out += words[(i / 12) % 12];
        out += "\r\n";
    }
    return QByteArray::fromStdString(out);
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 5 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                     QByteArray(argv[4]).toLongLong());

    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program as its users run it: in a German locale, whose collation orders hand-written
    // lines (the C locale would compare their bytes).
    qputenv("LC_ALL", "de_DE.UTF-8");
    QCoreApplication app(argc, argv);
    // Figures with a decimal point, in any locale: the parent reads the child's.
    std::setlocale(LC_NUMERIC, "C");
    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("Statistik.log"));
    const auto source = [&dir](const char *name, const QByteArray &content) {
        const QString path = dir.filePath(QLatin1String(name));
        writeFile(path, content);
        return path;
    };
    const QByteArray numbers = historyContent(1000000, false);
    const QString full = source("numbers.log", numbers);
    const QString empty = source("empty.log", {});
    const QString blanks = source("blanks.log", numbers + QByteArray("\r\n").repeated(1000000));
    const QString hand = source("hand.log", handWritten(1000000));
    // A heavy user's list.
    const QString heavy = source("heavy.log", historyContent(10000, false));

    const auto sizeMB = [](const QString &p) { return double(QFileInfo(p).size()) / 1e6; };
    const QString copy = dir.filePath(QStringLiteral("copy"));
    const double sortMs =
        commandMs(QStringLiteral("LC_ALL=C sort -u '%1' >/dev/null").arg(full), 3);
    const double ddMs = commandMs(
        QStringLiteral("dd if='%1' of='%2' bs=4M conv=fsync 2>/dev/null").arg(full, copy), 3);
    // What the window's rewrite must do at least to be durable: the file synced, and its folder.
    const double ddSyncMs =
        commandMs(QStringLiteral("dd if='%1' of='%2' bs=4M conv=fsync 2>/dev/null && sync -f '%3'")
                      .arg(full, copy, dir.path()),
                  3);
    const double ddHeavyMs = commandMs(
        QStringLiteral("dd if='%1' of='%2' bs=4M conv=fsync 2>/dev/null").arg(heavy, copy), 3);
    const double sortHandMs =
        commandMs(QStringLiteral("LC_ALL=C sort -f -u '%1' >/dev/null").arg(hand), 3);

    const std::vector<Figures> starts =
        measure(QStringLiteral("start"), {empty, full, blanks}, work, 11);
    const Figures &e = starts[0];
    const Figures &fs = starts[1];
    const Figures &bs = starts[2];
    const std::vector<Figures> calculations =
        measure(QStringLiteral("calc"), {full, blanks, heavy}, work, 5);
    const Figures &f = calculations[0];
    const Figures &b = calculations[1];
    const Figures &hv = calculations[2];
    const Figures h = measure(QStringLiteral("start"), {hand}, work, 3)[0];

    std::printf("The real main window (offscreen), medians, the histories measured in turn; start "
                "from the process's spawn to the list's first paint; sort and dd best of 3 in this "
                "run.\n");
    std::printf("1,000,000 numbers (%.1f MB):\n", sizeMB(full));
    std::printf("  click to file in place   %7.1f ms  = %.2f x sort -u (%.1f ms), %.2f x dd "
                "conv=fsync (%.1f ms)\n",
                f.fileMs, f.fileMs / sortMs, sortMs, f.fileMs / ddMs, ddMs);
    std::printf("  click to file durable    %7.1f ms  = %.2f x dd conv=fsync with the folder's "
                "sync -f (%.1f ms)\n",
                f.fileMs, f.fileMs / ddSyncMs, ddSyncMs);
    std::printf("  click to list repainted  %7.1f ms\n", f.paintMs);
    std::printf("  start to window shown    %7.1f ms  = %.2f x empty history (%.1f ms)\n",
                fs.startMs, fs.startMs / e.startMs, e.startMs);
    std::printf("  peak memory              %7.1f MB above the empty history = %.2f x the file\n",
                (f.peakKiB - e.peakKiB) / 1024.0,
                (f.peakKiB - e.peakKiB) * 1024.0 / 1e6 / sizeMB(full));
    std::printf("1,000,000 numbers and 1,000,000 blank lines (%.1f MB):\n", sizeMB(blanks));
    std::printf("  start %.1f ms (%.2f x numbers alone), calculation %.1f ms to file, %.1f ms to "
                "repaint\n",
                bs.startMs, bs.startMs / fs.startMs, b.fileMs, b.paintMs);
    std::printf("10,000 numbers (%.2f MB):\n", sizeMB(heavy));
    std::printf("  click to file in place %.1f ms, to list repainted %.1f ms; dd conv=fsync %.1f "
                "ms\n",
                hv.fileMs, hv.paintMs, ddHeavyMs);
    std::printf("1,000,000 distinct hand-written lines (%.1f MB):\n", sizeMB(hand));
    std::printf("  start %.1f ms = %.2f x sort -f -u (%.1f ms); peak memory %.1f MB above empty "
                "= %.2f x the file\n",
                h.startMs, h.startMs / sortHandMs, sortHandMs, (h.peakKiB - e.peakKiB) / 1024.0,
                (h.peakKiB - e.peakKiB) * 1024.0 / 1e6 / sizeMB(hand));
    return 0;
}
