// The history list as the model behind ListBox1.
#include "historymodel.h"

#include <QScopeGuard>

void HistoryModel::reload(const HistoryFile &file, bool rewrite) {
    beginResetModel();
    const auto done = qScopeGuard([this] { endResetModel(); });
    file.ReloadHistory(m_list, rewrite);
}

void HistoryModel::clear(const HistoryFile &file) {
    beginResetModel();
    const auto done = qScopeGuard([this] { endResetModel(); });
    file.ClearHistory(m_list);
}

int HistoryModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_list.size());
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_list.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_list.text(index.row());
    return {};
}
