// Numbers kept until their list can be reached again.
#include "keptnumbers.h"

#include "errors.h"
#include "errortexts.h"
#include "heldfile.h"
#include "historyfile.h"
#include "safewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <cerrno>

namespace {

// The user's copies of the program take turns with the file.
class Turn {
public:
    explicit Turn(const QString &path)
        : m_lock(path + QStringLiteral(".lock")) {
        m_lock.setStaleLockTime(10000);
        if (!m_lock.tryLock(2000))
            throw FileError(
                fileMessage(FileAction::Lock, path + QStringLiteral(".lock"), reasonOf(EBUSY)));
    }

private:
    QLockFile m_lock;
};

struct Line {
    QString number;
    QString history;
};

// The file's lines; none where it is missing. Bounded as the history is: the file is the user's.
QList<Line> linesOf(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Line> lines;
    for (const QByteArray &line : file.read(HistoryFile::kMaxBytes).split('\n')) {
        const QString text = QString::fromUtf8(line).remove(u'\r');
        const qsizetype tab = text.indexOf(u'\t');
        if (tab > 0)
            lines.append({text.left(tab), text.mid(tab + 1)});
    }
    return lines;
}

QByteArray lineOf(const QString &number, const QString &history) {
    return (number + u'\t' + history + QStringLiteral("\r\n")).toUtf8();
}

} // namespace

KeptNumbers::KeptNumbers(QString path)
    : m_path(std::move(path)) {}

QString KeptNumbers::inUserData() {
    return QFileInfo(HistoryFile::inUserData())
        .dir()
        .filePath(QStringLiteral("Nicht gespeichert.txt"));
}

void KeptNumbers::keep(const QString &history, const QStringList &numbers) const {
    if (numbers.isEmpty())
        return;
    QDir().mkpath(QFileInfo(m_path).path());
    const Turn turn(m_path);
    QByteArray content;
    for (const Line &line : linesOf(m_path))
        content += lineOf(line.number, line.history);
    for (const QString &number : numbers)
        content += lineOf(number, history);
    HeldFile::resolve(m_path).replace([&content](const auto &put) { put(content); });
}

QStringList KeptNumbers::of(const QString &history) const {
    QStringList numbers;
    for (const Line &line : linesOf(m_path))
        if (line.history == history)
            numbers.append(line.number);
    return numbers;
}

void KeptNumbers::forget(const QString &history, const QStringList &numbers) const {
    if (numbers.isEmpty() || !QFileInfo::exists(m_path))
        return;
    const Turn turn(m_path);
    QByteArray content;
    bool changed = false;
    for (const Line &line : linesOf(m_path)) {
        if (line.history == history && numbers.contains(line.number)) {
            changed = true;
            continue;
        }
        content += lineOf(line.number, line.history);
    }
    if (!changed)
        return;
    if (content.isEmpty())
        QFile::remove(m_path);
    else
        HeldFile::resolve(m_path).replace([&content](const auto &put) { put(content); });
}
