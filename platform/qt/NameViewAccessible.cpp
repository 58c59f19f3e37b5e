// What a screen reader is told of the name list.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <unordered_map>

#include "platform/qt/NameView.h"

namespace qorvane::platform {
namespace {

// What a screen reader is told of the list: a list whose children are its
// items, each named by its text. Items are made when asked for and kept until
// the list goes.
class NameItemAccessible final : public QAccessibleInterface {
 public:
  NameItemAccessible(QAbstractItemView* view, int row) : view_(view), row_(row) {}

  bool isValid() const override {
    return view_ != nullptr && view_->model() != nullptr && row_ < view_->model()->rowCount();
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ != nullptr ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    return Index().data(Qt::DisplayRole).toString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect area = view_->visualRect(Index());
    if (area.isEmpty()) return {};
    return QRect(view_->viewport()->mapToGlobal(area.topLeft()), area.size());
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) return state;
    state.selectable = true;
    state.focusable = true;
    const QItemSelectionModel* selection = view_->selectionModel();
    state.selected = selection->isRowSelected(row_, view_->rootIndex());
    state.focused = view_->hasFocus() && view_->currentIndex().row() == row_;
    if (!view_->viewport()->rect().intersects(view_->visualRect(Index()))) {
      state.invisible = true;
      state.offscreen = true;
    }
    return state;
  }

  int Row() const { return row_; }

 private:
  QModelIndex Index() const { return view_->model()->index(row_, 0, view_->rootIndex()); }

  QPointer<QAbstractItemView> view_;
  int row_;
};

class NameViewAccessible final : public QAccessibleWidget {
 public:
  explicit NameViewAccessible(QAbstractItemView* view) : QAccessibleWidget(view, QAccessible::List) {}
  ~NameViewAccessible() override {
    for (const auto& [row, id] : items_) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return View()->model() != nullptr ? View()->model()->rowCount() : 0; }

  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    if (const auto found = items_.find(index); found != items_.end()) {
      return QAccessible::accessibleInterface(found->second);
    }
    auto* item = new NameItemAccessible(View(), index);
    items_.emplace(index, QAccessible::registerAccessibleInterface(item));
    return item;
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* item = dynamic_cast<const NameItemAccessible*>(child);
    if (item == nullptr || child->parent() != this) return -1;
    return item->Row();
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint at = View()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = View()->indexAt(at);
    return index.isValid() ? child(index.row()) : nullptr;
  }

  QAccessibleInterface* focusChild() const override {
    const QModelIndex current = View()->currentIndex();
    return current.isValid() ? child(current.row()) : nullptr;
  }

 private:
  QAbstractItemView* View() const { return static_cast<QAbstractItemView*>(widget()); }

  mutable std::unordered_map<int, QAccessible::Id> items_;
};

}  // namespace

QAccessibleInterface* NameViewAccessibleFactory(const QString& key, QObject* object) {
  if (key != QLatin1StringView("QAbstractItemView")) return nullptr;
  if (auto* view = dynamic_cast<NameView*>(object)) return new NameViewAccessible(view);
  return nullptr;
}

}  // namespace qorvane::platform
