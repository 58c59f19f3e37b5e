/*
 * A status bar that the code places itself rather than the bar (CCS_NOPARENTALIGN, CCS_NORESIZE).
 * GeometryChanged docks it at the bottom of its container's client area at full width, then lays
 * out the panels from right to left. It runs on each resize of that area and on each added panel.
 * Panel texts and minimum widths are kept in Panels so the layout can be redone and PanelText can
 * answer without asking the control.
 */
#include "platform/StatusBar.h"

#include <string>
#include <vector>

#include "platform/win32/Win32Control.h"
#include "runtime/RuntimeError.h"
// After <windows.h>, which it needs.
#include <commctrl.h>

namespace qorvane::platform {

using winapi::ToWide;

namespace {

// The width a panel needs for its text in the bar's font, its borders
// included; 0 where it cannot be measured.
int TextPixels(HWND bar, const std::u16string& text) {
  // An empty text needs no width, so the panel's minimum decides.
  if (text.empty()) return 0;
  const HDC dc = GetDC(bar);
  if (dc == nullptr) return 0;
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
  // For example, a 60-pixel text with borders {0, 2, 2} and an SM_CXEDGE of 2 gives 60 + 2 * (0 +
  // 2 + 4) = 72.
  return extent.cx + 2 * (borders[0] + borders[2] + 2 * GetSystemMetrics(SM_CXEDGE));
}

}  // namespace

class StatusBar::Panels {
 public:
  struct Panel {
    std::u16string text;
    int minWidthTwips;
  };
  std::vector<Panel> panels;
  HWND parent = nullptr;
  // Set while GeometryChanged moves the bar, so that a resize callback raised by that move does
  // not re-enter the layout.
  bool aligning = false;
};

StatusBar::StatusBar(Container& container, std::u16string name, int heightTwips)
    : Control(container,
              std::make_unique<Impl>(winapi::CreateChild(container, STATUSCLASSNAMEW, L"",
                                                        CCS_NOPARENTALIGN | CCS_NORESIZE | SBARS_TOOLTIPS)),
              std::move(name)),
      panels_(std::make_unique<Panels>()) {
  panels_->parent = container.ClientArea().hwnd;
  // The callback captures this, so it calls GeometryChanged on the bar each time the client area
  // is resized.
  container.ClientArea().resized.push_back([this] { GeometryChanged(); });
  SetHeight(heightTwips);
}

StatusBar::~StatusBar() = default;

void StatusBar::GeometryChanged() {
  // Returns early on a re-entrant call from its own Move, or once the window is gone.
  if (!panels_ || panels_->aligning || !Alive()) return;
  panels_->aligning = true;
  RECT client{};
  GetClientRect(panels_->parent, &client);
  const int dpi = winapi::ScreenDpi();
  const int height = Height();
  try {
    // The top is the client height in twips less the bar's height, which docks the bar at the
    // bottom of the area.
    Move(0, static_cast<int>(winapi::ScreenToTwips(client.bottom, dpi)) - height,
         static_cast<int>(winapi::ScreenToTwips(client.right, dpi)), height);
  } catch (...) {
  }
  panels_->aligning = false;
  // The first panel takes the spare width; the others keep their width, or
  // grow to their text where that is wider: a text in another language, or
  // in a larger font, is not cut off.
  std::vector<int> edges(panels_->panels.size());
  int right = winapi::TwipsToScreen(Width(), dpi);
  // Walks from the last panel to the first. Each edge is a panel's right end, and the last one is
  // -1, which runs it to the bar's end. For a 400-pixel bar whose second panel needs 100, edges
  // become {300, -1}, so the first panel spans 0 to 300.
  for (std::size_t i = edges.size(); i-- > 0;) {
    edges[i] = i + 1 == edges.size() ? -1 : right;
    right -= std::max(winapi::TwipsToScreen(panels_->panels[i].minWidthTwips, dpi),
                      TextPixels(impl().hwnd, panels_->panels[i].text));
  }
  if (!edges.empty()) {
    SendMessageW(impl().hwnd, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (std::size_t i = 0; i < edges.size(); ++i) {
      // The temporary from ToWide lives until the end of the full expression, so its pointer stays
      // valid for the call.
      SendMessageW(impl().hwnd, SB_SETTEXTW, i, reinterpret_cast<LPARAM>(ToWide(panels_->panels[i].text).c_str()));
    }
  }
}

void StatusBar::AddPanel(std::u16string_view text, int minWidthTwips, std::u16string_view toolTip) {
  if (minWidthTwips < 0) throw errors::Raise(errors::kInvalidPropertyValue);
  panels_->panels.push_back({std::u16string(text), minWidthTwips});
  // The layout runs first so that the new part exists before its tip is set.
  GeometryChanged();
  if (!toolTip.empty()) {
    SendMessageW(impl().hwnd, SB_SETTIPTEXTW, panels_->panels.size() - 1,
                 reinterpret_cast<LPARAM>(ToWide(toolTip).c_str()));
  }
}

int StatusBar::PanelCount() const { return static_cast<int>(panels_->panels.size()); }

std::u16string StatusBar::PanelText(int panel) const {
  if (panel < 0 || panel >= PanelCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  return panels_->panels[static_cast<std::size_t>(panel)].text;
}

void StatusBar::SetPanelText(int panel, std::u16string_view text) {
  if (panel < 0 || panel >= PanelCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  panels_->panels[static_cast<std::size_t>(panel)].text = text;
  // Widths stay as last laid out until the next GeometryChanged; only the shown text changes here.
  SendMessageW(impl().hwnd, SB_SETTEXTW, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(ToWide(text).c_str()));
}

}  // namespace qorvane::platform
