// A file's bytes, read and written whole, for fixtures and their checks.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace support {

// The file's content, or "<unreadable>".
inline QByteArray readBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Replaces the file's content; a failure fails the test.
inline void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace support
