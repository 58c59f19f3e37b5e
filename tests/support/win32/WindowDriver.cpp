// The window driver on Win32: window messages to the real controls of the
// open Form1, found by their names.
#include <stdexcept>
#include <string>

#include "support/WindowDriver.h"
#include "platform/win32/Win32Control.h"
#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32Services.h"
// After <windows.h>, which it needs.
#include <commctrl.h>

namespace qorvane::testing {
namespace {

// The name sought, in UTF-16 as controls store theirs, and the first window that carries it; found
// stays null while no control has matched.
struct Search {
  std::u16string name;
  HWND found = nullptr;
};

// EnumChildWindows callback: a window with no control property is not a control and is passed
// over. Returning FALSE stops the walk at the first match, so of two controls with one name the
// first in enumeration order wins. Children of children are visited too, so controls inside frames
// are found.
BOOL CALLBACK MatchChild(HWND hwnd, LPARAM into) {
  auto& search = *reinterpret_cast<Search*>(into);
  const auto* impl = static_cast<platform::Control::Impl*>(GetPropW(hwnd, platform::winapi::kControlProperty));
  if (impl != nullptr && impl->name == search.name) {
    search.found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// Whether the top-level window is a form of this process.
bool IsOwnForm(HWND hwnd) {
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  wchar_t windowClass[32] = {};
  GetClassNameW(hwnd, windowClass, 32);
  // Both tests must hold: forms of another process and windows of this process with another class
  // are ignored. A class name longer than the 31 characters the buffer holds is cut and cannot
  // match.
  return process == GetCurrentProcessId() && std::wstring(windowClass) == L"QorvaneForm";
}

BOOL CALLBACK MatchForm(HWND hwnd, LPARAM into) {
  if (!IsOwnForm(hwnd)) return TRUE;
  EnumChildWindows(hwnd, MatchChild, into);
  // Keeps the top-level walk going only while nothing has been found, so the search ends inside
  // the first form that holds the name.
  return reinterpret_cast<Search*>(into)->found == nullptr;
}

// EnumWindows callback that stores the first own form it reports and stops the walk.
BOOL CALLBACK FirstForm(HWND hwnd, LPARAM into) {
  if (!IsOwnForm(hwnd)) return TRUE;
  *reinterpret_cast<HWND*>(into) = hwnd;
  return FALSE;
}

// Every action on "Form1" goes through here and throws logic_error when no form of this process is
// open.
HWND TheForm() {
  HWND form = nullptr;
  EnumWindows(FirstForm, reinterpret_cast<LPARAM>(&form));
  if (form == nullptr) throw std::logic_error("no Form1");
  return form;
}

// The control's name, or nothing for a window that is no control.
const std::u16string* NameOf(HWND hwnd) {
  const auto* impl = static_cast<platform::Control::Impl*>(GetPropW(hwnd, platform::winapi::kControlProperty));
  return impl != nullptr ? &impl->name : nullptr;
}

// The left button pressed at a point of the window and let go: down is
// WM_LBUTTONDOWN, or WM_LBUTTONDBLCLK for the second press of a double-click.
void SendClick(HWND window, LPARAM at, UINT down = WM_LBUTTONDOWN) {
  // SendMessageW returns only after the handler has run, so the down is fully handled before the
  // up arrives.
  SendMessageW(window, down, MK_LBUTTON, at);
  SendMessageW(window, WM_LBUTTONUP, 0, at);
}

// "Form1" means the form itself and is never searched among its children. Other names are widened
// one byte per code unit, so only ASCII names compare as intended.
HWND Find(std::string_view name) {
  if (name == "Form1") return TheForm();
  Search search{std::u16string(name.begin(), name.end())};
  EnumWindows(MatchForm, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) throw std::logic_error("no control " + std::string(name) + " in Form1");
  return search.found;
}

// Returns the row's centre in the view's client coordinates, packed as mouse messages carry it.
// The row is scrolled into view first, so that a click at the point lands on it. A class other
// than ListBox, compared without case, is taken for a list view. Example: an item rectangle of
// (0,32)-(200,48) gives the point (100,40).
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
  // LVM_GETITEMRECT reads the part wanted from left on input; LVIR_LABEL puts the point on the
  // item's text.
  item.left = LVIR_LABEL;
  SendMessageW(view, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
}

std::u16string WindowText(HWND hwnd) {
  // One extra unit for the terminator. GetWindowTextW returns the count copied without it, so the
  // resize drops the NUL.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return platform::winapi::FromWide(text);
}

class Win32WindowDriver final : public WindowDriver {
 public:
  // Dispatches every queued message of this thread without waiting, including messages posted
  // while the loop runs. Each action ends here so that posted work is done before the test looks.
  void Settle() override {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  void Click(std::string_view control) override {
    // BM_CLICK makes the button act as if pressed.
    SendMessageW(Find(control), BM_CLICK, 0, 0);
    Settle();
  }
  void Type(std::string_view control, std::u16string_view text) override {
    const HWND box = Find(control);
    // Each UTF-16 unit becomes one WM_CHAR with a repeat count of 1, so a surrogate pair goes as
    // two messages through the edit's own key handling.
    for (char16_t unit : text) SendMessageW(box, WM_CHAR, unit, 1);
    Settle();
  }
  void EraseAll(std::string_view control) override {
    const HWND box = Find(control);
    // Selects the whole text and then deletes the selection with a backspace character, as a user
    // would.
    SendMessageW(box, EM_SETSEL, 0, -1);
    SendMessageW(box, WM_CHAR, VK_BACK, 1);
    Settle();
  }
  void Replace(std::string_view control, std::u16string_view text) override {
    const HWND box = Find(control);
    const std::wstring wide(text.begin(), text.end());
    SendMessageW(box, EM_SETSEL, 0, -1);
    // TRUE makes the replacement undoable.
    SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
    Settle();
  }
  void ClickItem(std::string_view list, int row) override {
    const HWND view = Find(list);
    const LPARAM at = RowCentre(view, row);
    SendClick(view, at);
    Settle();
  }
  void RightClickItem(std::string_view list, int row) override {
    const HWND view = Find(list);
    const LPARAM at = RowCentre(view, row);
    // The list view waits in the button-down for the button to come up.
    PostMessageW(view, WM_RBUTTONUP, 0, at);
    // This send returns only after the list view has taken the posted button-up from the queue.
    SendMessageW(view, WM_RBUTTONDOWN, MK_RBUTTON, at);
    Settle();
  }
  void PressKey(std::string_view control, Key key) override {
    const HWND target = Find(control);
    // Focus comes first, so the control takes the keys as the focused window.
    SetFocus(target);
    WPARAM code = VK_RETURN;
    // Repeat count 1. On the key-up, bit 30 marks the key as previously down and bit 31 as being
    // released.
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
    SendClick(view, at);
    // Down, up, double-click down, up: the order Windows delivers for a real double click.
    SendClick(view, at, WM_LBUTTONDBLCLK);
    Settle();
  }
  std::u16string Text(std::string_view control) const override {
    const HWND box = Find(control);
    wchar_t windowClass[16] = {};
    GetClassNameW(box, windowClass, 16);
    if (lstrcmpiW(windowClass, L"Edit") != 0) throw std::logic_error("control " + std::string(control) + " is no text box");
    return WindowText(box);
  }
  // A list box's current item is its selection, and a list view's is its focused item; none means
  // false. Any overlap with the client area counts as visible, so a half-shown row is visible.
  bool CurrentItemVisible(std::string_view list) const override {
    const HWND view = Find(list);
    RECT item{}, client{}, both{};
    wchar_t windowClass[16] = {};
    GetClassNameW(view, windowClass, 16);
    if (lstrcmpiW(windowClass, L"ListBox") == 0) {
      const auto current = SendMessageW(view, LB_GETCURSEL, 0, 0);
      if (current == LB_ERR) return false;
      SendMessageW(view, LB_GETITEMRECT, static_cast<WPARAM>(current), reinterpret_cast<LPARAM>(&item));
    } else {
      const int current = ListView_GetNextItem(view, -1, LVNI_FOCUSED);
      if (current < 0) return false;
      item.left = LVIR_BOUNDS;
      SendMessageW(view, LVM_GETITEMRECT, static_cast<WPARAM>(current), reinterpret_cast<LPARAM>(&item));
    }
    GetClientRect(view, &client);
    return IntersectRect(&both, &item, &client) != 0;
  }

  bool TextEndsAtNul() const override { return true; }

  double TwipsPerPixel() const override { return platform::winapi::TwipsPerPixel(platform::winapi::ScreenDpi()); }

  PixelRect Geometry(std::string_view control) const override {
    const HWND hwnd = Find(control);
    RECT r{};
    // The form gives its client size at (0,0). A control's screen rectangle is mapped, both
    // corners, into its parent's client coordinates, so its position is relative to its container.
    if (control == "Form1") {
      GetClientRect(hwnd, &r);
    } else {
      GetWindowRect(hwnd, &r);
      MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    }
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
  }

  std::string ContainerOf(std::string_view control) const override {
    // A parent that is the form is "Form1"; any other parent must itself be a named control, or
    // this throws.
    const HWND parent = GetParent(Find(control));
    if (parent == nullptr) throw std::logic_error("the form is in no container");
    if (parent == TheForm()) return "Form1";
    const std::u16string* name = NameOf(parent);
    if (name == nullptr) throw std::logic_error(std::string(control) + " is in no control");
    return std::string(name->begin(), name->end());
  }

  std::u16string Caption(std::string_view control) const override {
    const HWND hwnd = Find(control);
    // A frame draws its caption itself, and a borderless one none.
    if (const auto* frame = static_cast<const platform::Container::Area*>(GetPropW(hwnd, platform::winapi::kFrameProperty));
        frame != nullptr) {
      // The frame property is checked before the class, since a frame's caption is kept in its
      // Area and not as window text.
      return frame->captioned ? platform::winapi::FromWide(frame->caption) : std::u16string();
    }
    wchar_t windowClass[16] = {};
    GetClassNameW(hwnd, windowClass, 16);
    if (lstrcmpiW(windowClass, L"Button") != 0) throw std::logic_error("control " + std::string(control) + " has no caption");
    return WindowText(hwnd);
  }

  // The whole window, borders and title included, with its origin set to zero.
  PixelRect OuterSize() const override {
    RECT r{};
    GetWindowRect(TheForm(), &r);
    return {0, 0, r.right - r.left, r.bottom - r.top};
  }

  void ResizeForm(int width, int height) override {
    const HWND form = TheForm();
    // Width and height are client sizes; AdjustWindowRectEx grows them by the frame of the form's
    // current styles, with no menu. The flags keep position, z-order and activation.
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(form, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(form, GWL_EXSTYLE)));
    SetWindowPos(form, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Settle();
  }
  void Minimise() override {
    ShowWindow(TheForm(), SW_MINIMIZE);
    Settle();
  }
  void Restore() override {
    ShowWindow(TheForm(), SW_RESTORE);
    Settle();
  }

  // held_ gathers the buttons that are down, so every mouse message carries the button state. A
  // down's wParam includes the pressed button; an up's leaves out the released one.
  void MouseDown(std::string_view control, int x, int y, Button button) override {
    held_ |= Flag(button);
    SendMessageW(Find(control), button == Button::Left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, held_, At(x, y));
    Settle();
  }
  void MouseMove(std::string_view control, int x, int y) override {
    SendMessageW(Find(control), WM_MOUSEMOVE, held_, At(x, y));
    Settle();
  }
  void MouseUp(std::string_view control, int x, int y, Button button) override {
    held_ &= ~Flag(button);
    SendMessageW(Find(control), button == Button::Left ? WM_LBUTTONUP : WM_RBUTTONUP, held_, At(x, y));
    Settle();
  }

 private:
  static WPARAM Flag(Button button) { return button == Button::Left ? MK_LBUTTON : MK_RBUTTON; }
  // The point as mouse messages carry it: signed 16-bit coordinates.
  static LPARAM At(int x, int y) {
    // Example: x = -5 becomes the low word 0xFFFB, which a handler reading a signed coordinate
    // takes back as -5. Values beyond 16 bits wrap.
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
  }
  // Lives as long as the driver, so a button left down carries into the next MouseMove.
  WPARAM held_ = 0;
};

}  // namespace

std::unique_ptr<WindowDriver> MakeWindowDriver() { return std::make_unique<Win32WindowDriver>(); }

std::unique_ptr<runtime::Files> MakeDiskFiles(const std::string& driveRoot) {
  // Files without a fault plan, rooted at the given path widened one byte per unit.
  return std::make_unique<platform::winapi::Win32Files>(nullptr, std::wstring(driveRoot.begin(), driveRoot.end()));
}

namespace {

// The templates folder is the user's own (CSIDL_TEMPLATES).
class Win32SystemServices final : public SystemServices {
 public:
  // All four services share the fault plan; files are rooted at the "drive" folder under home.
  Win32SystemServices(platform::FaultPlan* faults, const std::filesystem::path& home)
      : files_(faults, (home / "drive").wstring()), shell_(faults), resources_(faults), clipboard_(faults) {}
  runtime::Files& Files() override { return files_; }
  runtime::Shell& Shell() override { return shell_; }
  runtime::Resources& Resources() override { return resources_; }
  runtime::Clipboard& Clipboard() override { return clipboard_; }
  std::filesystem::path NativePath(std::u16string_view path) const override { return files_.NativePath(path); }
  // Reads the system clipboard directly, not through clipboard_.
  std::u16string ClipboardText() const override { return platform::winapi::Win32Clipboard::Text(); }
  void SetClipboardText(std::u16string_view text) override {
    // Clears the clipboard before setting the text, through a fresh object rather than clipboard_.
    platform::winapi::Win32Clipboard other;
    other.Clear();
    other.SetText(text);
  }

 private:
  platform::winapi::Win32Files files_;
  platform::winapi::Win32Shell shell_;
  platform::winapi::Win32Resources resources_;
  platform::winapi::Win32Clipboard clipboard_;
};

}  // namespace

std::unique_ptr<SystemServices> MakeSystemServices(platform::FaultPlan* faults,
                                                   const std::filesystem::path& home) {
  // Each call builds a new set of services over the given home.
  return std::make_unique<Win32SystemServices>(faults, home);
}

}  // namespace qorvane::testing
