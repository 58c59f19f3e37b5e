#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/Control.h"

namespace qorvane::platform {

// A group frame, with a caption and border, or neither.
class Frame final : public Control, public Container {
 public:
  enum class Border { Captioned, None };
  Frame(Container& container, std::u16string name, std::u16string_view caption,
        Border border = Border::Captioned);
  ~Frame() override;

  Area& ClientArea() const override;

 private:
  std::unique_ptr<Area> area_;
};

}  // namespace qorvane::platform
