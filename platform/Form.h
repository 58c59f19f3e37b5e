#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Control.h"
#include "platform/Win32.h"

namespace qorvane::platform {

// A top-level, sizable window. Its inner size is ScaleWidth x ScaleHeight
// twips. It answers WM_GETMINMAXINFO through its window procedure (Win32.h)
// whenever it needs its tracking limits, and applies the answer.
class Form final : public Container {
 public:
  explicit Form(std::u16string name);
  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  void SetCaption(std::u16string_view caption);
  std::u16string Caption() const;
  // An image of resources/ by file name, e.g. u"qorvane.svg", together with
  // its fixed-size renderings beside it ("qorvane-32.png"). A missing image
  // raises RuntimeError 326.
  void SetIcon(std::u16string_view resource);

  // The inner size, in twips; the design size before the first Show. Kept
  // within the tracking limits; a negative size raises RuntimeError 380.
  void SetClientSize(int widthTwips, int heightTwips);
  int ScaleWidth() const;
  int ScaleHeight() const;
  bool Minimized() const;
  bool Visible() const;
  win32::HWND hWnd() const;

  // Shows the window, modeless; centred on the screen the first time. Raises
  // Resize. Visible from the call on; the first time, the window may go on
  // screen only when the event loop next runs, with what the caller did in
  // the meantime (a window procedure's limits, a Resize raised for them).
  void Show();
  // Closes the window as the user would: raises Unload, then it goes away.
  void Close();

  // The order in which Tab moves the keyboard focus through the controls,
  // wherever they sit; the first one has the focus when the window opens.
  void SetTabOrder(std::initializer_list<Control*> controls);

  // Raised after every change of the inner size and of the minimised state.
  // Event handlers run inside the toolkit's event dispatch and must not throw.
  std::function<void()> Resize;
  // Raised when the window is closed, before it goes away.
  std::function<void()> Unload;

  Area& ClientArea() const override;

 private:
  class Window;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Area> area_;
};

}  // namespace qorvane::platform
