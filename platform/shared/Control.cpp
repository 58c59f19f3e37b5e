#include "platform/Control.h"

#include "runtime/RuntimeError.h"

// What every backend's controls share: the geometry in twips, kept here and
// handed to the backend's Apply.
namespace qorvane::platform {

void Control::SetLeft(int twips) {
  left_ = twips;
  Apply();
}

void Control::SetTop(int twips) {
  top_ = twips;
  Apply();
}

void Control::SetWidth(int twips) {
  if (twips < 0) throw errors::Raise(errors::kInvalidPropertyValue);
  width_ = twips;
  Apply();
}

void Control::SetHeight(int twips) {
  if (twips < 0) throw errors::Raise(errors::kInvalidPropertyValue);
  height_ = twips;
  Apply();
}

void Control::Move(int left, int top, int width, int height) {
  if (width < 0 || height < 0) throw errors::Raise(errors::kInvalidPropertyValue);
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Apply();
}

}  // namespace qorvane::platform
