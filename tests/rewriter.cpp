// Helper of the kill tests: rewrites a history, or exports a list, again and again until killed.
//   lok_rewriter rewrite FILE   alternates FILE between the contents "first" and "second"
//   lok_rewriter export DIR     writes DIR/export-N.txt for N = 0, 1, 2 ...
//   lok_rewriter content first|second   prints that content
#include "history.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

// A million numbers; "second" differs from "first" in every entry.
static HistoryList content(bool second) {
    QByteArray bytes(11000000, Qt::Uninitialized);
    char *out = bytes.data();
    for (int i = 0; i < 1000000; ++i) {
        int n = i * 9 + (second ? 4 : 0);
        char digits[7];
        for (int d = 6; d >= 0; --d, n /= 10)
            digits[d] = char('0' + n % 10);
        const char line[11] = {digits[0], digits[1], digits[2], ' ',  digits[3], digits[4],
                               digits[5], '-',       digits[6], '\r', '\n'};
        std::memcpy(out, line, 11);
        out += 11;
    }
    return HistoryList::fromFileContent(bytes);
}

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
