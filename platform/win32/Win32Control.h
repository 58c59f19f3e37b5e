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
  // A frame's caption, drawn with its border by the frame's surface itself
  // (win32::FrameAreaClass); no border when there is none.
  bool captioned = false;
  std::wstring caption;
};

namespace win32 {

inline constexpr wchar_t kControlProperty[] = L"QorvaneControl";
// On a frame's surface: its Container::Area, which holds the caption.
inline constexpr wchar_t kFrameProperty[] = L"QorvaneFrame";

// The screen's pixels per inch (LOGPIXELSX) and twips per pixel (1440 /
// LOGPIXELSX): 15 at 96 pixels to the inch, 12 at 120, 10 at 144.
int ScreenDpi();
double TwipsPerPixel(int dpi);
int TwipsToScreen(double twips, int dpi);
double ScreenToTwips(int pixels, int dpi);
// The height of a font of points at dpi, as LOGFONT's lfHeight (character
// height, negative).
int FontHeight(double points, int dpi);

// The system's message font at the controls' size (kControlFontPoints),
// which controls have until the program gives them another.
HFONT MessageFont();

// A child window of a container; its GWLP_USERDATA points to impl, through
// which the container routes its notifications.
::HWND CreateChild(Container& container, const wchar_t* windowClass, const wchar_t* text, DWORD style,
                 DWORD exStyle = 0);
void Attach(Control::Impl& impl);

// Runs change on a control with its drawing held back, then has the whole
// control, frame and scroll bar included, painted at the next paint, as a
// change of its contents would be anyway. A control with a scroll bar
// otherwise redraws the bar at once at every step of the change: under Wine
// 5 to 8 ms each time, several times for one WM_SETTEXT on a multi-line edit
// (36 ms in a test window, 0.8 ms held back). WM_SETREDRAW alone halves it;
// the control is taken out of drawing as WM_SETREDRAW does, by its
// WS_VISIBLE style, which no message of the change toggles back.
// What a window's scroll bars show: its style's scroll bits, and each
// bar's place, state and thumb.
struct ScrollBars {
  LONG style = 0;
  SCROLLBARINFO vertical{};
  SCROLLBARINFO horizontal{};
  bool operator==(const ScrollBars& other) const;
};
ScrollBars ScrollBarsOf(::HWND hwnd);

template <typename Change>
void ChangeUndrawn(::HWND hwnd, Change&& change) {
  const bool shown = (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
  if (!shown) {
    change();
    return;
  }
  struct Restore {
    ::HWND hwnd;
    bool due;  // a paint was due before the change
    ScrollBars before;
    ~Restore() {
      // The change may have set other style bits (WS_VSCROLL): only
      // WS_VISIBLE comes back.
      SetWindowLongW(hwnd, GWL_STYLE, GetWindowLongW(hwnd, GWL_STYLE) | WS_VISIBLE);
      if (!due && ScrollBarsOf(hwnd) == before) {
        // Shown again, the control is due a paint whole; its border and
        // scroll bars show what they showed, and under a theme they cost
        // more to draw than the text, so only the inside is painted.
        RedrawWindow(hwnd, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOCHILDREN);
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
      } else {
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
      }
    }
  } restore{hwnd, GetUpdateRect(hwnd, nullptr, FALSE) != FALSE, ScrollBarsOf(hwnd)};
  SetWindowLongW(hwnd, GWL_STYLE, GetWindowLongW(hwnd, GWL_STYLE) & ~WS_VISIBLE);
  change();
}

// Holds back the drawing of a shown control until the program is back in
// its message loop, where the control is drawn whole; for a run of changes
// each of which would redraw it. A list box redraws its scroll bar at every
// LB_ADDSTRING: under Wine 12 ms each while shown, 0.55 ms each through
// ChangeUndrawn, 0.035 ms each held back (32,767 entries: 6.5 min, 18 s,
// 1.2 s). The control is out of drawing as with ChangeUndrawn meanwhile;
// its container, which gets the message that ends it, draws it again.
void DrawWhenIdle(::HWND hwnd);

// Puts proc in front of a window's own procedure, kept in own (one for
// every window of the class), which proc calls for the rest. Plain
// window-procedure subclassing: a window property, which SetWindowSubclass
// reads at every message, is a round trip to the server under Wine, and the
// list view sends its header a message for each row it deselects.
void Subclass(::HWND hwnd, ::WNDPROC proc, ::WNDPROC& own);

// The window procedure of every container window (forms and frames): routes
// WM_COMMAND, WM_NOTIFY and WM_VKEYTOITEM to the control they come from, and
// ends DrawWhenIdle. False when the message is none of those.
bool RouteToControl(::UINT msg, ::WPARAM wParam, ::LPARAM lParam, ::LRESULT& result);
// The window class of frames' inner surfaces, and the frame whose surface
// a window of it is.
const wchar_t* FrameAreaClass();
void SetFrameArea(::HWND hwnd, Container::Area* area);

}  // namespace win32
}  // namespace qorvane::platform
