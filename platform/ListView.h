#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Control.h"

namespace qorvane::platform {

inline constexpr int lvwReport = 3;

// The name list: a model-backed view with uniform rows that holds hundreds of
// thousands of items cheaply. Items keep the order they were added in; nothing
// sorts them. Item and column indices count from 0.
class ListView final : public Control {
 public:
  ListView(Container& container, std::u16string name);
  ~ListView() override;

  // lvwReport: one row per item, with a column header.
  void SetView(int view);
  // ColumnHeaders.Add: appends a column.
  void AddColumnHeader(std::u16string_view text, int widthTwips);
  int ColumnHeaderCount() const;
  int ColumnHeaderWidth(int column) const;
  void SetColumnHeaderWidth(int column, int twips);

  // ListItems.Add: appends an item after all existing ones; returns its index.
  int AddItem(std::u16string_view text);
  int ItemCount() const;
  std::u16string ItemText(int index) const;

  // The first item, in list order, whose text begins with text, ignoring
  // case; nothing when none does.
  std::optional<int> FindItem(std::u16string_view text) const;
  void EnsureVisible(int index);
  std::optional<int> SelectedItem() const;
  // Makes the item the selected, highlighted item. Raises no ItemClick.
  void SetSelectedItem(int index);

  // Raised when the user clicks an item, or moves to one with the keyboard.
  std::function<void(int index)> ItemClick;
  // Raised when the user double-clicks the control.
  std::function<void()> DblClick;

 private:
  class Model;
  std::unique_ptr<Model> model_;
};

}  // namespace qorvane::platform
