#include "platform/ListBox.h"

#include "platform/win32/Win32Control.h"
#include "runtime/RuntimeError.h"

namespace qorvane::platform {

using winapi::CreateChild;
using winapi::ToWide;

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
  // every entry otherwise (winapi::DrawWhenIdle).
  winapi::DrawWhenIdle(impl().hwnd);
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
  // each message to a control costs a trip through Wine's server.
  const auto length = index < 0 ? LB_ERR : SendMessageW(impl().hwnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) throw errors::Raise(errors::kInvalidPropertyArrayIndex);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(impl().hwnd, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return winapi::FromWide(text);
}

int ListBox::ListIndex() const { return static_cast<int>(SendMessageW(impl().hwnd, LB_GETCURSEL, 0, 0)); }

void ListBox::SetListIndex(int index) {
  if (index < -1 || index >= ListCount()) throw errors::Raise(errors::kInvalidPropertyValue);
  // LB_SETCURSEL also scrolls the entry into view.
  SendMessageW(impl().hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

}  // namespace qorvane::platform
