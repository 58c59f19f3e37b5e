#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace qorvane::platform {

class Container;

// The size of every control's text unless SetFont gives another: the
// design's, whatever size the desktop's font has, so that the window keeps
// its design and each control holds its text as designed. The family is the
// desktop's.
inline constexpr double kControlFontPoints = 8.25;

// A control on a form or in a frame. Positions and sizes are in twips
// (15 to a pixel) relative to the container, and read back exactly as set.
// Each control's object name is its name, so tests and accessibility tools
// can find it.
class Control {
 public:
  // The backend's side of the control: its native widget or window. Only the
  // backend knows what it holds.
  struct Impl;

  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::u16string& Name() const { return name_; }

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int twips);
  void SetTop(int twips);
  // A negative size is refused with RuntimeError 380; the old value stays.
  void SetWidth(int twips);
  void SetHeight(int twips);
  void Move(int left, int top, int width, int height);

  // The font family falls back to the system's sans-serif when missing.
  void SetFont(std::u16string_view family, double points);

  // 0 puts the control in front of its siblings, 1 behind them.
  void ZOrder(int position = 0);

  // What assistive technology (a screen reader) announces for the control,
  // and the longer text it offers on request.
  void SetAccessibleName(std::u16string_view name);
  void SetAccessibleDescription(std::u16string_view description);

  // For the backend (and its own tests).
  Impl& impl() const { return *impl_; }

 protected:
  Control(Container& container, std::unique_ptr<Impl> impl, std::u16string name);
  // False once the container has taken the native control down with it.
  bool Alive() const;
  // Called after the geometry changed.
  virtual void GeometryChanged() {}

 private:
  void Apply();

  friend class Form;  // for the keyboard focus order

  std::unique_ptr<Impl> impl_;
  std::u16string name_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

// A form or a frame: what controls are placed on.
class Container {
 public:
  // The backend's surface that the controls are placed on.
  struct Area;

  virtual ~Container() = default;
  virtual Area& ClientArea() const = 0;
};

}  // namespace qorvane::platform
