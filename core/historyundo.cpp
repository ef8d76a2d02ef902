// Taking back a clear of the history.
#include "historyundo.h"

#include "errors.h"
#include "errortexts.h"
#include "safewrite.h"
#include "userfile.h"

#include <QFile>
#include <cerrno>

namespace {

// The file's bytes as they are; a missing file has none.
QByteArray bytesOf(const HistoryFile &history) {
    const QString path = realFile(history.path());
    QFile file(path);
    if (!file.exists())
        return {};
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(fileMessage(FileAction::Open, path, systemReason(file, errno)));
    errno = 0;
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(fileMessage(FileAction::Read, path, systemReason(file, errno)));
    return content;
}

} // namespace

void HistoryUndo::ClearHistory(const HistoryFile &file, HistoryList &target) {
    QByteArray before = bytesOf(file);
    if (before.isEmpty())
        m_before.reset();
    else
        m_before = std::move(before);
    // Where the file could not be emptied, it holds those bytes still: the undo need only read it.
    m_fileKept = true;
    file.ClearHistory(target);
    m_fileKept = false;
}

void HistoryUndo::undo(const HistoryFile &file, HistoryList &target) {
    if (!m_before)
        return;
    if (m_fileKept) {
        file.ReloadHistory(target, false);
        m_before.reset();
        return;
    }
    QByteArray content = *m_before;
    if (const QByteArray since = bytesOf(file); !since.isEmpty()) {
        if (!content.endsWith('\n') && !content.endsWith('\r'))
            content += "\r\n";
        content += since;
    }
    writeFileAtomically(file.path(), content);
    m_before.reset();
    file.ReloadHistory(target, false);
}
