// History files for the benchmarks: n distinct numbers, sorted or shuffled.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

// The n numbers 0, step, 2 step ... as "ddd ddd-d" lines; the step spreads them over the whole
// number space and leaves room for a new one.
inline QByteArray historyContent(int n, bool shuffled) {
    std::vector<int> numbers(static_cast<std::size_t>(n));
    const int step = 9999999 / std::max(n, 1);
    for (int i = 0; i < n; ++i)
        numbers[std::size_t(i)] = i * step;
    if (shuffled)
        std::shuffle(numbers.begin(), numbers.end(), std::mt19937(42));
    QByteArray out;
    out.reserve(qsizetype(n) * 11);
    char line[12];
    for (int v : numbers) {
        const QByteArray d = QByteArray::number(v).rightJustified(7, '0');
        std::snprintf(line, sizeof line, "%.3s %.3s-%c\r\n", d.constData(), d.constData() + 3,
                      d[6]);
        out.append(line, 11);
    }
    return out;
}

inline bool writeFile(const QString &path, const QByteArray &content) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}
