// The history list as the model behind ListBox1.
#pragma once

#include "conflictcopies.h"
#include "historyfile.h"
#include "historyundo.h"

#include <QAbstractListModel>

// Shows the entries of one HistoryList, decoded when a row is drawn, so a list of a million
// entries costs no item objects; direction controls as their codes (HistoryList::shownText).
class HistoryModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    const HistoryList &list() const { return m_list; }
    // The file operations on the shown list; the view is told even when they fail part-way.
    void reload(const HistoryFile &file, bool rewrite);
    // The clear keeps what undoClear() writes back.
    void clear(const HistoryFile &file, HistoryUndo &undo);
    void undoClear(const HistoryFile &file, HistoryUndo &undo);
    // The file read again, the copies' entries taken in, and the file written (under the lock).
    void takeIn(const HistoryFile &file, const QList<ConflictCopy> &copies);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // How much of an entry a row shows at most, in bytes.
    static constexpr qsizetype kShownBytes = 256;

private:
    // Runs change between the start and the end of a reset, which the view is told of even when
    // change throws.
    template <typename Change> void resetBy(const Change &change);
    HistoryList m_list;
};
