#pragma once

#include "platform/Services.h"

namespace qorvane::platform {

// Message boxes that wait for the user.
class ModalMessageBoxes final : public MessageBoxes {
 public:
  int MsgBox(std::u16string_view prompt, int buttons, std::u16string_view title) override;
};

}  // namespace qorvane::platform
