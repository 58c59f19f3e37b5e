#include "platform/TextBox.h"

#include "platform/win32/Win32Control.h"

namespace qorvane::platform {

using winapi::CreateChild;
using winapi::ToWide;

namespace {
// Every box shows the focus by more than its caret, which blinks and which
// an empty box shows at its very edge: an outline in the highlight colour
// inside its border while it has the focus. A read-only box of several
// lines also lets Tab and Enter go to the window: the edit control asks for
// every key, and Tab would never leave it.
::WNDPROC editProc = nullptr;
::LRESULT CALLBACK EditBox(::HWND hwnd, ::UINT msg, ::WPARAM wParam, ::LPARAM lParam) {
  const ::LRESULT result = CallWindowProcW(editProc, hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_GETDLGCODE: {
      const auto style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
      const DWORD readOnlyLines = ES_MULTILINE | ES_READONLY;
      if ((style & readOnlyLines) != readOnlyLines) return result;
      return result & ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(hwnd, nullptr, TRUE);
      break;
    case WM_PAINT:
      if (GetFocus() == hwnd) {
        RECT inside{};
        GetClientRect(hwnd, &inside);
        const HDC dc = GetDC(hwnd);
        FrameRect(dc, &inside, GetSysColorBrush(COLOR_HIGHLIGHT));
        ReleaseDC(hwnd, dc);
      }
      break;
    default:
      break;
  }
  return result;
}
}  // namespace

TextBox::TextBox(Container& container, std::u16string name, Style style)
    : Control(container,
              std::make_unique<Impl>(CreateChild(
                  container, L"EDIT", L"",
                  WS_TABSTOP | (style.multiLine ? ES_MULTILINE | ES_AUTOVSCROLL : ES_AUTOHSCROLL) |
                      (style.verticalScrollBar ? WS_VSCROLL : 0) | (style.readOnly ? ES_READONLY : 0),
                  WS_EX_CLIENTEDGE)),
              std::move(name)),
      style_(style) {
  winapi::Subclass(impl().hwnd, EditBox, editProc);
  impl().command = [this](UINT code) {
    if (code == EN_CHANGE && !impl().quiet && Change) Change();
  };
}

std::u16string TextBox::Text() const {
  const int length = GetWindowTextLengthW(impl().hwnd);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(impl().hwnd, text.data(), length + 1)));
  return winapi::FromWide(text);
}

void TextBox::SetText(std::u16string_view text) {
  // The same text again is no change: nothing to raise.
  if (Text() == text) return;
  // The edit control reports a change of its text by code for one line but
  // not for several: the box raises Change itself, once, either way.
  impl().quiet = true;
  const std::wstring wide = ToWide(text);
  // A box with a scroll bar redraws the bar at every step of the change
  // under Wine, so its drawing is held back (winapi::ChangeUndrawn); one
  // without is quick as it is.
  if (style_.verticalScrollBar) {
    winapi::ChangeUndrawn(impl().hwnd, [&] { SetWindowTextW(impl().hwnd, wide.c_str()); });
  } else {
    SetWindowTextW(impl().hwnd, wide.c_str());
  }
  impl().quiet = false;
  if (Change) Change();
}

}  // namespace qorvane::platform
