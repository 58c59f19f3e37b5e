/*
 * A drawing surface and its mouse events, on a child window of a class registered once. The window
 * procedure reaches the Surface through a window property that the constructor sets and the
 * destructor removes. Line records a segment in twips with the current draw width and invalidates
 * the window. On WM_PAINT every recorded segment is redrawn at the screen DPI, and Cls empties the
 * list. Mouse messages become MouseDown, MouseMove and MouseUp calls in twips, with the mouse
 * captured from a press until every button is up.
 */
#include "platform/PictureBox.h"

#include <algorithm>
#include <vector>

#include "platform/win32/Win32Control.h"
#include "runtime/RuntimeError.h"

namespace qorvane::platform {

// The surface: the lines drawn since the last Cls, in twips; the cursor;
// the mouse, captured from a press until its release.
class PictureBox::Surface {
 public:
  // One recorded line, with ends in twips and a pen width in pixels copied from drawWidth when
  // Line ran, so a later SetDrawWidth leaves it unchanged.
  struct Segment {
    float x1, y1, x2, y2;
    int width;
  };
  PictureBox* box = nullptr;
  std::vector<Segment> lines;
  int drawWidth = 1;
  HCURSOR cursor = nullptr;

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Paint(HWND hwnd) const;
  void Mouse(UINT msg, WPARAM wParam, LPARAM lParam);
};

namespace {
// The static initializer registers the class on the first call only, with that call's proc; later
// calls return the name without registering again.
const wchar_t* SurfaceClass(WNDPROC proc) {
  static const wchar_t* name = [proc] {
    winapi::RegisterSurfaceClass(L"QorvaneSurface", proc, 0);
    return L"QorvaneSurface";
  }();
  return name;
}

int Buttons(WPARAM keys) {
  return ((keys & MK_LBUTTON) ? vbLeftButton : 0) | ((keys & MK_RBUTTON) ? vbRightButton : 0) |
         ((keys & MK_MBUTTON) ? vbMiddleButton : 0);
}
// MK_ flags carry no Alt state, so 4 is never reported from these messages.
int Shift(WPARAM keys) { return ((keys & MK_SHIFT) ? 1 : 0) | ((keys & MK_CONTROL) ? 2 : 0); }
}  // namespace

LRESULT CALLBACK PictureBox::Surface::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null before the constructor sets the property, as during the creation messages, and after the
  // destructor removes it; those messages fall through to DefWindowProcW.
  auto* surface = reinterpret_cast<Surface*>(GetPropW(hwnd, L"QorvaneSurface"));
  if (surface != nullptr) {
    switch (msg) {
      case WM_PAINT:
        surface->Paint(hwnd);
        return 0;
      case WM_SETCURSOR:
        // Only over the client area and only once SetMouseIcon has set a cursor; otherwise the
        // default handling picks it.
        if (LOWORD(lParam) == HTCLIENT && surface->cursor != nullptr) {
          SetCursor(surface->cursor);
          return TRUE;
        }
        break;
      case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
      case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: case WM_MOUSEMOVE:
        surface->Mouse(msg, wParam, lParam);
        return 0;
      default:
        break;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void PictureBox::Surface::Paint(HWND hwnd) const {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(hwnd, &paint);
  const int dpi = winapi::ScreenDpi();
  for (const Segment& line : lines) {
    // Each segment gets its own pen, created and deleted here, so that lines of different widths
    // paint side by side.
    const HPEN pen = CreatePen(PS_SOLID, line.width, RGB(0, 0, 0));
    const HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, winapi::TwipsToScreen(line.x1, dpi), winapi::TwipsToScreen(line.y1, dpi), nullptr);
    LineTo(dc, winapi::TwipsToScreen(line.x2, dpi), winapi::TwipsToScreen(line.y2, dpi));
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  EndPaint(hwnd, &paint);
}

void PictureBox::Surface::Mouse(UINT msg, WPARAM wParam, LPARAM lParam) {
  const int dpi = winapi::ScreenDpi();
  // Casting to short keeps the coordinates signed: during a captured drag left of the surface, -20
  // pixels stays -20 rather than 65516.
  const auto x = static_cast<float>(winapi::ScreenToTwips(static_cast<short>(LOWORD(lParam)), dpi));
  const auto y = static_cast<float>(winapi::ScreenToTwips(static_cast<short>(HIWORD(lParam)), dpi));
  const HWND hwnd = box->impl().hwnd;
  int button = 0;
  switch (msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: button = vbLeftButton; break;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: button = vbRightButton; break;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: button = vbMiddleButton; break;
    default: break;
  }
  if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN) {
    // The drag keeps the mouse until the button is released, wherever it goes.
    SetCapture(hwnd);
    if (box->MouseDown) box->MouseDown(button, Shift(wParam), x, y);
  } else if (msg == WM_MOUSEMOVE) {
    if (box->MouseMove) box->MouseMove(Buttons(wParam), Shift(wParam), x, y);
  } else {
    // On a button-up the key flags no longer include the released button, so capture ends only
    // when none is left down; with left and right pressed, releasing the right keeps it.
    if (Buttons(wParam) == 0 && GetCapture() == hwnd) ReleaseCapture();
    if (box->MouseUp) box->MouseUp(button, Shift(wParam), x, y);
  }
}

PictureBox::PictureBox(Container& container, std::u16string name)
    : Control(container, std::make_unique<Impl>(winapi::CreateChild(container, SurfaceClass(&Surface::Proc), L"", 0)),
              std::move(name)),
      surface_(new Surface) {
  surface_->box = this;
  // The box owns surface_ and deletes it in the destructor; the property is how the static Proc
  // finds it.
  SetPropW(impl().hwnd, L"QorvaneSurface", surface_);
}

PictureBox::~PictureBox() {
  // The property is removed only while the window still exists.
  if (Alive()) RemovePropW(impl().hwnd, L"QorvaneSurface");
  delete surface_;
}

void PictureBox::SetMouseIcon(std::u16string_view resource) {
  // resources/qorvane.rc: cursor 2 is the splitter's (splitter.png).
  if (resource != u"splitter.png") throw errors::Raise(errors::kResourceNotFound);
  // Cursor resource 2 from the program's own module is the only one accepted.
  const HCURSOR cursor = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(2));
  if (cursor == nullptr) throw errors::Raise(errors::kResourceNotFound);
  surface_->cursor = cursor;
}

void PictureBox::SetDrawWidth(int pixels) {
  if (pixels < 1) throw errors::Raise(errors::kInvalidPropertyValue);
  surface_->drawWidth = pixels;
}

int PictureBox::DrawWidth() const { return surface_->drawWidth; }

void PictureBox::Line(float x1, float y1, float x2, float y2) {
  surface_->lines.push_back({x1, y1, x2, y2, surface_->drawWidth});
  // FALSE: lines are only added, so no background erase is needed.
  InvalidateRect(impl().hwnd, nullptr, FALSE);
}

void PictureBox::Cls() {
  surface_->lines.clear();
  // TRUE: the background is erased so that the cleared lines disappear.
  InvalidateRect(impl().hwnd, nullptr, TRUE);
}

int PictureBox::LineCount() const { return static_cast<int>(surface_->lines.size()); }

}  // namespace qorvane::platform
