#pragma once

// What a control and a container hold in the Win32 backend. Not part of the
// toolkit's interface: includes <windows.h>.
#include <functional>
#include <vector>

#include "platform/Control.h"
#include "platform/win32/Wide.h"

namespace qorvane::platform {

struct Control::Impl {
  ::HWND hwnd = nullptr;
  HFONT font = nullptr;
  // The control's WM_COMMAND notification codes and WM_NOTIFY messages, as
  // its container receives them.
  std::function<void(::UINT code)> command;
  std::function<::LRESULT(NMHDR& header)> notify;
  // A list box's keys (WM_VKEYTOITEM, with LBS_WANTKEYBOARDINPUT): the
  // virtual key, whose code is the key code of KeyDown.
  std::function<void(::UINT key)> key;
  // Set while the program itself changes the control: no event then.
  bool quiet = false;
  // The control's name; the window carries the property kControlProperty,
  // which points here, so that tests find a control by its name.
  std::u16string name;

  explicit Impl(::HWND hwnd) : hwnd(hwnd) {}
  ~Impl() {
    if (font != nullptr) DeleteObject(font);
  }
};

struct Container::Area {
  ::HWND hwnd = nullptr;
  // Option buttons of one container form one group, begun by the first.
  bool hasOptionButton = false;
  // Called after the surface changed its size (the status bar keeps to the
  // bottom edge so), before the form's Resize.
  std::vector<std::function<void()>> resized;
};

namespace win32 {

inline constexpr wchar_t kControlProperty[] = L"QorvaneControl";

// The screen's pixels per inch (LOGPIXELSX) and twips per pixel (1440 /
// LOGPIXELSX): 15 at 96 pixels to the inch, 12 at 120, 10 at 144.
int ScreenDpi();
double TwipsPerPixel(int dpi);
int TwipsToScreen(double twips, int dpi);
double ScreenToTwips(int pixels, int dpi);
// The height of a font of points at dpi, as LOGFONT's lfHeight (character
// height, negative).
int FontHeight(double points, int dpi);

// A child window of a container; its GWLP_USERDATA points to impl, through
// which the container routes its notifications.
::HWND CreateChild(Container& container, const wchar_t* windowClass, const wchar_t* text, DWORD style,
                 DWORD exStyle = 0);
void Attach(Control::Impl& impl);

// The window procedure of every container window (forms and frames): routes
// WM_COMMAND, WM_NOTIFY and WM_VKEYTOITEM to the control they come from. False when the
// message is none of those.
bool RouteToControl(::UINT msg, ::WPARAM wParam, ::LPARAM lParam, ::LRESULT& result);
// The window class of frames' inner surfaces.
const wchar_t* FrameAreaClass();

}  // namespace win32
}  // namespace qorvane::platform
