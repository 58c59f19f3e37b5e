#pragma once

#include "platform/Services.h"

namespace qorvane::platform {

// The desktop's clipboard.
class SystemClipboard final : public Clipboard {
 public:
  void Clear() override;
  void SetText(std::u16string_view text) override;
};

}  // namespace qorvane::platform
