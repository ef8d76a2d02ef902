// Generated history content: locomotive numbers as "ddd ddd-d" lines, for tests and benchmarks.
#pragma once

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace support {

// The seven digits of value (0 to 9,999,999) as "ddd ddd-d".
inline QString loknummer(int value) {
    const QString digits = QString::number(value).rightJustified(7, u'0');
    return digits.left(3) + u' ' + digits.mid(3, 3) + u'-' + digits.right(1);
}

// count lines "ddd ddd-d" CR LF of the values first, first + step, first + 2 step ... (each
// taken modulo 10,000,000), in that order or shuffled with a fixed seed.
inline QByteArray numberLines(int count, int step, int first = 0, bool shuffled = false) {
    std::vector<int> values(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        values[std::size_t(i)] = int((first + qint64(i) * step) % 10000000);
    if (shuffled)
        std::shuffle(values.begin(), values.end(), std::mt19937(42));
    QByteArray out(qsizetype(values.size()) * 11, Qt::Uninitialized);
    char *to = out.data();
    for (int n : values) {
        char d[7];
        for (int i = 6; i >= 0; --i, n /= 10)
            d[i] = char('0' + n % 10);
        const char line[11] = {d[0], d[1], d[2], ' ', d[3], d[4], d[5], '-', d[6], '\r', '\n'};
        std::memcpy(to, line, 11);
        to += 11;
    }
    return out;
}

} // namespace support
