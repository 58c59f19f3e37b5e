#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/Control.h"

namespace qorvane::platform {

class TextBox final : public Control {
 public:
  struct Style {
    bool multiLine = false;
    bool verticalScrollBar = false;
    bool readOnly = false;
  };
  TextBox(Container& container, std::u16string name, Style style);

  std::u16string Text() const;
  void SetText(std::u16string_view text);

  // Raised on every change of the text, typed or set by code.
  std::function<void()> Change;

 private:
  Style style_;
};

}  // namespace qorvane::platform
