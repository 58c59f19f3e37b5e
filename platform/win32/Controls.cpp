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
// receives their notifications; a group box on it draws the caption and
// border.
Frame::Frame(Container& container, std::u16string name, std::u16string_view caption, Border border)
    : Control(container,
              std::make_unique<Impl>(CreateChild(container, win32::FrameAreaClass(), L"", WS_CLIPSIBLINGS,
                                                 WS_EX_CONTROLPARENT)),
              std::move(name)),
      area_(std::make_unique<Area>()) {
  area_->hwnd = impl().hwnd;
  if (border == Border::Captioned) {
    const HWND box = CreateWindowExW(0, L"BUTTON", ToWide(caption).c_str(), WS_CHILD | WS_VISIBLE | BS_GROUPBOX,
                                     0, 0, 0, 0, impl().hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    // The surface keeps it at its own size (win32::FrameAreaClass).
    SetPropW(impl().hwnd, L"QorvaneGroupBox", box);
    SendMessageW(box, WM_SETFONT, SendMessageW(impl().hwnd, WM_GETFONT, 0, 0), FALSE);
  }
}

Frame::~Frame() = default;

Container::Area& Frame::ClientArea() const { return *area_; }

TextBox::TextBox(Container& container, std::u16string name, Style style)
    : Control(container,
              std::make_unique<Impl>(CreateChild(
                  container, L"EDIT", L"",
                  WS_TABSTOP | (style.multiLine ? ES_MULTILINE | ES_AUTOVSCROLL : ES_AUTOHSCROLL) |
                      (style.verticalScrollBar ? WS_VSCROLL : 0) | (style.readOnly ? ES_READONLY : 0),
                  WS_EX_CLIENTEDGE)),
              std::move(name)),
      style_(style) {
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
  SetWindowTextW(impl().hwnd, ToWide(text).c_str());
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
DWORD OptionStyle(Container& container) {
  const bool first = !container.ClientArea().hasOptionButton;
  container.ClientArea().hasOptionButton = true;
  return BS_AUTORADIOBUTTON | (first ? WS_GROUP | WS_TABSTOP : 0);
}
}  // namespace

OptionButton::OptionButton(Container& container, std::u16string name, std::u16string_view caption)
    : Control(container,
              std::make_unique<Impl>(CreateChild(container, L"BUTTON", ToWide(caption).c_str(),
                                                 OptionStyle(container))),
              std::move(name)) {}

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
  const LRESULT added = SendMessageW(impl().hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(text).c_str()));
  if (added == LB_ERR || added == LB_ERRSPACE) throw errors::Raise(errors::kOutOfMemory);
}

void ListBox::RemoveItem(int index) {
  if (index < 0 || index >= ListCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  SendMessageW(impl().hwnd, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void ListBox::Clear() { SendMessageW(impl().hwnd, LB_RESETCONTENT, 0, 0); }

int ListBox::ListCount() const { return static_cast<int>(SendMessageW(impl().hwnd, LB_GETCOUNT, 0, 0)); }

std::u16string ListBox::List(int index) const {
  if (index < 0 || index >= ListCount()) throw errors::Raise(errors::kInvalidPropertyArrayIndex);
  const auto length = SendMessageW(impl().hwnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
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
