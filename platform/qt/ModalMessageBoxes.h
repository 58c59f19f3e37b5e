#pragma once

#include "runtime/Services.h"

namespace qorvane::platform {

// Message boxes that wait for the user.
class ModalMessageBoxes final : public runtime::MessageBoxes {
 public:
  int MsgBox(std::u16string_view prompt, int buttons, std::u16string_view title) override;
};

}  // namespace qorvane::platform
