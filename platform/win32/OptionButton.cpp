#include "platform/OptionButton.h"

#include "platform/win32/Win32Control.h"

namespace qorvane::platform {

using winapi::CreateChild;
using winapi::ToWide;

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

}  // namespace qorvane::platform
