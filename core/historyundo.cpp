// Taking back a clear of the history.
#include "historyundo.h"

#include "errors.h"
#include "errortexts.h"

void HistoryUndo::ClearHistory(const HistoryFile &file, HistoryList &target) {
    QByteArray before = file.ReadBytes();
    m_place = file.place();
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
    // Only into the list that was emptied: where the history now leads elsewhere (a link
    // changed meanwhile), the kept bytes would go into another file.
    if (file.place() != m_place)
        throw FileError(fileMessage(FileAction::Write, file.path(), reason::notTheClearedList()));
    const QByteArray &before = *m_before;
    const QByteArray since = file.ReadBytes();
    HistoryFile::reachStep(HistoryFile::Step::UndoRead);
    file.replaceWith([&before, &since](const auto &put) {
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
