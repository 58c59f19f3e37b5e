/*
 * Provides NameView, an item view that lays out a flat model as fixed-height rows under its own
 * horizontal QHeaderView. Row positions, hit tests and scroll ranges are computed from one cached
 * row height, and column positions and widths come from the header. Any header resize, count or
 * geometry change reruns updateGeometries and repaints. The cached height is cleared whenever the
 * model, layout, font or style changes, or a row is inserted at the top, and RowHeight remeasures
 * it on demand. Mouse and key handlers call the owner's callbacks through pointers it sets, and
 * current and selection changes are reported to accessibility clients.
 */
#pragma once

// The list view's own item view, for the Qt backend's ListView only.
#include <QAbstractItemView>
#include <QAccessible>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>

#include "platform/qt/QtKeys.h"

namespace qorvane::platform {

// The list's own item view: every row is as high as the first, so where a
// row is, which row is at a point and how far the list scrolls are sums, and
// nothing is laid out per item. Painting visits only the rows in view.
//
// Kept over the stock views, which lay out every row: QTreeView's per-row
// memory alone breaks the list's memory budget of 2 MB, and QListView has no
// column header (bench/listview_bench.cpp, *ShowAndJumpToLast).
class NameView final : public QAbstractItemView {
 public:
  // The header is a child of the view, so Qt deletes it with the view.
  NameView() : header_(new QHeaderView(Qt::Horizontal, this)) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Whole rows are selected; setSelection also spans every column.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sideways scrolling is by pixels, matching the header offset set in scrollContentsBy.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Columns keep the widths given: no stretching, sorting clicks or reordering.
    header_->setStretchLastSection(false);
    header_->setSectionsClickable(false);
    header_->setSectionsMovable(false);
    header_->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Hidden until SetHeaderShown(true), so views other than the report start without it.
    header_->hide();
    // Any header change moves columns, so scroll ranges and painted cells must be recomputed.
    const auto relayout = [this] {
      updateGeometries();
      viewport()->update();
    };
    QObject::connect(header_, &QHeaderView::sectionResized, this, relayout);
    QObject::connect(header_, &QHeaderView::sectionCountChanged, this, relayout);
    QObject::connect(header_, &QHeaderView::geometriesChanged, this, relayout);
  }

  QHeaderView* header() const { return header_; }

  // Showing or hiding the header changes the viewport's top margin, hence updateGeometries.
  void SetHeaderShown(bool shown) {
    header_->setVisible(shown);
    updateGeometries();
  }

  // Pointers to the owner's callback objects, set after construction; the handlers below call
  // through them.
  std::function<void(int)>* item_click = nullptr;
  std::function<void()>* dbl_click = nullptr;
  std::function<void(int, int)>* key_down = nullptr;

  // The header shares the model so its sections follow the model's columns; the cached height was
  // measured on the old model and is dropped.
  void setModel(QAbstractItemModel* model) override {
    QAbstractItemView::setModel(model);
    header_->setModel(model);
    row_height_ = 0;
  }

  // As high as the first item (or a sample text while there is none) in the
  // view's font with the style's item margins.
  int RowHeight() const {
    if (row_height_ > 0) return row_height_;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect.setWidth(-1);
    int height = 0;
    // Only row 0 is measured and every other row is taken to match it.
    if (RowCount() > 0) {
      const QModelIndex first = model()->index(0, 0, rootIndex());
      height = itemDelegateForIndex(first)->sizeHint(option, first).height();
    } else {
      // A sample with an ascender and a descender gives a full line height while the list is
      // empty.
      option.text = QStringLiteral("Xg");
      option.features |= QStyleOptionViewItem::HasDisplay;
      height = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
    }
    // At least 1, so RowAt and RowsPerPage never divide by zero.
    row_height_ = std::max(1, height);
    return row_height_;
  }

  QRect visualRect(const QModelIndex& index) const override {
    if (!index.isValid() || index.parent() != rootIndex() || index.row() >= RowCount()) return {};
    // 64-bit so row times height cannot overflow: row 200000000 at 20 pixels is 4000000000, past
    // int range.
    const qint64 top = qint64{index.row()} * RowHeight() - verticalOffset();
    // Bounding by half of int leaves room for the rect's top plus its height.
    if (top < INT_MIN / 2 || top > INT_MAX / 2) return {};  // far out of view
    return QRect(header_->sectionViewportPosition(index.column()), static_cast<int>(top),
                 header_->sectionSize(index.column()), RowHeight());
  }

  QModelIndex indexAt(const QPoint& point) const override {
    const int row = RowAt(point.y());
    // A hit needs both a row under y and a section under x, so a point right of the last column or
    // below the last row hits nothing.
    const int column = header_->logicalIndexAt(point.x());
    if (row < 0 || column < 0) return {};
    return model()->index(row, column, rootIndex());
  }

  void scrollTo(const QModelIndex& index, ScrollHint hint) override {
    if (!index.isValid() || index.row() >= RowCount()) return;
    const int row = index.row();
    const int height = RowHeight();
    const int area = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    // In per-item mode the scroll bar value is the top row; otherwise it is a pixel offset.
    if (verticalScrollMode() == ScrollPerItem) {
      const int top = bar->value();
      const int rows = RowsPerPage();
      // With top 10 and 5 rows per page, rows 10 to 14 are already visible and nothing moves.
      if (hint == EnsureVisible && row >= top && row < top + rows) {
        // already in view
      } else if (hint == PositionAtTop || (hint == EnsureVisible && row < top)) {
        bar->setValue(row);
      } else if (hint == PositionAtCenter) {
        // Centres with any extra row below: 5 rows per page put row 20 at value 18.
        bar->setValue(row - (rows - 1) / 2);
      } else {
        // PositionAtBottom, and EnsureVisible for a row below the page, put the row on the last
        // line: row 20 with 5 rows per page gives 16.
        bar->setValue(row - rows + 1);
      }
    } else {
      const qint64 top = qint64{row} * height;
      const qint64 offset = bar->value();
      qint64 value = offset;
      if (hint == PositionAtTop || (hint == EnsureVisible && top < offset)) {
        value = top;
      } else if (hint == PositionAtBottom || (hint == EnsureVisible && top + height > offset + area)) {
        value = top + height - area;
      } else if (hint == PositionAtCenter) {
        // Centred in pixels: a 100-pixel area, 20-pixel rows and a row top of 400 give 360.
        value = top - (area - height) / 2;
      }
      // Clamped into int; the scroll bar then keeps the value within its own range.
      bar->setValue(static_cast<int>(std::clamp<qint64>(value, 0, INT_MAX)));
    }
    // Sideways, the least that shows the item's left edge.
    const int left = header_->sectionPosition(index.column());
    const int width = header_->sectionSize(index.column());
    const int shown = viewport()->width();
    QScrollBar* across = horizontalScrollBar();
    // A column wider than the viewport shows its left edge rather than its right.
    if (left < across->value() || width > shown) {
      across->setValue(left);
    } else if (left + width > across->value() + shown) {
      across->setValue(left + width - shown);
    }
  }

 protected:
  // Turns a key action into a new current row clamped to 0 to count-1; with no current index the
  // first row becomes current.
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers) override {
    const int count = RowCount();
    if (count == 0) return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return model()->index(0, 0, rootIndex());
    int row = current.row();
    switch (action) {
      case MoveUp:
      case MovePrevious:
        row -= 1;
        break;
      case MoveDown:
      case MoveNext:
        row += 1;
        break;
      case MovePageUp:
        // Row 3 with 10 rows per page goes to -7, which the clamp below turns into 0.
        row -= RowsPerPage();
        break;
      case MovePageDown:
        row += RowsPerPage();
        break;
      case MoveHome:
        row = 0;
        break;
      case MoveEnd:
        row = count - 1;
        break;
      case MoveLeft:
      case MoveRight: {
        // One column: sideways only scrolls.
        QScrollBar* across = horizontalScrollBar();
        const int step = across->singleStep();
        // In a right-to-left layout the two arrows' directions are swapped.
        across->setValue(across->value() + ((action == MoveLeft) != isRightToLeft() ? -step : step));
        // The same index is returned, so the current row and selection stay as they were.
        return current;
      }
    }
    return model()->index(std::clamp(row, 0, count - 1), current.column(), rootIndex());
  }

  // The header's offset is the horizontal scroll position, kept in step by scrollContentsBy.
  int horizontalOffset() const override { return header_->offset(); }

  int verticalOffset() const override {
    const int value = verticalScrollBar()->value();
    // Always pixels: in per-item mode value 5 with 20-pixel rows is 100.
    return verticalScrollMode() == ScrollPerItem ? value * RowHeight() : value;
  }

  bool isIndexHidden(const QModelIndex&) const override { return false; }

  // Maps a click or rubber-band rectangle to the rows it covers and selects them across every
  // column.
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override {
    if (selectionModel() == nullptr || rect.isNull()) return;
    const QRect area = rect.normalized();
    const int count = RowCount();
    int top = RowAt(area.top());
    int bottom = RowAt(area.bottom());
    const bool across = header_->logicalIndexAt(area.left()) >= 0 || header_->logicalIndexAt(area.right()) >= 0;
    // A rectangle wholly outside the rows or the columns selects nothing, clearing the selection
    // only if the command asks for it.
    if ((top < 0 && bottom < 0) || !across) {
      if (command & QItemSelectionModel::Clear) selectionModel()->clear();
      return;
    }
    // A band starting above the first row begins at row 0, and one ending below the last row stops
    // at the last row.
    if (top < 0) top = 0;
    if (bottom < 0) bottom = count - 1;
    const int last = model()->columnCount(rootIndex()) - 1;
    selectionModel()->select(QItemSelection(model()->index(top, 0, rootIndex()),
                                            model()->index(bottom, last, rootIndex())),
                             command);
  }

  // Only the visible part of each range is returned, so even a huge selection gives at most one
  // viewport-sized rectangle per range.
  QRegion visualRegionForSelection(const QItemSelection& selection) const override {
    QRegion region;
    const int height = RowHeight();
    const int first = std::max(0, RowAt(0));
    // Below the last row RowAt gives -1, so the last row stands in.
    const int last = RowAt(viewport()->height() - 1) < 0 ? RowCount() - 1 : RowAt(viewport()->height() - 1);
    for (const QItemSelectionRange& range : selection) {
      if (!range.isValid() || range.parent() != rootIndex()) continue;
      const int top = std::max(range.top(), first);
      const int bottom = std::min(range.bottom(), last);
      if (top > bottom) continue;
      const int left = header_->sectionViewportPosition(range.left());
      const int right = header_->sectionViewportPosition(range.right()) + header_->sectionSize(range.right());
      const int y = static_cast<int>(qint64{top} * height - verticalOffset());
      region += QRect(left, y, right - left, (bottom - top + 1) * height);
    }
    return region;
  }

  // Places the header above the viewport through a top margin, then sets both scroll bars from the
  // row count, row height and total header length.
  void updateGeometries() override {
    if (header_->isHidden()) {
      setViewportMargins(0, 0, 0, 0);
    } else {
      const int height = std::clamp(header_->sizeHint().height(), header_->minimumHeight(), header_->maximumHeight());
      setViewportMargins(0, height, 0, 0);
      const QRect area = viewport()->geometry();
      header_->setGeometry(area.left(), area.top() - height, area.width(), height);
    }
    const int count = RowCount();
    const int height = RowHeight();
    const int area = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerItem) {
      const int rows = RowsPerPage();
      bar->setSingleStep(1);
      bar->setPageStep(rows);
      // Per item: 100 rows with 10 per page allow top rows 0 to 90.
      bar->setRange(0, std::max(0, count - rows));
    } else {
      bar->setSingleStep(height);
      bar->setPageStep(std::max(1, area));
      const qint64 total = qint64{count} * height;
      // Per pixel: 100 rows of 20 pixels in a 300-pixel viewport give a range of 0 to 1700.
      bar->setRange(0, static_cast<int>(std::clamp<qint64>(total - area, 0, INT_MAX)));
    }
    const int width = viewport()->width();
    QScrollBar* across = horizontalScrollBar();
    // The arrow step is the width divided by the column count plus one, at least 2 pixels.
    across->setSingleStep(std::max(2, width / (header_->count() + 1)));
    across->setPageStep(std::max(1, width));
    across->setRange(0, std::max(0, header_->length() - width));
    QAbstractItemView::updateGeometries();
  }

  void scrollContentsBy(int dx, int dy) override {
    // The header follows the horizontal bar so column captions stay over their cells.
    if (dx != 0) header_->setOffset(horizontalScrollBar()->value());
    // Per-item steps are turned into pixels before the viewport contents move.
    if (verticalScrollMode() == ScrollPerItem) dy *= RowHeight();
    // A move of a whole viewport or more shares no pixels with the old view, so all of it is
    // repainted instead of scrolled.
    if (std::abs(dy) >= viewport()->height()) {
      viewport()->update();
      return;
    }
    QAbstractItemView::scrollContentsBy(isRightToLeft() ? -dx : dx, dy);
  }

  void rowsInserted(const QModelIndex& parent, int start, int end) override {
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex()) return;
    // Inserting at row 0 changes which item is first, including the first insert into an empty
    // list, so the height is remeasured; appended rows keep the cached one.
    if (start == 0) row_height_ = 0;  // the first item sets the height
    updateGeometries();
    viewport()->update();
  }

  void reset() override {
    // Resets, relayouts, font and style changes can all change the item size, so the cache is
    // dropped for RowHeight to remeasure.
    row_height_ = 0;
    QAbstractItemView::reset();
  }

  void doItemsLayout() override {
    row_height_ = 0;
    QAbstractItemView::doItemsLayout();
  }

  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) row_height_ = 0;
    QAbstractItemView::changeEvent(event);
  }

  bool viewportEvent(QEvent* event) override {
    switch (event->type()) {
      case QEvent::HoverEnter:
      case QEvent::HoverMove:
        // Tracks the row under the mouse for hover highlighting; leaving the viewport clears it.
        SetHoverRow(RowAt(static_cast<QHoverEvent*>(event)->position().toPoint().y()));
        break;
      case QEvent::HoverLeave:
      case QEvent::Leave:
        SetHoverRow(-1);
        break;
      default:
        break;
    }
    return QAbstractItemView::viewportEvent(event);
  }

  // Paints only the rows and columns that meet the damaged rectangle: each cell gets the style's
  // row background and then the delegate, and the current row gets one focus frame.
  void paintEvent(QPaintEvent* event) override {
    const int count = RowCount();
    const int columns = header_->count();
    if (count == 0 || columns == 0) return;
    QPainter painter(viewport());
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const QStyle::State state = base.state;
    const QRect area = event->rect();
    const int first = RowAt(std::max(0, area.top()));
    // A damaged area wholly below the last row has nothing to paint.
    if (first < 0) return;
    const int bottom = RowAt(std::min(area.bottom(), viewport()->height() - 1));
    const int last = bottom < 0 ? count - 1 : bottom;
    int left = header_->visualIndexAt(area.left());
    int right = header_->visualIndexAt(area.right());
    // Edges outside the columns fall back to the first or last visual column.
    if (left < 0) left = 0;
    if (right < 0) right = columns - 1;
    const int height = RowHeight();
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus();
    const bool enabled = (state & QStyle::State_Enabled) != 0;
    QItemSelectionModel* selection = selectionModel();
    for (int row = first; row <= last; ++row) {
      const int y = static_cast<int>(qint64{row} * height - verticalOffset());
      for (int visual = left; visual <= right; ++visual) {
        const int column = header_->logicalIndex(visual);
        if (header_->isSectionHidden(column)) continue;
        const QModelIndex index = model()->index(row, column, rootIndex());
        QStyleOptionViewItem option = base;
        option.rect = QRect(header_->sectionViewportPosition(column), y, header_->sectionSize(column), height);
        option.state = state;
        // The whole row is highlighted, not only the text.
        option.showDecorationSelected = true;
        // Tells the style where the cell sits in the row, so a row-wide selection draws as one
        // piece.
        option.viewItemPosition = columns == 1            ? QStyleOptionViewItem::OnlyOne
                                  : visual == 0           ? QStyleOptionViewItem::Beginning
                                  : visual == columns - 1 ? QStyleOptionViewItem::End
                                                          : QStyleOptionViewItem::Middle;
        if (selection->isSelected(index)) option.state |= QStyle::State_Selected;
        option.state.setFlag(QStyle::State_MouseOver, row == hover_row_);
        // Enabled cells use the active or inactive colours by window activity; disabled cells keep
        // the palette group they were given.
        if (enabled) {
          option.palette.setCurrentColorGroup((option.state & QStyle::State_Active) ? QPalette::Active
                                                                                     : QPalette::Inactive);
        }
        QStyleOptionViewItem background = option;
        // The background is drawn without the selected state, leaving the highlight to the
        // delegate.
        background.state &= ~QStyle::State_Selected;
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &background, &painter, this);
        itemDelegateForIndex(index)->paint(&painter, option, index);
      }
      // One focus frame around the whole row.
      if (focused && current.isValid() && current.row() == row) {
        QStyleOptionFocusRect frame;
        frame.QStyleOption::operator=(base);
        frame.state |= QStyle::State_KeyboardFocusChange;
        const QPalette::ColorGroup group = enabled ? QPalette::Normal : QPalette::Disabled;
        frame.backgroundColor = base.palette.color(
            group, selection->isRowSelected(row, rootIndex()) ? QPalette::Highlight : QPalette::Window);
        // The frame spans the whole header length, shifted by the horizontal scroll, and is
        // mirrored in right-to-left layouts.
        frame.rect = style()->visualRect(layoutDirection(), viewport()->rect(),
                                         QRect(-header_->offset(), y, header_->length(), height));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter);
      }
    }
  }

  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
    QAbstractItemView::currentChanged(current, previous);
    // Announced only while accessibility is active and the view has focus; the child is the row
    // number.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
      QAccessibleEvent event(this, QAccessible::Focus);
      event.setChild(current.row());
      QAccessible::updateAccessibility(&event);
    }
  }

  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override {
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!QAccessible::isActive()) return;
    // Ranges are rows here; their first one is enough to name.
    if (!selected.isEmpty()) {
      QAccessibleEvent event(this, QAccessible::SelectionAdd);
      event.setChild(selected.first().top());
      QAccessible::updateAccessibility(&event);
    }
    if (!deselected.isEmpty()) {
      QAccessibleEvent event(this, QAccessible::SelectionRemove);
      event.setChild(deselected.first().top());
      QAccessible::updateAccessibility(&event);
    }
  }

  void mouseDoubleClickEvent(QMouseEvent* event) override {
    QAbstractItemView::mouseDoubleClickEvent(event);
    // Reported after the view's own handling, for the left button only.
    if (event->button() == Qt::LeftButton && *dbl_click) (*dbl_click)();
  }

  // The right button selects as the left does (the view's own press) and,
  // released on the row it was pressed on, is an item click as well.
  void mousePressEvent(QMouseEvent* event) override {
    // Cleared first so any later press cancels a pending right click.
    right_pressed_row_ = -1;
    QAbstractItemView::mousePressEvent(event);
    if (event->button() == Qt::RightButton) right_pressed_row_ = RowAt(event->position().toPoint().y());
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    QAbstractItemView::mouseReleaseEvent(event);
    if (event->button() != Qt::RightButton) return;
    const int row = RowAt(event->position().toPoint().y());
    // Only a release on the row of the right press counts: pressed on row 4 and released on row 5
    // is no click.
    const bool click = row >= 0 && row == right_pressed_row_;
    right_pressed_row_ = -1;
    // The press must also have left that row selected.
    if (click && selectionModel()->isRowSelected(row, rootIndex()) && *item_click) (*item_click)(row);
  }

  void keyPressEvent(QKeyEvent* event) override {
    // Reported before the view moves, so the callback sees the old current row.
    if (*key_down) (*key_down)(KeyCodeOf(*event), ShiftOf(*event));
    const QPersistentModelIndex before = currentIndex();
    QAbstractItemView::keyPressEvent(event);
    const QModelIndex now = currentIndex();
    // A move that only shifts the focus (Ctrl+arrow) selects nothing and is
    // no click.
    if (now.isValid() && now != before && selectionModel()->isRowSelected(now.row(), now.parent()) &&
        *item_click) {
      (*item_click)(now.row());
    }
  }

 private:
  // Counts rows under the root only; without a model the view is empty.
  int RowCount() const { return model() != nullptr ? model()->rowCount(rootIndex()) : 0; }

  // Whole rows that fit in the viewport, at least one.
  int RowsPerPage() const { return std::max(1, viewport()->height() / RowHeight()); }

  // The row at a viewport height, or -1 above the first or below the last.
  int RowAt(int y) const {
    // 64-bit because the offset can be near INT_MAX; y 30 at offset 70 with 20-pixel rows is row
    // 5.
    const qint64 at = qint64{y} + verticalOffset();
    if (at < 0) return -1;
    const qint64 row = at / RowHeight();
    return row < RowCount() ? static_cast<int>(row) : -1;
  }

  // Repaints the full width of both the old and the new hover row, then records the new one.
  void SetHoverRow(int row) {
    if (row == hover_row_) return;
    for (int changed : {hover_row_, row}) {
      if (changed < 0) continue;
      const QRect rect = visualRect(model()->index(changed, 0, rootIndex()));
      viewport()->update(QRect(0, rect.top(), viewport()->width(), rect.height()));
    }
    hover_row_ = row;
  }

  QHeaderView* header_;
  // Mutable so RowHeight can fill it from const methods; 0 means not yet measured.
  mutable int row_height_ = 0;
  // -1 while the mouse is over no row.
  int hover_row_ = -1;
  // Row of the last right-button press, or -1 when none is pending.
  int right_pressed_row_ = -1;
};

// Makes the accessible interface of a NameView: a list of its names.
QAccessibleInterface* NameViewAccessibleFactory(const QString& key, QObject* object);

}  // namespace qorvane::platform
