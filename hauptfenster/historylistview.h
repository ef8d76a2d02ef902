// The view of ListBox1: a list whose rows are all as high as the first.
#pragma once

#include <QListView>
#include <utility>

// Every row of the history is one line of the same font, so a row's place is its number times
// the height of a row: a list of a million entries is shown, scrolled and searched by position
// without laying out each row first. QListView, uniformItemSizes or not, keeps a position for
// every row and asks the model for every row's index at every reset: about 40 ms for a million
// entries at the start and again at every calculation, more than all of the calculation's file
// work. Everything else is QListView's: delegate, selection, focus, keyboard and mouse handling.
class HistoryListView : public QListView {
    Q_OBJECT

public:
    explicit HistoryListView(QWidget *parent = nullptr);

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void doItemsLayout() override;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void focusInEvent(QFocusEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int rows() const;
    // Whether index is one of the rows this view shows.
    bool isRow(const QModelIndex &index) const;
    int rowHeight() const;
    // The rows from the one at content position top to the one at bottom, limited to the list.
    std::pair<int, int> rowsBetween(qint64 top, qint64 bottom) const;
    // The rows in area, in the viewport's coordinates.
    std::pair<int, int> rowsIn(const QRect &area) const;
    QModelIndex indexOf(int row) const;
    // Tells assistive technology that the entry at index has the focus.
    void tellFocused(const QModelIndex &index);
    QRect rowRect(int first, int last) const;
    int rowWidth() const;
    // Widens the rows to what the widest of rows (first, last) needs for its text; whether they
    // grew. The scroll bar follows with updateGeometries().
    bool widenTo(std::pair<int, int> rows);

    mutable int m_rowHeight = 0;
    int m_widest = 0;
};
