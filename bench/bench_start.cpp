// Time from process start to the main window shown, with an empty and a 1,000,000-entry history.
#include "benchdata.h"
#include "hauptfenster.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

namespace {

// The child: builds the window as the program does, and quits once it has been painted.
int showWindow(int argc, char **argv, const QString &history) {
    QApplication app(argc, argv);
    // Figures with a decimal point, in any locale: the parent reads the child's.
    std::setlocale(LC_NUMERIC, "C");
    TForm1 window{HistoryFile(history)};
    window.show();
    QTimer::singleShot(0, &app, [] { QCoreApplication::quit(); });
    return QApplication::exec();
}

double startMs(const QString &history) {
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), history});
    child.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return showWindow(argc, argv, QString::fromLocal8Bit(argv[2]));

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    // Figures with a decimal point, in any locale: the parent reads the child's.
    std::setlocale(LC_NUMERIC, "C");
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("leer/Statistik.log"));
    QDir(dir.path()).mkdir(QStringLiteral("leer"));
    const QString full = dir.filePath(QStringLiteral("Statistik.log"));
    writeFile(full, historyContent(1000000, false));

    // In turn, so that both meet the machine as the other does.
    constexpr int kRuns = 25;
    std::vector<double> emptyRuns;
    std::vector<double> fullRuns;
    for (int i = 0; i < kRuns; ++i) {
        emptyRuns.push_back(startMs(empty));
        fullRuns.push_back(startMs(full));
    }
    const double emptyMs = median(emptyRuns);
    const double fullMs = median(fullRuns);
    std::printf("Start to window shown and the program ended (median of %d, in turn, offscreen): "
                "empty history %.1f ms, "
                "1,000,000 entries %.1f ms (+%.0f%%)\n",
                kRuns, emptyMs, fullMs, (fullMs / emptyMs - 1) * 100);
    return 0;
}
