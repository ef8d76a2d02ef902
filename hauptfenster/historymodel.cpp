// The history list as the model behind ListBox1.
#include "historymodel.h"

#include <QScopeGuard>

template <typename Change> void HistoryModel::resetBy(const Change &change) {
    beginResetModel();
    const auto done = qScopeGuard([this] { endResetModel(); });
    change();
}

void HistoryModel::reload(const HistoryFile &file, bool rewrite) {
    resetBy([&] { file.ReloadHistory(m_list, rewrite); });
}

void HistoryModel::clear(const HistoryFile &file, HistoryUndo &undo) {
    resetBy([&] { undo.ClearHistory(file, m_list); });
}

void HistoryModel::undoClear(const HistoryFile &file, HistoryUndo &undo) {
    resetBy([&] { undo.undo(file, m_list); });
}

void HistoryModel::takeIn(const HistoryFile &file, const QList<ConflictCopy> &copies) {
    resetBy([&] {
        file.ReloadHistory(m_list, false);
        HistoryList merged = withCopiesTakenIn(m_list, copies);
        file.WriteHistory(merged);
        m_list = std::move(merged);
    });
}

int HistoryModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_list.size());
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_list.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    // A hand-edited line may be megabytes long; laying out all of it would stall the list for
    // seconds, and the list shows only its start anyway. The entry itself stays whole, and the
    // cut falls between two characters. A screen reader is told the row as it is shown, direction
    // controls as their codes too.
    const QByteArrayView bytes = m_list.bytes(index.row());
    if (bytes.size() <= kShownBytes)
        return HistoryList::shownText(bytes);
    return HistoryList::shownText(bytes, kShownBytes) + u'…';
}
