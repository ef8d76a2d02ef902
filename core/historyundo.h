// Taking back a clear of the history: the file's bytes as they were just before it.
#pragma once

#include "historyfile.h"

#include <QByteArray>
#include <optional>

// The last clear of one history, until it is taken back or forgotten. Both the clear and its
// undo run under the history's lock, which the caller holds.
class HistoryUndo {
public:
    // Keeps the file's bytes, then empties target and the file as HistoryFile::ClearHistory does.
    // The bytes are kept even when the rewrite fails (FileError), so that the undo can bring the
    // list back; a file that cannot be read is not cleared at all (FileError).
    void ClearHistory(const HistoryFile &file, HistoryList &target);
    // Whether there is a clear to take back: one of a file that held any bytes.
    bool canUndo() const { return m_before.has_value(); }
    // Writes the bytes kept back into the file, atomically, and fills target from it. Numbers that
    // another copy of the program has added since the clear follow them, so that none is lost.
    // When the rewrite fails (FileError), the file and the kept bytes are as they were. Only the
    // history that was cleared gets them: where the file's path now leads to another folder or
    // name, the undo is refused (FileError).
    void undo(const HistoryFile &file, HistoryList &target);
    // After a calculation there is nothing to take back any more.
    void forget() {
        m_before.reset();
        m_fileKept = false;
    }

private:
    std::optional<QByteArray> m_before;
    HeldFile::Place m_place; // where the cleared file was
    bool m_fileKept = false;
};
