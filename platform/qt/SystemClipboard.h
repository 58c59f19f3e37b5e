#pragma once

#include "runtime/Services.h"

namespace qorvane::platform {

class FaultPlan;

// The desktop's clipboard; on X11 the primary selection is never touched.
class SystemClipboard final : public runtime::Clipboard {
 public:
  explicit SystemClipboard(FaultPlan* faults = nullptr) : faults_(faults) {}

  void Clear() override;
  void SetText(std::u16string_view text) override;

 private:
  FaultPlan* faults_;
};

}  // namespace qorvane::platform
