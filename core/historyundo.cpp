// Taking back a clear of the history.
#include "historyundo.h"

#include "safewrite.h"

void HistoryUndo::ClearHistory(const HistoryFile &file, HistoryList &target) {
    QByteArray before = file.ReadBytes();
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
    const QByteArray &before = *m_before;
    const QByteArray since = file.ReadBytes();
    writeFileAtomically(file.path(), [&before, &since](const auto &put) {
        put(before);
        if (since.isEmpty())
            return;
        if (!before.endsWith('\n') && !before.endsWith('\r'))
            put("\r\n");
        put(since);
    });
    m_before.reset();
    file.ReloadHistory(target, false);
}
