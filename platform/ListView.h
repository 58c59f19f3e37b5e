#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "database/NameList.h"
#include "platform/Control.h"
#include "platform/Keys.h"

namespace qorvane::platform {

inline constexpr int lvwReport = 3;

// The name list: a view of the rows of a NameList, one row per name in list
// order, with uniform rows that show hundreds of thousands of names cheaply.
// The view asks the list for a row's text when it shows the row; the list
// must outlive the view. Item and column indices count from 0.
class ListView final : public Control {
 public:
  ListView(Container& container, std::u16string name, const database::NameList& names);
  ~ListView() override;

  // lvwReport: one row per item, with a column header.
  void SetView(int view);
  // ColumnHeaders.Add: appends a column.
  void AddColumnHeader(std::u16string_view text, int widthTwips);
  int ColumnHeaderCount() const;
  int ColumnHeaderWidth(int column) const;
  void SetColumnHeaderWidth(int column, int twips);

  // Shows the names added to the list, or the list afresh if it shrank. Until
  // then the view shows the rows it had; the calls below read the list.
  void Refresh();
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
  // A click with the right button is a click too, as on the native list
  // view: it selects the item under it and raises ItemClick as the left
  // button does, so the highlight never parts from what the window shows
  // for the selected item. A click below the last item raises nothing.
  std::function<void(int index)> ItemClick;
  // Raised when the user double-clicks the control.
  std::function<void()> DblClick;
  // Raised when a key is pressed while the list has the focus, with its key
  // code (vbKeyReturn, vbKeyDelete; 0 for the others) and the shift state,
  // before the list's own keys (arrows, Home, End, Page Up/Down) move it.
  std::function<void(int keyCode, int shift)> KeyDown;

 private:
  class Model;
  std::unique_ptr<Model> model_;
};

}  // namespace qorvane::platform
