// Helper of the kill tests: rewrites a history, or exports a list, again and again until killed.
//   lok_crashhelper rewrite FILE   alternates FILE between the contents "first" and "second"
//   lok_crashhelper export DIR     writes DIR/export-N.txt for N = 0, 1, 2 ...
//   lok_crashhelper content first|second   prints that content
//   lok_crashhelper lock FILE     holds the lock on the history FILE until killed
#include "historyfile.h"
#include "numberlines.h"
#include "safewrite.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <cstdio>
#include <cstring>

namespace {

// A million numbers; "second" differs from "first" in every entry.
HistoryList content(bool second) {
    return HistoryList::fromFileContent(support::numberLines(1000000, 9, second ? 4 : 0));
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3)
        return 2;
    const QByteArray mode = argv[1];
    const QString target = QString::fromLocal8Bit(argv[2]);
    if (mode == "content") {
        const QByteArray bytes = content(std::strcmp(argv[2], "second") == 0).toFileContent();
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
        return 0;
    }
    if (mode == "lock") {
        const auto lock = HistoryFile(target).lock();
        std::puts(lock ? "ready" : "no lock");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(60);
    }
    const HistoryList first = content(false);
    const HistoryList second = content(true);
    std::puts("ready");
    std::fflush(stdout);
    if (mode == "rewrite") {
        const HistoryFile history(target);
        for (;;) {
            history.WriteHistory(second);
            history.WriteHistory(first);
        }
    }
    const QByteArray bytes = first.toFileContent();
    for (int n = 0;; ++n) {
        const QString path = QDir(target).filePath(QStringLiteral("export-%1.txt").arg(n));
        if (!QFileInfo::exists(path))
            writeNewFile(path, bytes);
    }
}
