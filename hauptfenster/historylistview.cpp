// The view of ListBox1: rows placed by their number, none laid out in advance.
#include "historylistview.h"

#include <QAbstractItemDelegate>
#include <QAccessible>
#include <QCursor>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <limits>

namespace {

// Positions far outside the viewport are kept as far outside, in the range of int.
constexpr qint64 kFar = qint64(1) << 30;

// Narrows a 64-bit pixel position for QRect, whose coordinates are int; a plain cast of a far
// row's position could wrap round and land inside the viewport.
int clampedToFar(qint64 position) {
    return int(std::clamp(position, -kFar, kFar));
}

} // namespace

HistoryListView::HistoryListView(QWidget *parent)
    : QListView(parent) {}

// Zero without a model, so code that stops at zero rows never reaches indexOf(), which uses the
// model unchecked.
int HistoryListView::rows() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

// The height of the first row, which every row has: one line of the list's font.
int HistoryListView::rowHeight() const {
    // Zero means not measured yet; doItemsLayout() and changeEvent() set it back to that.
    if (m_rowHeight > 0)
        return m_rowHeight;
    // The font's height stands in while the list is empty and is not stored, so the first real row
    // is still measured.
    if (rows() == 0)
        return std::max(fontMetrics().height(), 1);
    const QModelIndex first = indexOf(0);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // At least 1, because rowsBetween() and moveCursor() divide by it.
    m_rowHeight = std::max(itemDelegateForIndex(first)->sizeHint(option, first).height(), 1);
    return m_rowHeight;
}

// First and last row, both inclusive, touched by a span of content pixels. With height 20 and 5
// rows, 30 to 70 gives rows 1 to 3, and 30 to 250 stops at row 4. {0, -1} means none: loops from
// first to last then do not run.
std::pair<int, int> HistoryListView::rowsBetween(qint64 top, qint64 bottom) const {
    const qint64 height = rowHeight();
    const qint64 count = rows();
    if (count == 0 || bottom < 0 || top >= count * height || bottom < top)
        return {0, -1};
    return {int(std::max<qint64>(top, 0) / height), int(std::min(bottom / height, count - 1))};
}

// Viewport coordinates become content coordinates by adding the scroll value, in 64 bits so that
// the sum cannot overflow near the end of a long list.
std::pair<int, int> HistoryListView::rowsIn(const QRect &area) const {
    return rowsBetween(qint64(area.top()) + verticalOffset(),
                       qint64(area.bottom()) + verticalOffset());
}

QModelIndex HistoryListView::indexOf(int row) const {
    return model()->index(row, modelColumn(), rootIndex());
}

int HistoryListView::rowWidth() const {
    return std::max(viewport()->width(), m_widest);
}

// The rectangle around rows first to last in viewport coordinates. With height 20 and the list
// scrolled by 50, rows 2 to 3 get top -10 and bottom 30, so a height of 40.
QRect HistoryListView::rowRect(int first, int last) const {
    const qint64 height = rowHeight();
    const int top = clampedToFar(first * height - verticalOffset());
    const int bottom = clampedToFar((qint64(last) + 1) * height - verticalOffset());
    return {-horizontalOffset(), top, rowWidth(), bottom - top};
}

// Raises m_widest to the widest of these rows and never lowers it. True means it grew, so the
// horizontal range is out of date until updateGeometries() runs.
bool HistoryListView::widenTo(std::pair<int, int> rows) {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int before = m_widest;
    for (int row = rows.first; row <= rows.second; ++row) {
        const QModelIndex index = indexOf(row);
        m_widest = std::max(m_widest, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return m_widest > before;
}

// Rejects indexes of another model, parent or column, whose row number would otherwise be taken
// for a position in this list.
bool HistoryListView::isRow(const QModelIndex &index) const {
    return index.isValid() && index.model() == model() && index.parent() == rootIndex() &&
           index.column() == modelColumn();
}

QRect HistoryListView::visualRect(const QModelIndex &index) const {
    if (!isRow(index))
        return {};
    return rowRect(index.row(), index.row());
}

QModelIndex HistoryListView::indexAt(const QPoint &point) const {
    const qint64 y = qint64(point.y()) + verticalOffset();
    // A span of one pixel holds one row or, above or below the rows, none.
    const auto [first, last] = rowsBetween(y, y);
    const int x = point.x() + horizontalOffset();
    if (first > last || x < 0 || x >= rowWidth())
        return {};
    return indexOf(first);
}

void HistoryListView::scrollTo(const QModelIndex &index, ScrollHint hint) {
    if (!isRow(index))
        return;
    // The scroll range of the rows as they are now.
    executeDelayedItemsLayout();
    const qint64 height = rowHeight();
    const qint64 top = index.row() * height;
    const qint64 bottom = top + height;
    const qint64 shown = viewport()->height();
    qint64 value = verticalOffset();
    switch (hint) {
    // Moves as little as possible: a row cut off above goes to the top, one cut off below to the
    // bottom, one in full view leaves the value alone. With height 20, a view of 100 and value 0,
    // row 7 ends at 160, so the value becomes 60.
    case EnsureVisible:
        if (top < value)
            value = top;
        else if (bottom > value + shown)
            value = bottom - shown;
        break;
    case PositionAtTop:
        value = top;
        break;
    case PositionAtBottom:
        value = bottom - shown;
        break;
    case PositionAtCenter:
        value = top - (shown - height) / 2;
        break;
    }
    // Near either end the hint cannot be met exactly, so the value stops at the scroll range.
    verticalScrollBar()->setValue(
        int(std::clamp<qint64>(value, 0, verticalScrollBar()->maximum())));
}

void HistoryListView::doItemsLayout() {
    m_rowHeight = 0;
    // As wide as the rows now in view need: a wide entry that stays in view keeps its scroll bar.
    m_widest = 0;
    // Needs the row height reset first, as it is measured anew here, and must precede the base
    // class call, which sets the scroll ranges from m_widest.
    widenTo(rowsIn(viewport()->rect()));
    // Scroll bars and a repaint: there is nothing to lay out.
    QAbstractItemView::doItemsLayout();
}

QModelIndex HistoryListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
    const int count = rows();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    // -1 stands for no current row: down then leads to row 0, and page down to the last row of the
    // first page.
    int row = current.isValid() ? current.row() : -1;
    // At least one row, so that paging still moves in a view lower than a row.
    const int page = std::max(1, viewport()->height() / rowHeight());
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        row = row < 0 ? 0 : row - 1;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row = row < 0 ? page - 1 : row + page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    case MoveLeft:
    case MoveRight:
        return current;
    }
    // Steps past either end stay on the first or last row instead of wrapping round.
    return indexOf(std::clamp(row, 0, count - 1));
}

// The entry that becomes current, or is current when the list gets the focus, is the list's
// focused child for assistive technology, which reads it out with its place in the list.
// QListView names it by a place in its own layout of the rows, which this view does not make.
void HistoryListView::tellFocused(const QModelIndex &index) {
    if (!QAccessible::isActive() || !isRow(index) || !hasFocus())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(index.row());
    QAccessible::updateAccessibility(&event);
}

void HistoryListView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    tellFocused(current);
    QAbstractItemView::currentChanged(current, previous);
}

// The list itself is told as focused after this event; its entry is told after that.
void HistoryListView::focusInEvent(QFocusEvent *event) {
    QListView::focusInEvent(event);
    QMetaObject::invokeMethod(
        this, [this] { tellFocused(currentIndex()); }, Qt::QueuedConnection);
}

int HistoryListView::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int HistoryListView::verticalOffset() const {
    return verticalScrollBar()->value();
}

// Positions are row number times height, which leaves no room for hidden rows.
bool HistoryListView::isIndexHidden(const QModelIndex &) const {
    return false;
}

void HistoryListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) {
    // A rectangle dragged up or to the left arrives with negative size.
    const QRect area = rect.normalized();
    const auto [first, last] = rowsIn(area);
    QItemSelection selection;
    if (first <= last && area.right() + horizontalOffset() >= 0 &&
        area.left() + horizontalOffset() < rowWidth())
        selection.select(indexOf(first), indexOf(last));
    // Applied even when empty, so that a command that clears still drops the old selection.
    selectionModel()->select(selection, command);
}

QRegion HistoryListView::visualRegionForSelection(const QItemSelection &selection) const {
    QRegion region;
    // One rectangle for each range rather than each row, so the cost does not grow with the rows
    // selected.
    for (const QItemSelectionRange &range : selection)
        if (range.isValid() && range.parent() == rootIndex() && range.left() <= modelColumn() &&
            range.right() >= modelColumn())
            region += rowRect(range.top(), range.bottom()) & viewport()->rect();
    return region;
}

void HistoryListView::updateGeometries() {
    const int height = rowHeight();
    const qint64 total = qint64(rows()) * height;
    QScrollBar *vertical = verticalScrollBar();
    vertical->setSingleStep(height);
    vertical->setPageStep(viewport()->height());
    // Worked out in 64 bits, then limited to int. 100 rows of 20 in a view of 300 give a maximum
    // of 1700; rows that all fit give 0.
    vertical->setRange(0, int(std::clamp<qint64>(total - viewport()->height(), 0,
                                                 std::numeric_limits<int>::max())));
    QScrollBar *horizontal = horizontalScrollBar();
    horizontal->setSingleStep(height);
    horizontal->setPageStep(viewport()->width());
    horizontal->setRange(0, std::max(0, m_widest - viewport()->width()));
    QAbstractItemView::updateGeometries();
}

void HistoryListView::scrollContentsBy(int dx, int dy) {
    // Shifts the pixels already drawn, so only the strip uncovered needs painting. A purely
    // horizontal move brings in no new rows and ends here.
    viewport()->scroll(dx, dy);
    if (dy == 0)
        return;
    // Rows that come into view may be wider than any before.
    if (widenTo(rowsIn(viewport()->rect())))
        updateGeometries();
}

// As QListView paints its rows, for the rows in the area only.
void HistoryListView::paintEvent(QPaintEvent *event) {
    const auto [first, last] = rowsIn(event->rect());
    if (first > last)
        return;
    // The scroll bar takes a new width once this paint is done.
    if (widenTo({first, last}))
        QMetaObject::invokeMethod(
            this, [this] { updateGeometries(); }, Qt::QueuedConnection);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The view's own state, kept because one option serves all rows: each row starts from it
    // again, or a selected row would pass its highlight on to the next.
    const QStyle::State state = option.state;
    const bool enabled = state.testFlag(QStyle::State_Enabled);
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QModelIndex hover = viewport()->underMouse()
                                  ? indexAt(viewport()->mapFromGlobal(QCursor::pos()))
                                  : QModelIndex();
    QPainter painter(viewport());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = indexOf(row);
        option.rect = rowRect(row, row);
        option.state = state;
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        // In a disabled view every row stays disabled, whatever its own flags say.
        if (enabled) {
            const bool itemEnabled = model()->flags(index).testFlag(Qt::ItemIsEnabled);
            option.state.setFlag(QStyle::State_Enabled, itemEnabled);
            option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal
                                                            : QPalette::Disabled);
        }
        option.state.setFlag(QStyle::State_HasFocus, focus && index == current);
        option.state.setFlag(QStyle::State_MouseOver, index == hover);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void HistoryListView::changeEvent(QEvent *event) {
    // Both change the delegate's size hints, so the measured height and width no longer hold.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_rowHeight = 0;
        m_widest = 0;
        scheduleDelayedItemsLayout();
    }
    QListView::changeEvent(event);
}

// The scroll bar for a wide entry comes when that entry is first shown, and takes the bottom of
// the view: the current row stays shown whole if it was.
void HistoryListView::resizeEvent(QResizeEvent *event) {
    // Taken before the base class handles the resize, and compared with the old height, since the
    // viewport already has its new one.
    const QRect current = visualRect(currentIndex());
    const bool shown =
        current.isValid() && current.top() >= 0 && current.bottom() < event->oldSize().height();
    QListView::resizeEvent(event);
    // With a view of 100 shrinking to 85, a row at 80 to 99 is now cut off and is scrolled back
    // in; a current row that was not wholly shown before is left where it is.
    if (shown && visualRect(currentIndex()).bottom() >= viewport()->height())
        scrollTo(currentIndex());
}
