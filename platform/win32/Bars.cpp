// The status bar and the drawing surface (the splitter bar) of the Win32
// backend.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/PictureBox.h"
#include "platform/StatusBar.h"
#include "platform/win32/Win32Control.h"
#include "runtime/RuntimeError.h"
// After <windows.h>, which it needs.
#include <commctrl.h>

namespace qorvane::platform {

using win32::ToWide;

namespace {

// The width a panel needs for its text in the bar's font, its borders
// included; 0 where it cannot be measured.
int TextPixels(HWND bar, const std::u16string& text) {
  // An empty text needs no width; with 0 the panel's minimum decides.
  if (text.empty()) return 0;
  const HDC dc = GetDC(bar);
  if (dc == nullptr) return 0;
  // The bar's own font is selected into the screen's DC so the extent matches what the bar draws,
  // and the old font goes back before the DC is released.
  const HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(bar, WM_GETFONT, 0, 0)));
  const std::wstring wide = ToWide(text);
  SIZE extent{};
  const BOOL measured = GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
  SelectObject(dc, oldFont);
  ReleaseDC(bar, dc);
  if (!measured) return 0;
  // Horizontal border, vertical border, gap between panels.
  int borders[3] = {};
  SendMessageW(bar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
  // Both sides get the horizontal border, the gap and two edges: text of 60 px with borders {0, 2,
  // 2} and an edge of 2 gives 60 + 2 * (0 + 2 + 4) = 72.
  return extent.cx + 2 * (borders[0] + borders[2] + 2 * GetSystemMetrics(SM_CXEDGE));
}

}  // namespace

// The bar keeps its panels itself, so their widths can be worked out again on every resize: each
// panel's text and minimum width, the client window the bar docks to, and a guard.
class StatusBar::Panels {
 public:
  struct Panel {
    std::u16string text;
    int minWidthTwips;
  };
  std::vector<Panel> panels;
  HWND parent = nullptr;
  // Set while GeometryChanged moves the bar, so a call that arrives during that Move returns at
  // once.
  bool aligning = false;
};

// With CCS_NOPARENTALIGN and CCS_NORESIZE the bar neither docks nor sizes itself; GeometryChanged
// places it instead.
StatusBar::StatusBar(Container& container, std::u16string name, int heightTwips)
    : Control(container,
              std::make_unique<Impl>(win32::CreateChild(container, STATUSCLASSNAMEW, L"",
                                                        CCS_NOPARENTALIGN | CCS_NORESIZE | SBARS_TOOLTIPS)),
              std::move(name)),
      panels_(std::make_unique<Panels>()) {
  panels_->parent = container.ClientArea().hwnd;
  // Each resize of the client area docks the bar at its bottom again and lays out the panels anew.
  container.ClientArea().resized.push_back([this] { GeometryChanged(); });
  // Only the height is the bar's own; left, top and width follow the client area.
  SetHeight(heightTwips);
}

StatusBar::~StatusBar() = default;

void StatusBar::GeometryChanged() {
  // With no panels object, inside its own Move, or with the window gone, there is nothing to
  // align.
  if (!panels_ || panels_->aligning || !Alive()) return;
  panels_->aligning = true;
  RECT client{};
  GetClientRect(panels_->parent, &client);
  const int dpi = win32::ScreenDpi();
  const int height = Height();
  // A failed move is ignored, and the panels are still laid out across the width the bar has.
  try {
    // Docks the bar at the bottom at full width: with a client area of 800 by 600 pixels at 96 dpi
    // (15 twips to the pixel), the top is 9000 twips less the height and the width is 12000 twips.
    Move(0, static_cast<int>(win32::ScreenToTwips(client.bottom, dpi)) - height,
         static_cast<int>(win32::ScreenToTwips(client.right, dpi)), height);
  } catch (...) {
  }
  panels_->aligning = false;
  // The first panel takes the spare width; the others keep their width, or
  // grow to their text where that is wider: a text in another language, or
  // in a larger font, is not cut off.
  std::vector<int> edges(panels_->panels.size());
  // Edges are right ends in pixels, filled from the last panel back: in a bar of 400 px, three
  // panels where the last two need 80 and 100 give {220, 320, -1}, so panel 0 takes 220 px and the
  // last runs to the end.
  int right = win32::TwipsToScreen(Width(), dpi);
  for (std::size_t i = edges.size(); i-- > 0;) {
    edges[i] = i + 1 == edges.size() ? -1 : right;
    right -= std::max(win32::TwipsToScreen(panels_->panels[i].minWidthTwips, dpi),
                      TextPixels(impl().hwnd, panels_->panels[i].text));
  }
  // With no panels, SB_SETPARTS is not sent and the bar keeps the control's own single part.
  if (!edges.empty()) {
    SendMessageW(impl().hwnd, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (std::size_t i = 0; i < edges.size(); ++i) {
      // The wide string lives until the end of the statement, so the pointer holds for the whole
      // SendMessageW.
      SendMessageW(impl().hwnd, SB_SETTEXTW, i, reinterpret_cast<LPARAM>(ToWide(panels_->panels[i].text).c_str()));
    }
  }
}

void StatusBar::AddPanel(std::u16string_view text, int minWidthTwips, std::u16string_view toolTip) {
  // Checked before the panel is stored, so a bad width leaves the panels as they were.
  if (minWidthTwips < 0) throw errors::Raise(errors::kInvalidPropertyValue);
  panels_->panels.push_back({std::u16string(text), minWidthTwips});
  // Adding a panel lays out every panel again; the new one, being last, runs to the bar's right
  // end.
  GeometryChanged();
  if (!toolTip.empty()) {
    // SBARS_TOOLTIPS, set at creation, lets the bar show this tip for the new panel's index.
    SendMessageW(impl().hwnd, SB_SETTIPTEXTW, panels_->panels.size() - 1,
                 reinterpret_cast<LPARAM>(ToWide(toolTip).c_str()));
  }
}

int StatusBar::PanelCount() const { return static_cast<int>(panels_->panels.size()); }

std::u16string StatusBar::PanelText(int panel) const {
  // Panels count from 0; an index outside them raises an invalid procedure call rather than
  // reading past the vector.
  if (panel < 0 || panel >= PanelCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  return panels_->panels[static_cast<std::size_t>(panel)].text;
}

void StatusBar::SetPanelText(int panel, std::u16string_view text) {
  if (panel < 0 || panel >= PanelCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  panels_->panels[static_cast<std::size_t>(panel)].text = text;
  // Only this part's text is sent, and no widths are worked out again, so a longer text widens its
  // panel only at the next GeometryChanged.
  SendMessageW(impl().hwnd, SB_SETTEXTW, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(ToWide(text).c_str()));
}

// The surface: the lines drawn since the last Cls, in twips; the cursor;
// the mouse, captured from a press until its release.
class PictureBox::Surface {
 public:
  // One line from Line, in twips, with the pen width in pixels that held when it was drawn, so a
  // later SetDrawWidth leaves it unchanged.
  struct Segment {
    float x1, y1, x2, y2;
    int width;
  };
  // The PictureBox this surface serves; Mouse uses its window and its handlers.
  PictureBox* box = nullptr;
  std::vector<Segment> lines;
  int drawWidth = 1;
  // Null until SetMouseIcon; while it is null the class's arrow shows.
  HCURSOR cursor = nullptr;

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Paint(HWND hwnd) const;
  void Mouse(UINT msg, WPARAM wParam, LPARAM lParam);
};

namespace {
// The class is registered once, on the first call, with that call's procedure; later calls return
// the same name whatever proc they pass.
const wchar_t* SurfaceClass(WNDPROC proc) {
  static const wchar_t* name = [proc] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // COLOR_BTNFACE + 1 is how Win32 names a system colour as a class brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"QorvaneSurface";
    RegisterClassExW(&windowClass);
    return L"QorvaneSurface";
  }();
  return name;
}

// Maps the mouse keys held in wParam to the toolkit's button flags, in any combination.
int Buttons(WPARAM keys) {
  return ((keys & MK_LBUTTON) ? vbLeftButton : 0) | ((keys & MK_RBUTTON) ? vbRightButton : 0) |
         ((keys & MK_MBUTTON) ? vbMiddleButton : 0);
}
// Shift gives 1 and Control 2; Alt is not among these mouse keys, so it is never set.
int Shift(WPARAM keys) { return ((keys & MK_SHIFT) ? 1 : 0) | ((keys & MK_CONTROL) ? 2 : 0); }
}  // namespace

LRESULT CALLBACK PictureBox::Surface::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The constructor sets this property after the window exists; a message that comes before that,
  // or after the destructor removes it, goes to DefWindowProcW.
  auto* surface = reinterpret_cast<Surface*>(GetPropW(hwnd, L"QorvaneSurface"));
  if (surface != nullptr) {
    switch (msg) {
      case WM_PAINT:
        surface->Paint(hwnd);
        return 0;
      case WM_SETCURSOR:
        // Only over the client area and only with a cursor set; otherwise default handling shows
        // the class's arrow or the border's sizing cursors.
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

// Every stored line is drawn again on each WM_PAINT, from twips to pixels at the current dpi; a
// pen is made and deleted for each line, so each keeps its own width.
void PictureBox::Surface::Paint(HWND hwnd) const {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(hwnd, &paint);
  const int dpi = win32::ScreenDpi();
  for (const Segment& line : lines) {
    const HPEN pen = CreatePen(PS_SOLID, line.width, RGB(0, 0, 0));
    const HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, win32::TwipsToScreen(line.x1, dpi), win32::TwipsToScreen(line.y1, dpi), nullptr);
    LineTo(dc, win32::TwipsToScreen(line.x2, dpi), win32::TwipsToScreen(line.y2, dpi));
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  EndPaint(hwnd, &paint);
}

void PictureBox::Surface::Mouse(UINT msg, WPARAM wParam, LPARAM lParam) {
  const int dpi = win32::ScreenDpi();
  // Client pixels are signed 16-bit values, read through short so that a captured mouse left of or
  // above the window stays negative.
  const auto x = static_cast<float>(win32::ScreenToTwips(static_cast<short>(LOWORD(lParam)), dpi));
  const auto y = static_cast<float>(win32::ScreenToTwips(static_cast<short>(HIWORD(lParam)), dpi));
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
    // Each handler is optional and is skipped when unset.
    if (box->MouseDown) box->MouseDown(button, Shift(wParam), x, y);
  } else if (msg == WM_MOUSEMOVE) {
    if (box->MouseMove) box->MouseMove(Buttons(wParam), Shift(wParam), x, y);
  } else {
    // Capture ends only when no button is still held, so releasing one of two pressed buttons
    // keeps the drag going.
    if (Buttons(wParam) == 0 && GetCapture() == hwnd) ReleaseCapture();
    if (box->MouseUp) box->MouseUp(button, Shift(wParam), x, y);
  }
}

// The window is made with the surface class, and the Surface is tied to it as a property straight
// after, so Proc finds it from then on.
PictureBox::PictureBox(Container& container, std::u16string name)
    : Control(container, std::make_unique<Impl>(win32::CreateChild(container, SurfaceClass(&Surface::Proc), L"", 0)),
              std::move(name)),
      surface_(new Surface) {
  surface_->box = this;
  SetPropW(impl().hwnd, L"QorvaneSurface", surface_);
}

// The property is removed only while the window exists; the Surface is deleted either way.
PictureBox::~PictureBox() {
  if (Alive()) RemovePropW(impl().hwnd, L"QorvaneSurface");
  delete surface_;
}

void PictureBox::SetMouseIcon(std::u16string_view resource) {
  // resources/qorvane.rc: cursor 2 is the splitter's (splitter.png).
  if (resource != u"splitter.png") throw errors::Raise(errors::kResourceNotFound);
  const HCURSOR cursor = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(2));
  // A missing cursor raises the same error as an unknown name and keeps the cursor already set.
  if (cursor == nullptr) throw errors::Raise(errors::kResourceNotFound);
  surface_->cursor = cursor;
}

void PictureBox::SetDrawWidth(int pixels) {
  // A width below 1 pixel is refused; a new width applies only to lines drawn after it.
  if (pixels < 1) throw errors::Raise(errors::kInvalidPropertyValue);
  surface_->drawWidth = pixels;
}

int PictureBox::DrawWidth() const { return surface_->drawWidth; }

void PictureBox::Line(float x1, float y1, float x2, float y2) {
  surface_->lines.push_back({x1, y1, x2, y2, surface_->drawWidth});
  // FALSE keeps the background, as a line is only being added; Paint still draws every stored line
  // again.
  InvalidateRect(impl().hwnd, nullptr, FALSE);
}

void PictureBox::Cls() {
  surface_->lines.clear();
  // TRUE erases the background so that the removed lines vanish, since Paint now has nothing to
  // draw.
  InvalidateRect(impl().hwnd, nullptr, TRUE);
}

// The lines drawn since the last Cls.
int PictureBox::LineCount() const { return static_cast<int>(surface_->lines.size()); }

}  // namespace qorvane::platform
