#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/Control.h"

namespace qorvane::platform {

// A status bar aligned to the bottom edge of its form at the form's full
// width, through every resize. Panels count from 0.
class StatusBar final : public Control {
 public:
  StatusBar(Container& container, std::u16string name, int heightTwips);
  ~StatusBar() override;

  // Appends a panel; toolTip is shown when the pointer rests on it.
  void AddPanel(std::u16string_view text, int minWidthTwips, std::u16string_view toolTip = {});
  int PanelCount() const;
  std::u16string PanelText(int panel) const;
  void SetPanelText(int panel, std::u16string_view text);

 private:
  // Keeps the bar on the bottom edge whatever its geometry was set to.
  void GeometryChanged() override;

  class Panels;
  std::unique_ptr<Panels> panels_;
};

}  // namespace qorvane::platform
