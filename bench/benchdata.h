// History files for the benchmarks: n distinct numbers, sorted or shuffled.
#pragma once

#include "numberlines.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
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

// The middle of some measurements (the upper one of an even number).
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
