// A folder of photos read by one reader, one photo after another, in the Linux and in the
// Windows build alike (winephotos.sh compares the two): a line "name<TAB>number<TAB>sicher" or
// "…<TAB>unsicher" for each number read, then on standard error the photos and the time per
// photo, the recogniser's start left out.
//   bench_photoset FOLDER [COUNT]   (the first COUNT photos by name; 0: none, and no reader)
#include "photoreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char **argv) {
    const QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "bench_photoset FOLDER [COUNT]\n");
        return 2;
    }
    const QDir folder(arguments[1]);
    QStringList names = folder.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png")},
                                         QDir::Files, QDir::Name);
    if (arguments.size() > 2)
        names = names.mid(0, arguments[2].toInt());
    if (names.isEmpty())
        return 0;
    photo::PhotoReader reader;
    QElapsedTimer timer;
    timer.start();
    for (const QString &name : names)
        for (const photo::PhotoNumber &n :
             reader.read(photo::PhotoReader::load(folder.filePath(name))))
            std::printf("%s\t%s\t%s\n", qPrintable(name), number::format(n.read.number).c_str(),
                        n.read.sure ? "sicher" : "unsicher");
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::fprintf(stderr, "%lld photos, %.1f ms per photo\n", static_cast<long long>(names.size()),
                 1000 * seconds / double(names.size()));
    return 0;
}
