#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Control.h"

namespace qorvane::platform {

// Mouse buttons as the mouse events report them (a bit set).
inline constexpr int vbLeftButton = 1;
inline constexpr int vbRightButton = 2;
inline constexpr int vbMiddleButton = 4;

// A borderless drawing surface with its own mouse cursor. Drawing stays until
// Cls clears it.
class PictureBox final : public Control {
 public:
  PictureBox(Container& container, std::u16string name);
  ~PictureBox() override;

  // The mouse cursor over the box: an image of resources/ by file name, with
  // its hot spot at the centre. A missing image raises RuntimeError 326.
  void SetMouseIcon(std::u16string_view resource);

  // The width, in pixels, of the lines drawn from now on; less than 1 raises
  // RuntimeError 380.
  void SetDrawWidth(int pixels);
  int DrawWidth() const;
  // A black line between two points, in twips within the box.
  void Line(float x1, float y1, float x2, float y2);
  void Cls();
  // The number of lines drawn since the last Cls.
  int LineCount() const;

  // button: the button pressed or released; for a move the buttons held.
  // x, y: the pointer's position within the box, in twips.
  using MouseHandler = std::function<void(int button, int shift, float x, float y)>;
  MouseHandler MouseDown;
  MouseHandler MouseMove;
  MouseHandler MouseUp;

 private:
  class Surface;
  Surface* surface_;
};

}  // namespace qorvane::platform
