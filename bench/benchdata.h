// History files for the benchmarks: n distinct numbers, sorted or shuffled.
#pragma once

#include "numberlines.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <unistd.h>
#include <vector>

// The n numbers 0, step, 2 step ... as "ddd ddd-d" lines; the step spreads them over the whole
// number space and leaves room for a new one.
inline QByteArray historyContent(int n, bool shuffled) {
    return support::numberLines(n, 9999999 / std::max(n, 1), 0, shuffled);
}

inline bool writeFile(const QString &path, const QByteArray &content) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

// Puts a file just written on the disk, as a user's history is before a calculation: otherwise
// the program's first sync (of its lock file or of the rewritten history) also writes out this
// file's data, and the benchmark charges that to the program.
inline bool flushToDisk(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && ::fsync(f.handle()) == 0;
}

// The middle of some measurements (the upper one of an even number).
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
