#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Control.h"
#include "platform/Keys.h"

namespace qorvane::platform {

// An unsorted list of texts; indices count from 0.
class ListBox final : public Control {
 public:
  ListBox(Container& container, std::u16string name);
  ~ListBox() override;

  void AddItem(std::u16string_view text);
  // An index outside the list raises RuntimeError 5.
  void RemoveItem(int index);
  void Clear();
  int ListCount() const;
  // An index outside the list raises RuntimeError 381 ("无效的属性数组索引").
  std::u16string List(int index) const;
  // The selected entry, or -1.
  int ListIndex() const;
  // Selects the entry and scrolls it into view; -1 selects none. Any other
  // index outside the list raises RuntimeError 380.
  void SetListIndex(int index);

  // Raised when a key is pressed while the list has the focus, with its key
  // code (vbKeyReturn, vbKeyDelete; 0 for the others) and the shift state.
  // The list's own keys (arrows, Home, End) work as before.
  std::function<void(int keyCode, int shift)> KeyDown;

 private:
  class Model;
  std::unique_ptr<Model> model_;
};

}  // namespace qorvane::platform
