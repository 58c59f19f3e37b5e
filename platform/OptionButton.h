#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/Control.h"

namespace qorvane::platform {

// Option buttons in the same container exclude each other.
class OptionButton final : public Control {
 public:
  OptionButton(Container& container, std::u16string name, std::u16string_view caption);

  bool Value() const;
  void SetValue(bool selected);
};

}  // namespace qorvane::platform
