#pragma once

// The mouse events a picture box raises, recorded in order.
#include <ostream>
#include <vector>

#include "platform/PictureBox.h"

namespace qorvane::testing {

struct MouseEvent {
  char kind;  // 'D'own, 'M'ove or 'U'p
  int button, shift;
  float x, y;
  bool operator==(const MouseEvent&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const MouseEvent& e) {
  return out << e.kind << " button " << e.button << " shift " << e.shift << " at " << e.x << ", " << e.y;
}

// Records the box's MouseDown, MouseMove and MouseUp into events.
inline void RecordMouse(platform::PictureBox& box, std::vector<MouseEvent>& events) {
  const auto recorder = [&events](char kind) {
    return [&events, kind](int button, int shift, float x, float y) { events.push_back({kind, button, shift, x, y}); };
  };
  box.MouseDown = recorder('D');
  box.MouseMove = recorder('M');
  box.MouseUp = recorder('U');
}

}  // namespace qorvane::testing
