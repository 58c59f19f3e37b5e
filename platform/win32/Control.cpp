/*
 * Provides the Win32 side that controls share. Child windows are created in the container's client
 * area with one message font, and positions are converted between twips and pixels at the screen's
 * DPI. WM_COMMAND, WM_VKEYTOITEM and WM_NOTIFY reaching a container are handed to the Impl
 * attached to the sending child through its user data. The frame surface class paints its own
 * etched border and caption, and it passes control colour messages up to its parent. A child's
 * drawing can be held back by clearing its visible bit and posting kDrawAgain to its parent, which
 * restores and redraws it when routed. Control's constructor attaches its Impl, and its destructor
 * clears that link before destroying the window.
 */
#include "platform/Control.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/win32/Win32Control.h"
#include "runtime/RuntimeError.h"

namespace qorvane::platform {

namespace win32 {

// Reads the screen's horizontal DPI once and caches it for the process; a zero or negative answer
// falls back to 96, so the divisions below never divide by zero.
int ScreenDpi() {
  static const int dpi = [] {
    const HDC screen = GetDC(nullptr);
    const int value = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return value > 0 ? value : 96;
  }();
  return dpi;
}

// A twip is 1/1440 inch: at 96 DPI one pixel is 15 twips, at 144 DPI 10.
double TwipsPerPixel(int dpi) { return 1440.0 / dpi; }
// Rounds to the nearest pixel: 1000 twips at 96 DPI is 66.67, giving 67.
int TwipsToScreen(double twips, int dpi) { return static_cast<int>(std::lround(twips / TwipsPerPixel(dpi))); }
double ScreenToTwips(int pixels, int dpi) { return pixels * TwipsPerPixel(dpi); }
// A negative height asks the font mapper for the character height rather than the cell height; 8
// points at 96 DPI is 10.67, giving -11.
int FontHeight(double points, int dpi) { return -static_cast<int>(std::lround(points * dpi / 72.0)); }

// Built once and shared by every control created through CreateChild; each failure falls back to
// the stock GUI font.
HFONT MessageFont() {
  static const HFONT font = [] {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
      return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    // The desktop's face at the controls' size, not the desktop's.
    metrics.lfMessageFont.lfHeight = FontHeight(kControlFontPoints, ScreenDpi());
    // Zero lets the mapper pick the width that matches the height.
    metrics.lfMessageFont.lfWidth = 0;
    const HFONT made = CreateFontIndirectW(&metrics.lfMessageFont);
    return made != nullptr ? made : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }();
  return font;
}

::HWND CreateChild(Container& container, const wchar_t* windowClass, const wchar_t* text, DWORD style,
                 DWORD exStyle) {
  // Each control draws only inside what its siblings leave visible: where
  // two overlap by a pixel after a resize, the one in front is whole.
  const ::HWND hwnd = CreateWindowExW(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
                                    0, 0, 0, 0, container.ClientArea().hwnd, nullptr, GetModuleHandleW(nullptr),
                                    nullptr);
  // A failed creation is raised as an out-of-memory runtime error.
  if (hwnd == nullptr) throw errors::Raise(errors::kOutOfMemory);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<::WPARAM>(MessageFont()), FALSE);
  return hwnd;
}

// Stores the previous procedure in own, for the new procedure to forward messages to through
// CallWindowProcW.
void Subclass(::HWND hwnd, ::WNDPROC proc, ::WNDPROC& own) {
  own = reinterpret_cast<::WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

// Two snapshots match only if their scroll-bar styles agree and each bar has the same rectangle,
// line-button size, thumb position and element states.
bool ScrollBars::operator==(const ScrollBars& other) const {
  const auto same = [](const SCROLLBARINFO& a, const SCROLLBARINFO& b) {
    return EqualRect(&a.rcScrollBar, &b.rcScrollBar) && a.dxyLineButton == b.dxyLineButton &&
           a.xyThumbTop == b.xyThumbTop && a.xyThumbBottom == b.xyThumbBottom &&
           std::equal(std::begin(a.rgstate), std::end(a.rgstate), std::begin(b.rgstate));
  };
  return style == other.style && same(vertical, other.vertical) && same(horizontal, other.horizontal);
}

// Only the bars present in the window's style are queried.
ScrollBars ScrollBarsOf(::HWND hwnd) {
  ScrollBars bars;
  bars.style = GetWindowLongW(hwnd, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL);
  bars.vertical.cbSize = bars.horizontal.cbSize = sizeof(SCROLLBARINFO);
  if ((bars.style & WS_VSCROLL) != 0) GetScrollBarInfo(hwnd, OBJID_VSCROLL, &bars.vertical);
  if ((bars.style & WS_HSCROLL) != 0) GetScrollBarInfo(hwnd, OBJID_HSCROLL, &bars.horizontal);
  return bars;
}

// ImplOf reads this pointer back when a container routes a notification from the window.
void Attach(Control::Impl& impl) { SetWindowLongPtrW(impl.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&impl)); }

namespace {
// Posted to the container of a control whose drawing DrawWhenIdle holds
// back; lParam is the control.
constexpr ::UINT kDrawAgain = WM_APP + 0x51;

// Restores the visible bit in the style directly, then invalidates the window and its frame with
// the background erased, so it is drawn whole.
void DrawAgain(::HWND hwnd) {
  SetWindowLongW(hwnd, GWL_STYLE, GetWindowLongW(hwnd, GWL_STYLE) | WS_VISIBLE);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}
}  // namespace

// Clearing the visible bit without ShowWindow stops the window from drawing while its content
// changes, without sending show messages. If posting fails, the window is redrawn at once rather
// than left undrawn.
void DrawWhenIdle(::HWND hwnd) {
  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  if ((style & WS_VISIBLE) == 0) return;  // held back already
  SetWindowLongW(hwnd, GWL_STYLE, style & ~WS_VISIBLE);
  if (!PostMessageW(GetParent(hwnd), kDrawAgain, 0, reinterpret_cast<::LPARAM>(hwnd))) DrawAgain(hwnd);
}

namespace {
// Returns the pointer Attach stored, or null when none is set, as after Control's destructor has
// cleared it.
Control::Impl* ImplOf(::HWND child) {
  if (child == nullptr) return nullptr;
  return reinterpret_cast<Control::Impl*>(GetWindowLongPtrW(child, GWLP_USERDATA));
}
}  // namespace

// Returns true with result set when the message was handled for a child, and false so that the
// caller goes on with its own handling. A WM_COMMAND with zero lParam comes from a menu or
// accelerator, not a control, and is left to the caller.
bool RouteToControl(::UINT msg, ::WPARAM wParam, ::LPARAM lParam, ::LRESULT& result) {
  if (msg == kDrawAgain) {
    // The control may have been destroyed between posting and handling, so the handle is checked
    // first.
    if (const auto control = reinterpret_cast<::HWND>(lParam); IsWindow(control)) DrawAgain(control);
    result = 0;
    return true;
  }
  if (msg == WM_COMMAND && lParam != 0) {
    if (Control::Impl* impl = ImplOf(reinterpret_cast<::HWND>(lParam)); impl != nullptr && impl->command) {
      // The high word is the notification code, such as BN_CLICKED or EN_CHANGE.
      impl->command(HIWORD(wParam));
      result = 0;
      return true;
    }
  } else if (msg == WM_VKEYTOITEM) {
    if (Control::Impl* impl = ImplOf(reinterpret_cast<::HWND>(lParam)); impl != nullptr && impl->key) {
      // The low word is the virtual-key code.
      impl->key(LOWORD(wParam));
      result = -1;  // the list box goes on with its own handling of the key
      return true;
    }
  } else if (msg == WM_NOTIFY) {
    // hwndFrom names the sender, and the handler's return value becomes the message's result.
    auto& header = *reinterpret_cast<NMHDR*>(lParam);
    if (Control::Impl* impl = ImplOf(header.hwndFrom); impl != nullptr && impl->notify) {
      result = impl->notify(header);
      return true;
    }
  }
  return false;
}

namespace {
// A captioned frame's etched border, with the caption over its top edge.
void PaintFrame(::HWND hwnd, const Container::Area& area) {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(hwnd, &paint);
  RECT border{};
  GetClientRect(hwnd, &border);
  const HGDIOBJ oldFont = SelectObject(dc, MessageFont());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // The top edge runs through the middle of the caption's line: a 16-pixel text height starts it 7
  // pixels down.
  border.top += metrics.tmHeight / 2 - 1;
  DrawEdge(dc, &border, EDGE_ETCHED, BF_RECT);
  if (!area.caption.empty()) {
    // 7 pixels at 96 DPI, scaled: 14 at 192 DPI.
    const int indent = MulDiv(7, ScreenDpi(), 96);
    SIZE extent{};
    GetTextExtentPoint32W(dc, area.caption.c_str(), static_cast<int>(area.caption.size()), &extent);
    // The opaque box is 4 pixels wider than the text, which starts 2 pixels in, so the background
    // cuts the border for 2 pixels on each side of the caption.
    RECT text{indent, 0, indent + extent.cx + 4, metrics.tmHeight};
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    ExtTextOutW(dc, indent + 2, 0, ETO_OPAQUE, &text, area.caption.c_str(), static_cast<UINT>(area.caption.size()),
                nullptr);
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &paint);
}

::LRESULT CALLBACK FrameAreaProc(::HWND hwnd, ::UINT msg, ::WPARAM wParam, ::LPARAM lParam) {
  ::LRESULT result = 0;
  // Controls on a frame are its children, so their notifications arrive here and go to their own
  // Impl first.
  if (RouteToControl(msg, wParam, lParam, result)) return result;
  if (msg == WM_PAINT) {
    // The property is null once the frame's destructor has cleared it; an uncaptioned or cleared
    // frame paints as a plain surface.
    if (const auto* area = static_cast<const Container::Area*>(GetPropW(hwnd, kFrameProperty));
        area != nullptr && area->captioned) {
      PaintFrame(hwnd, *area);
      return 0;
    }
  }
  // Controls on a frame get their colours from whatever the frame's parent answers.
  if (msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN) {
    return SendMessageW(GetParent(hwnd), msg, wParam, lParam);
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}
}  // namespace

// Passing null makes FrameAreaProc fall back to default painting.
void SetFrameArea(::HWND hwnd, Container::Area* area) { SetPropW(hwnd, kFrameProperty, area); }

// Registers the class on first use and returns its name for CreateChild.
const wchar_t* FrameAreaClass() {
  static const wchar_t* name = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // Drawn whole at every change of size: the border runs along all four
    // edges, and what lay inside the old ones is background now.
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = FrameAreaProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour index plus one is accepted as a class background brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"QorvaneFrameArea";
    RegisterClassExW(&windowClass);
    return L"QorvaneFrameArea";
  }();
  return name;
}

}  // namespace win32

Control::Control(Container& /*container*/, std::unique_ptr<Impl> impl, std::u16string name)
    : impl_(std::move(impl)), name_(std::move(name)) {
  // Once attached, routed notifications find this Impl, and kControlProperty holds the same
  // pointer for lookups by property.
  win32::Attach(*impl_);
  impl_->name = name_;
  SetPropW(impl_->hwnd, win32::kControlProperty, impl_.get());
}

Control::~Control() {
  if (Alive()) {
    // Cleared first so that messages sent while the window is destroyed are not routed to this
    // Impl.
    SetWindowLongPtrW(impl_->hwnd, GWLP_USERDATA, 0);
    RemovePropW(impl_->hwnd, win32::kControlProperty);
    DestroyWindow(impl_->hwnd);
  }
}

// False once the window is gone by other means, such as with its parent.
bool Control::Alive() const { return impl_->hwnd != nullptr && IsWindow(impl_->hwnd); }

void Control::SetFont(std::u16string_view family, double points) {
  LOGFONTW font{};
  font.lfHeight = win32::FontHeight(points, win32::ScreenDpi());
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = DEFAULT_QUALITY;
  // Cut to LF_FACESIZE-1 characters so that the zeroed last element of lfFaceName stays the
  // terminator.
  const std::wstring face = win32::ToWide(family.substr(0, LF_FACESIZE - 1));
  face.copy(font.lfFaceName, face.size());
  // A missing face is replaced by the font mapper with the closest one.
  const HFONT made = CreateFontIndirectW(&font);
  // On failure the control keeps its current font.
  if (made == nullptr) return;
  SendMessageW(impl_->hwnd, WM_SETFONT, reinterpret_cast<::WPARAM>(made), TRUE);
  // The old font is deleted only after the control has switched to the new one.
  if (impl_->font != nullptr) DeleteObject(impl_->font);
  impl_->font = made;
}

void Control::SetAccessibleName(std::u16string_view name) {
  // Lists and surfaces have no text of their own: their window text is
  // what a screen reader announces. Edits and buttons keep their text.
  wchar_t windowClass[32] = {};
  // A class name longer than 31 characters is cut and matches none of the names below.
  GetClassNameW(impl_->hwnd, windowClass, 32);
  const std::wstring kind = windowClass;
  if (kind == L"Edit" || kind == L"Button" || kind == L"msctls_statusbar32") return;
  SetWindowTextW(impl_->hwnd, win32::ToWide(name).c_str());
}

void Control::SetAccessibleDescription(std::u16string_view /*description*/) {
  // Win32 controls carry no description of their own.
}

// 0 brings the control in front of its siblings; any other value sends it behind them.
void Control::ZOrder(int position) {
  SetWindowPos(impl_->hwnd, position == 0 ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Geometry is held in twips and converted at the screen DPI: a left of 1440 twips lands at pixel
// 96 at 96 DPI. GeometryChanged runs after the move.
void Control::Apply() {
  const int dpi = win32::ScreenDpi();
  MoveWindow(impl_->hwnd, win32::TwipsToScreen(left_, dpi), win32::TwipsToScreen(top_, dpi),
             win32::TwipsToScreen(width_, dpi), win32::TwipsToScreen(height_, dpi), TRUE);
  GeometryChanged();
}

}  // namespace qorvane::platform
