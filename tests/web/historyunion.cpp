// lok_historyunion FILE...: the window's list of the union of the files' entries, as the window
// would write it: what the web edition's import and export must give, byte for byte.
#include "historylist.h"

#include <QFile>
#include <cstdio>

int main(int argc, char **argv) {
    HistoryList list;
    for (int i = 1; i < argc; ++i) {
        QFile file(QString::fromLocal8Bit(argv[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], qPrintable(file.errorString()));
            return 2;
        }
        const HistoryList read = HistoryList::fromFileContent(file.readAll());
        for (qsizetype e = 0; e < read.size(); ++e)
            list.append(read.bytes(e));
    }
    list.sortUnique();
    const QByteArray content = list.toFileContent();
    std::fwrite(content.constData(), 1, std::size_t(content.size()), stdout);
    return 0;
}
