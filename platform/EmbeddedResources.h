#pragma once

#include "database/Resources.h"

namespace qorvane::platform {

// The resources built into the executable from resources/.
class EmbeddedResources final : public database::Resources {
 public:
  std::span<const std::uint8_t> LoadResData(int id, std::string_view type) override;
};

}  // namespace qorvane::platform
