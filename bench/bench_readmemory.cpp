// Memory that reading a 1,000,000-entry history adds to the process (peak resident size), and
// the time and memory of refusing histories far larger than any list (sparse files of 2 and
// 10 GiB, which take no disk).
#include "benchdata.h"
#include "errors.h"
#include "historyfile.h"
#include "procstatus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // Figures with a decimal point, in any locale: the parent reads the child's.
    std::setlocale(LC_NUMERIC, "C");
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 2) {
        // The measuring child: nothing but the read happens between the two readings.
        const long before = support::procStatusKiB("VmHWM");
        QElapsedTimer timer;
        timer.start();
        try {
            const HistoryList list = HistoryFile(args[1]).ReadHistory();
            const long after = support::procStatusKiB("VmHWM");
            std::printf("Reading %lld entries: peak resident size %.1f MB before, %.1f MB after, "
                        "+%.1f MB\n",
                        static_cast<long long>(list.size()), before / 1024.0, after / 1024.0,
                        (after - before) / 1024.0);
        } catch (const FileError &) {
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            const long after = support::procStatusKiB("VmHWM");
            std::printf("refused in %.3f ms, peak resident size +%.1f MB\n", ms,
                        (after - before) / 1024.0);
        }
        return 0;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Statistik.log"));
    const auto measure = [&path] {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {path});
        child.waitForFinished(-1);
    };
    for (bool shuffled : {false, true}) {
        writeFile(path, historyContent(1000000, shuffled));
        std::printf("%s file: ", shuffled ? "shuffled" : "sorted");
        std::fflush(stdout);
        measure();
    }
    for (const int gib : {2, 10}) {
        QFile sparse(path);
        sparse.open(QIODevice::WriteOnly | QIODevice::Truncate);
        sparse.resize(qint64(gib) << 30);
        sparse.close();
        std::printf("A sparse history of %d GiB: ", gib);
        std::fflush(stdout);
        measure();
    }
    return 0;
}
