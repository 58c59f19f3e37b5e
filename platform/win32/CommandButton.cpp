/*
 * Creates a push button as a child window of the container and turns its click notifications into
 * calls of its Click handler.
 */
#include "platform/CommandButton.h"

#include "platform/win32/Win32Control.h"

namespace qorvane::platform {

using winapi::CreateChild;
using winapi::ToWide;

CommandButton::CommandButton(Container& container, std::u16string name, std::u16string_view caption)
    : Control(container,
              std::make_unique<Impl>(CreateChild(container, L"BUTTON", ToWide(caption).c_str(),
                                                 WS_TABSTOP | BS_PUSHBUTTON)),
              std::move(name)) {
  // Gets the notification code of each WM_COMMAND routed to this button; other codes are ignored,
  // and so is a click while Click is empty.
  impl().command = [this](UINT code) {
    if (code == BN_CLICKED && Click) Click();
  };
}

}  // namespace qorvane::platform
