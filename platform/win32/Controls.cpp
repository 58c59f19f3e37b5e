// The simple controls of the Win32 backend: frames, text boxes, buttons,
// option buttons and the pick list.
#include "platform/CommandButton.h"
#include "platform/Frame.h"
#include "platform/ListBox.h"
#include "platform/OptionButton.h"
#include "platform/TextBox.h"
#include "platform/win32/Win32Control.h"
#include "runtime/RuntimeError.h"
// After <windows.h>, which it needs.
#include <commctrl.h>

namespace qorvane::platform {

using win32::CreateChild;
using win32::ToWide;

// A frame is a surface of its own that holds the controls placed on it and
// receives their notifications, and draws its caption and border itself: a
// group box beneath the controls would draw over them (a button draws with
// its parent's clipping) and leave its old edges behind when it grows.
Frame::Frame(Container& container, std::u16string name, std::u16string_view caption, Border border)
    : Control(container,
              std::make_unique<Impl>(CreateChild(container, win32::FrameAreaClass(), L"", WS_CLIPCHILDREN,
                                                 WS_EX_CONTROLPARENT)),
              std::move(name)),
      area_(std::make_unique<Area>()) {
  area_->hwnd = impl().hwnd;
  area_->captioned = border == Border::Captioned;
  area_->caption = ToWide(caption);
  win32::SetFrameArea(impl().hwnd, area_.get());
}

Frame::~Frame() {
  if (Alive()) win32::SetFrameArea(impl().hwnd, nullptr);
}

Container::Area& Frame::ClientArea() const { return *area_; }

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
  win32::Subclass(impl().hwnd, EditBox, editProc);
  impl().command = [this](UINT code) {
    if (code == EN_CHANGE && !impl().quiet && Change) Change();
  };
}

std::u16string TextBox::Text() const {
  const int length = GetWindowTextLengthW(impl().hwnd);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(impl().hwnd, text.data(), length + 1)));
  return win32::FromWide(text);
}

void TextBox::SetText(std::u16string_view text) {
  // The edit control reports a change of its text by code for one line but
  // not for several: the box raises Change itself, once, either way.
  impl().quiet = true;
  const std::wstring wide = ToWide(text);
  // A box with a scroll bar takes 36 ms for it under Wine drawn as it goes,
  // 0.8 ms held back (win32::ChangeUndrawn); one without takes 0.3 ms.
  if (style_.verticalScrollBar) {
    win32::ChangeUndrawn(impl().hwnd, [&] { SetWindowTextW(impl().hwnd, wide.c_str()); });
  } else {
    SetWindowTextW(impl().hwnd, wide.c_str());
  }
  impl().quiet = false;
  if (Change) Change();
}

CommandButton::CommandButton(Container& container, std::u16string name, std::u16string_view caption)
    : Control(container,
              std::make_unique<Impl>(CreateChild(container, L"BUTTON", ToWide(caption).c_str(),
                                                 WS_TABSTOP | BS_PUSHBUTTON)),
              std::move(name)) {
  impl().command = [this](UINT code) {
    if (code == BN_CLICKED && Click) Click();
  };
}

namespace {
// The first option button of a container begins its group. The group is
// one stop of Tab, at the selected button (Form::SetTabOrder).
DWORD OptionStyle(Container& container) {
  const bool first = !container.ClientArea().hasOptionButton;
  container.ClientArea().hasOptionButton = true;
  return BS_AUTORADIOBUTTON | (first ? WS_GROUP | WS_TABSTOP : 0);
}

// Tab enters an option group at its selected button: that one alone of the
// container's option buttons is a tab stop.
void TabStopAt(::HWND selected) {
  const HWND parent = GetParent(selected);
  for (HWND sibling = GetWindow(parent, GW_CHILD); sibling != nullptr; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    const LONG style = GetWindowLongW(sibling, GWL_STYLE);
    if ((style & BS_TYPEMASK) != BS_AUTORADIOBUTTON) continue;
    SetWindowLongW(sibling, GWL_STYLE, sibling == selected ? style | WS_TABSTOP : style & ~WS_TABSTOP);
  }
}
}  // namespace

OptionButton::OptionButton(Container& container, std::u16string name, std::u16string_view caption)
    : Control(container,
              std::make_unique<Impl>(CreateChild(container, L"BUTTON", ToWide(caption).c_str(),
                                                 OptionStyle(container))),
              std::move(name)) {
  impl().command = [this](UINT code) {
    if (code == BN_CLICKED && Value()) TabStopAt(impl().hwnd);
  };
}

bool OptionButton::Value() const { return SendMessageW(impl().hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void OptionButton::SetValue(bool selected) {
  if (selected) {
    // The others of the group let go, as a click would make them.
    const HWND parent = GetParent(impl().hwnd);
    for (HWND sibling = GetWindow(parent, GW_CHILD); sibling != nullptr; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
      if (sibling != impl().hwnd && (GetWindowLongW(sibling, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
        SendMessageW(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
      }
    }
  }
  SendMessageW(impl().hwnd, BM_SETCHECK, selected ? BST_CHECKED : BST_UNCHECKED, 0);
  if (selected) TabStopAt(impl().hwnd);
}

class ListBox::Model {};

ListBox::ListBox(Container& container, std::u16string name)
    : Control(container,
              std::make_unique<Impl>(CreateChild(container, L"LISTBOX", L"",
                                                 WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                                                     LBS_WANTKEYBOARDINPUT,
                                                 WS_EX_CLIENTEDGE)),
              std::move(name)) {
  impl().key = [this](::UINT key) {
    if (!KeyDown) return;
    const int shift = (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
                      (GetKeyState(VK_MENU) < 0 ? 4 : 0);
    KeyDown(static_cast<int>(key), shift);
  };
}

ListBox::~ListBox() = default;

void ListBox::AddItem(std::u16string_view text) {
  const std::wstring wide = ToWide(text);
  // Drawn once the program is idle: the list box redraws its scroll bar at
  // every entry otherwise (win32::DrawWhenIdle).
  win32::DrawWhenIdle(impl().hwnd);
  const LRESULT added = SendMessageW(impl().hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  if (added == LB_ERR || added == LB_ERRSPACE) throw errors::Raise(errors::kOutOfMemory);
}

void ListBox::RemoveItem(int index) {
  if (index < 0 || index >= ListCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  SendMessageW(impl().hwnd, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void ListBox::Clear() { SendMessageW(impl().hwnd, LB_RESETCONTENT, 0, 0); }

int ListBox::ListCount() const { return static_cast<int>(SendMessageW(impl().hwnd, LB_GETCOUNT, 0, 0)); }

std::u16string ListBox::List(int index) const {
  // LB_GETTEXTLEN answers LB_ERR for an index out of range, which saves
  // asking LB_GETCOUNT first: the copy reads every entry through here, and
  // each message costs about 1 us under Wine (reading 32,767 entries: 77
  // against 61 ms, medians of 9 on a loaded machine).
  const auto length = index < 0 ? LB_ERR : SendMessageW(impl().hwnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) throw errors::Raise(errors::kInvalidPropertyArrayIndex);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(impl().hwnd, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return win32::FromWide(text);
}

int ListBox::ListIndex() const { return static_cast<int>(SendMessageW(impl().hwnd, LB_GETCURSEL, 0, 0)); }

void ListBox::SetListIndex(int index) {
  if (index < -1 || index >= ListCount()) throw errors::Raise(errors::kInvalidPropertyValue);
  // LB_SETCURSEL also scrolls the entry into view.
  SendMessageW(impl().hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

}  // namespace qorvane::platform
