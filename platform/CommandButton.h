/*
 * A button control in a container with a name and caption; its owner assigns Click.
 */
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/Control.h"

namespace qorvane::platform {

class CommandButton final : public Control {
 public:
  CommandButton(Container& container, std::u16string name, std::u16string_view caption);

  std::function<void()> Click;
};

}  // namespace qorvane::platform
