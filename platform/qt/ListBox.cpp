/*
 * Wraps a single-selection Qt list view as a ListBox control. The item texts live in a private
 * list model that the view shows. Selection is never stored separately: it is read from and
 * written to the view's selection model. Adding, removing and clearing go through the model, so
 * the view receives row insert, remove and reset notifications in step. Key presses reach KeyDown
 * before the view acts on them, and indexes outside ListCount raise runtime errors.
 */
#include "platform/ListBox.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QList>
#include <QListView>
#include <QString>

#include "runtime/RuntimeError.h"
#include "platform/qt/FocusOutline.h"
#include "platform/qt/QtControl.h"
#include "platform/qt/QtKeys.h"
#include "platform/qt/QtText.h"

namespace qorvane::platform {

// The texts, shown by the view one row each.
class ListBox::Model final : public QAbstractListModel {
 public:
  // A flat list has rows only under the invisible root; any valid parent has none.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(texts_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    // Only display text is served; an index past the end, such as row 3 of 3 texts, yields an
    // empty QVariant.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= texts_.size()) return {};
    return texts_[index.row()];
  }

  void Append(QString text) {
    const int row = static_cast<int>(texts_.size());
    // Announces one row at the current end, so with 2 texts the new row is 2; the begin and end
    // calls must bracket the change so attached views stay in step.
    beginInsertRows(QModelIndex(), row, row);
    texts_.append(std::move(text));
    endInsertRows();
  }

  // No range check here; RemoveItem checks the row before calling.
  void Remove(int row) {
    beginRemoveRows(QModelIndex(), row, row);
    texts_.removeAt(row);
    endRemoveRows();
  }

  // A reset drops every row at once, together with the selection model's state.
  void RemoveAll() {
    beginResetModel();
    texts_.clear();
    endResetModel();
  }

  // Unchecked; List validates the index first.
  const QString& Text(int row) const { return texts_[row]; }

 private:
  QList<QString> texts_;
};

namespace {

// Hands each key press to a function before the view's own keys.
class KeyedListView final : public FocusOutlined<QListView> {
 public:
  // Empty until the ListBox constructor sets it.
  std::function<void(QKeyEvent*)> keyPressed;

 protected:
  // The callback runs before the base handler moves the selection, so KeyDown sees the selection
  // as it was before the key.
  void keyPressEvent(QKeyEvent* event) override {
    if (keyPressed) keyPressed(event);
    FocusOutlined<QListView>::keyPressEvent(event);
  }
};

QListView* MakeView() {
  auto* view = new KeyedListView;
  // Every row as high as the first, so a long list costs no per-row layout.
  view->setUniformItemSizes(true);
  // At most one row is selected, which ListIndex relies on when it reads only the first selected
  // index.
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  // Texts change only through the model, never by editing in the view.
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return view;
}

}  // namespace

ListBox::ListBox(Container& container, std::u16string name)
    : Control(container, Native(MakeView()), std::move(name)), model_(std::make_unique<Model>()) {
  // The model is owned by model_, so the view only points to it.
  static_cast<QListView*>(impl().widget)->setModel(model_.get());
  // Captures this; it is the only path from the view's key events back to this control.
  static_cast<KeyedListView*>(impl().widget)->keyPressed = [this](QKeyEvent* event) {
    if (!KeyDown) return;
    KeyDown(KeyCodeOf(*event), ShiftOf(*event));
  };
}

ListBox::~ListBox() {
  // The view outlives the model by a moment: let it forget it first.
  if (Alive()) static_cast<QListView*>(impl().widget)->setModel(nullptr);
}

void ListBox::AddItem(std::u16string_view text) { model_->Append(ToQString(text)); }

void ListBox::RemoveItem(int index) {
  // Valid indexes are 0 to ListCount()-1, so removing index 3 of 3 items raises.
  if (index < 0 || index >= ListCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  // Read before removal, while the row numbers are still those the caller meant.
  const bool wasSelected = ListIndex() == index;
  model_->Remove(index);
  // The view would hand the selection on to a neighbour; a removed selected
  // entry leaves none.
  if (wasSelected) static_cast<QListView*>(impl().widget)->selectionModel()->clear();
}

void ListBox::Clear() { model_->RemoveAll(); }

int ListBox::ListCount() const { return model_->rowCount(); }

std::u16string ListBox::List(int index) const {
  // Out-of-range reads raise a property-array-index error, unlike RemoveItem's procedure-call
  // error.
  if (index < 0 || index >= ListCount()) throw errors::Raise(errors::kInvalidPropertyArrayIndex);
  return ToU16(model_->Text(index));
}

int ListBox::ListIndex() const {
  const QModelIndexList selected =
      static_cast<QListView*>(impl().widget)->selectionModel()->selectedIndexes();
  // -1 means no selection; in single selection mode there is at most one selected index.
  return selected.isEmpty() ? -1 : selected.first().row();
}

void ListBox::SetListIndex(int index) {
  // -1 is allowed and means no selection; values below -1, or at or past ListCount, raise.
  if (index < -1 || index >= ListCount()) throw errors::Raise(errors::kInvalidPropertyValue);
  auto* view = static_cast<QListView*>(impl().widget);
  if (index == -1) {
    // clearSelection keeps the current index, unlike the clear() used in RemoveItem.
    view->selectionModel()->clearSelection();
    return;
  }
  const QModelIndex row = model_->index(index);
  // ClearAndSelect also makes the row current, so keyboard moves continue from it.
  view->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
  view->scrollTo(row);
}

}  // namespace qorvane::platform
