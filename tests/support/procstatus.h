// A figure of this process's memory from /proc/self/status, for tests and benchmarks.
#pragma once

#include <QByteArray>
#include <QFile>

namespace support {

// The value in KiB of a field such as "VmRSS" (resident now) or "VmHWM" (peak resident); -1
// where it cannot be read.
inline long procStatusKiB(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace support
