// Time from process start to the main window shown, with an empty and a 1,000,000-entry history.
#include "benchdata.h"
#include "hauptfenster.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

// The child: builds the window as the program does, and quits once it has been painted.
int showWindow(int argc, char **argv, const QString &history) {
    QApplication app(argc, argv);
    TForm1 window{HistoryFile(history)};
    window.show();
    QTimer::singleShot(0, &app, [] { QCoreApplication::quit(); });
    return QApplication::exec();
}

double medianStartMs(const QString &history, int runs) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), history});
        child.waitForFinished(-1);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return showWindow(argc, argv, QString::fromLocal8Bit(argv[2]));

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("leer/Statistik.log"));
    QDir(dir.path()).mkdir(QStringLiteral("leer"));
    const QString full = dir.filePath(QStringLiteral("Statistik.log"));
    writeFile(full, historyContent(1000000, false));

    const double emptyMs = medianStartMs(empty, 9);
    const double fullMs = medianStartMs(full, 9);
    std::printf("Start to window shown (median of 9, offscreen): empty history %.1f ms, "
                "1,000,000 entries %.1f ms (+%.0f%%)\n",
                emptyMs, fullMs, (fullMs / emptyMs - 1) * 100);
    return 0;
}
