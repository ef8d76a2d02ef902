// Memory that reading a 1,000,000-entry history adds to the process (peak resident size).
#include "benchdata.h"
#include "historyfile.h"
#include "procstatus.h"

#include <QCoreApplication>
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
        const HistoryList list = HistoryFile(args[1]).ReadHistory();
        const long after = support::procStatusKiB("VmHWM");
        std::printf("Reading %lld entries: peak resident size %.1f MB before, %.1f MB after, "
                    "+%.1f MB\n",
                    static_cast<long long>(list.size()), before / 1024.0, after / 1024.0,
                    (after - before) / 1024.0);
        return 0;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Statistik.log"));
    for (bool shuffled : {false, true}) {
        writeFile(path, historyContent(1000000, shuffled));
        std::printf("%s file: ", shuffled ? "shuffled" : "sorted");
        std::fflush(stdout);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {path});
        child.waitForFinished(-1);
    }
    return 0;
}
