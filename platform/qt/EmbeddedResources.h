#pragma once

#include "runtime/Resources.h"

namespace qorvane::platform {

class FaultPlan;

// The resources built into the executable from resources/.
class EmbeddedResources final : public runtime::Resources {
 public:
  explicit EmbeddedResources(FaultPlan* faults = nullptr) : faults_(faults) {}

  std::span<const std::uint8_t> LoadResData(int id, std::string_view type) override;
  // Drops the pages wholly inside bytes from the process's resident memory;
  // they are read back from the executable if touched again.
  void ReleaseResData(std::span<const std::uint8_t> bytes) noexcept override;

 private:
  FaultPlan* faults_;
};

}  // namespace qorvane::platform
