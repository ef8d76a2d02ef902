// When this user last emptied a list.
#include "lastclear.h"

#include "heldfile.h"
#include "historyfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLockFile>

namespace {

struct Line {
    QDateTime when;
    QString history;
};

// The file is small and the user's own; more than this is none the program wrote.
constexpr qint64 kMostBytes = 1 << 20;

QList<Line> linesOf(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Line> lines;
    for (const QByteArray &line : file.read(kMostBytes).split('\n')) {
        const QString text = QString::fromUtf8(line).remove(u'\r');
        const qsizetype tab = text.indexOf(u'\t');
        const QDateTime when = QDateTime::fromString(text.left(tab), Qt::ISODate);
        if (tab > 0 && when.isValid())
            lines.append({when, text.mid(tab + 1)});
    }
    return lines;
}

} // namespace

LastClear::LastClear(QString path)
    : m_path(std::move(path)) {}

QString LastClear::inUserData() {
    return QFileInfo(HistoryFile::inUserData()).dir().filePath(QStringLiteral("Geleert.txt"));
}

std::optional<QDateTime> LastClear::of(const QString &history) const {
    for (const Line &line : linesOf(m_path))
        if (line.history == history)
            return line.when;
    return std::nullopt;
}

void LastClear::note(const QString &history, const std::optional<QDateTime> &when) const {
    QDir().mkpath(QFileInfo(m_path).path());
    // The user's copies of the program take turns with the file; where another holds it for
    // longer, the file is written all the same, and the later note is the one kept.
    QLockFile turn(m_path + QStringLiteral(".lock"));
    if (!turn.tryLock(2000))
        qWarning("%s", qPrintable(m_path + QStringLiteral(".lock is held by another copy")));
    QByteArray content;
    const auto add = [&content](const QDateTime &moment, const QString &list) {
        content +=
            (moment.toUTC().toString(Qt::ISODate) + u'\t' + list + QStringLiteral("\r\n")).toUtf8();
    };
    for (const Line &line : linesOf(m_path))
        if (line.history != history)
            add(line.when, line.history);
    if (when)
        add(*when, history);
    HeldFile::resolve(m_path).replace([&content](const auto &put) { put(content); });
}
