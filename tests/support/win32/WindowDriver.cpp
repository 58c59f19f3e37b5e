// The window driver on Win32: window messages to the real controls of the
// open Form1, found by their names.
#include <stdexcept>
#include <string>

#include "support/WindowDriver.h"
#include "platform/win32/Win32Control.h"
#include "platform/win32/Win32Files.h"
// After <windows.h>, which it needs.
#include <commctrl.h>

namespace qorvane::testing {
namespace {

struct Search {
  std::u16string name;
  HWND found = nullptr;
};

BOOL CALLBACK MatchChild(HWND hwnd, LPARAM into) {
  auto& search = *reinterpret_cast<Search*>(into);
  const auto* impl = static_cast<platform::Control::Impl*>(GetPropW(hwnd, platform::win32::kControlProperty));
  if (impl != nullptr && impl->name == search.name) {
    search.found = hwnd;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK MatchForm(HWND hwnd, LPARAM into) {
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  wchar_t windowClass[32] = {};
  GetClassNameW(hwnd, windowClass, 32);
  if (process != GetCurrentProcessId() || std::wstring(windowClass) != L"QorvaneForm") return TRUE;
  EnumChildWindows(hwnd, MatchChild, into);
  return reinterpret_cast<Search*>(into)->found == nullptr;
}

HWND Find(std::string_view name) {
  Search search{std::u16string(name.begin(), name.end())};
  EnumWindows(MatchForm, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) throw std::logic_error("no control " + std::string(name) + " in Form1");
  return search.found;
}

LPARAM RowCentre(HWND view, int row) {
  wchar_t windowClass[16] = {};
  GetClassNameW(view, windowClass, 16);
  if (lstrcmpiW(windowClass, L"ListBox") == 0) {
    const auto count = SendMessageW(view, LB_GETCOUNT, 0, 0);
    if (row < 0 || row >= count) throw std::logic_error("no row " + std::to_string(row));
    SendMessageW(view, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
    RECT item{};
    SendMessageW(view, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  }
  if (row < 0 || row >= ListView_GetItemCount(view)) throw std::logic_error("no row " + std::to_string(row));
  ListView_EnsureVisible(view, row, FALSE);
  RECT item{};
  item.left = LVIR_LABEL;
  SendMessageW(view, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
}

class Win32WindowDriver final : public WindowDriver {
 public:
  void Settle() override {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  void Click(std::string_view control) override {
    SendMessageW(Find(control), BM_CLICK, 0, 0);
    Settle();
  }
  void Type(std::string_view control, std::u16string_view text) override {
    const HWND box = Find(control);
    for (char16_t unit : text) SendMessageW(box, WM_CHAR, unit, 1);
    Settle();
  }
  void EraseAll(std::string_view control) override {
    const HWND box = Find(control);
    SendMessageW(box, EM_SETSEL, 0, -1);
    SendMessageW(box, WM_CHAR, VK_BACK, 1);
    Settle();
  }
  void Replace(std::string_view control, std::u16string_view text) override {
    const HWND box = Find(control);
    const std::wstring wide(text.begin(), text.end());
    SendMessageW(box, EM_SETSEL, 0, -1);
    SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
    Settle();
  }
  void ClickItem(std::string_view list, int row) override {
    const HWND view = Find(list);
    const LPARAM at = RowCentre(view, row);
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(view, WM_LBUTTONUP, 0, at);
    Settle();
  }
  void RightClickItem(std::string_view list, int row) override {
    const HWND view = Find(list);
    const LPARAM at = RowCentre(view, row);
    // The list view waits in the button-down for the button to come up.
    PostMessageW(view, WM_RBUTTONUP, 0, at);
    SendMessageW(view, WM_RBUTTONDOWN, MK_RBUTTON, at);
    Settle();
  }
  void PressKey(std::string_view control, Key key) override {
    const HWND target = Find(control);
    SetFocus(target);
    WPARAM code = VK_RETURN;
    LPARAM flags = 1;
    switch (key) {
      case Key::Return: break;
      case Key::KeypadEnter: flags |= 1 << 24; break;  // the extended key
      case Key::Delete: code = VK_DELETE; break;
      case Key::Down: code = VK_DOWN; break;
    }
    SendMessageW(target, WM_KEYDOWN, code, flags);
    SendMessageW(target, WM_KEYUP, code, flags | (1u << 30) | (1u << 31));
    Settle();
  }
  void DoubleClickItem(std::string_view list, int row) override {
    const HWND view = Find(list);
    const LPARAM at = RowCentre(view, row);
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(view, WM_LBUTTONUP, 0, at);
    SendMessageW(view, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(view, WM_LBUTTONUP, 0, at);
    Settle();
  }
  std::u16string Text(std::string_view control) const override {
    const HWND box = Find(control);
    wchar_t windowClass[16] = {};
    GetClassNameW(box, windowClass, 16);
    if (lstrcmpiW(windowClass, L"Edit") != 0) throw std::logic_error("control " + std::string(control) + " is no text box");
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
    return platform::win32::FromWide(text);
  }
  bool CurrentItemVisible(std::string_view list) const override {
    const HWND view = Find(list);
    const int current = ListView_GetNextItem(view, -1, LVNI_FOCUSED);
    if (current < 0) return false;
    RECT item{}, client{}, both{};
    item.left = LVIR_BOUNDS;
    SendMessageW(view, LVM_GETITEMRECT, static_cast<WPARAM>(current), reinterpret_cast<LPARAM>(&item));
    GetClientRect(view, &client);
    return IntersectRect(&both, &item, &client) != 0;
  }
};

}  // namespace

std::unique_ptr<WindowDriver> MakeWindowDriver() { return std::make_unique<Win32WindowDriver>(); }

std::unique_ptr<runtime::Files> MakeDiskFiles(const std::string& driveRoot) {
  return std::make_unique<platform::win32::Win32Files>(nullptr, std::wstring(driveRoot.begin(), driveRoot.end()));
}

}  // namespace qorvane::testing
