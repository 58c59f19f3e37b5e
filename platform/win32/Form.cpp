// The form of the Win32 backend: a top-level window of its own class, and
// the hook layer of platform/Win32.h on real SetWindowLongPtrW and
// CallWindowProcW.
#include "platform/Form.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/win32/Win32Control.h"
#include "platform/win32/Win32Forms.h"
#include "runtime/RuntimeError.h"
// After <windows.h>, which it needs.
#include <commctrl.h>

namespace qorvane::platform {

namespace {
constexpr wchar_t kFormClass[] = L"QorvaneForm";
}  // namespace

class Form::Window {
 public:
  Form& form;
  HWND hwnd = nullptr;
  bool shownOnce = false;
  // While Show lays the hidden window out: the client size it laid it out
  // for, as WM_SIZE gives it.
  std::optional<LPARAM> laidOutFor;
  // The control that gets the keyboard focus when the window is activated:
  // the first in the tab order, then the one that had it when the window
  // was last deactivated.
  HWND focusOnActivate = nullptr;
  explicit Window(Form& form) : form(form) {}

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* window = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (window == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
    LRESULT result = 0;
    if (winapi::RouteToControl(msg, wParam, lParam, result)) return result;
    switch (msg) {
      case WM_SIZE:
        for (const auto& follow : window->form.area_->resized) follow();
        if (window->laidOutFor == lParam && wParam == SIZE_RESTORED) {
          window->laidOutFor.reset();  // the size Show has laid the window out for
        } else if (IsWindowVisible(hwnd) && window->form.Resize) {
          window->form.Resize();
        }
        return 0;
      case WM_ACTIVATE:
        // As a dialog box does: the focus goes back to the control that had
        // it, where the system would give it to the window itself.
        if (LOWORD(wParam) == WA_INACTIVE) {
          const HWND focus = GetFocus();
          if (focus != nullptr && IsChild(hwnd, focus)) window->focusOnActivate = focus;
        } else if (!IsIconic(hwnd) && window->focusOnActivate != nullptr &&
                   IsChild(hwnd, window->focusOnActivate)) {
          SetFocus(window->focusOnActivate);
          return 0;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
      case WM_CLOSE:
        if (window->form.Unload) window->form.Unload();
        DestroyWindow(hwnd);
        return 0;
      case WM_DESTROY:
        window->hwnd = nullptr;
        winapi::FormGone();
        return 0;
      default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
  }
};

Form::Form(std::u16string /*name*/) : window_(std::make_unique<Window>(*this)), area_(std::make_unique<Area>()) {
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Window::Proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kFormClass;
    return RegisterClassExW(&windowClass) != 0;
  }();
  if (!registered) throw errors::Raise(errors::kOutOfMemory);
  window_->hwnd = CreateWindowExW(WS_EX_CONTROLPARENT, kFormClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                  CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
  if (window_->hwnd == nullptr) throw errors::Raise(errors::kOutOfMemory);
  SetWindowLongPtrW(window_->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window_.get()));
  area_->hwnd = window_->hwnd;
  winapi::FormMade();
}

Form::~Form() {
  if (window_->hwnd != nullptr) {
    SetWindowLongPtrW(window_->hwnd, GWLP_USERDATA, 0);
    DestroyWindow(window_->hwnd);
    winapi::FormGone();
  }
}

void Form::SetCaption(std::u16string_view caption) {
  SetWindowTextW(window_->hwnd, winapi::ToWide(caption).c_str());
}

std::u16string Form::Caption() const {
  wchar_t text[512] = {};
  const int length = GetWindowTextW(window_->hwnd, text, 512);
  return winapi::FromWide(std::wstring_view(text, static_cast<std::size_t>(length)));
}

void Form::SetIcon(std::u16string_view resource) {
  // resources/qorvane.rc: icon 1 is the window icon (qorvane.svg and its
  // renderings).
  if (resource != u"qorvane.svg" && resource != u"qorvane-32.png") throw errors::Raise(errors::kResourceNotFound);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const auto big = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  const auto small = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  if (big == nullptr || small == nullptr) throw errors::Raise(errors::kResourceNotFound);
  SendMessageW(window_->hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessageW(window_->hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

void Form::SetClientSize(int widthTwips, int heightTwips) {
  if (widthTwips < 0 || heightTwips < 0) throw errors::Raise(errors::kInvalidPropertyValue);
  const int dpi = winapi::ScreenDpi();
  RECT outer{0, 0, winapi::TwipsToScreen(widthTwips, dpi), winapi::TwipsToScreen(heightTwips, dpi)};
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(window_->hwnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(window_->hwnd, GWL_EXSTYLE)));
  // The window's procedure is asked for the tracking limits on the way
  // (WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO), and the size kept within them.
  SetWindowPos(window_->hwnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int Form::ScaleWidth() const {
  RECT inner{};
  GetClientRect(window_->hwnd, &inner);
  return static_cast<int>(winapi::ScreenToTwips(inner.right, winapi::ScreenDpi()));
}

int Form::ScaleHeight() const {
  RECT inner{};
  GetClientRect(window_->hwnd, &inner);
  return static_cast<int>(winapi::ScreenToTwips(inner.bottom, winapi::ScreenDpi()));
}

bool Form::Minimized() const { return window_->hwnd != nullptr && IsIconic(window_->hwnd); }
bool Form::Visible() const { return window_->hwnd != nullptr && IsWindowVisible(window_->hwnd); }

win32::HWND Form::hWnd() const { return winapi::HandleOf(window_->hwnd); }

void Form::Show() {
  if (!window_->shownOnce) {
    window_->shownOnce = true;
    // Centred on the work area of the screen it is on.
    RECT outer{};
    GetWindowRect(window_->hwnd, &outer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window_->hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    SetWindowPos(window_->hwnd, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Showing raises one Resize, before the window appears: moving hidden
  // controls draws nothing, where each move of a shown one erases and
  // repaints what it uncovers. The WM_SIZE that comes as it appears raises
  // none unless the size changed on the way (shown maximised, say).
  if (!IsWindowVisible(window_->hwnd) && Resize) {
    RECT inner{};
    GetClientRect(window_->hwnd, &inner);
    window_->laidOutFor = MAKELPARAM(inner.right, inner.bottom);
    Resize();
  }
  ShowWindow(window_->hwnd, SW_SHOW);
  window_->laidOutFor.reset();
  UpdateWindow(window_->hwnd);
}

void Form::Close() {
  if (window_->hwnd != nullptr) SendMessageW(window_->hwnd, WM_CLOSE, 0, 0);
}

namespace {
bool IsOptionButton(HWND hwnd) {
  wchar_t windowClass[16] = {};
  GetClassNameW(hwnd, windowClass, 16);
  return lstrcmpiW(windowClass, L"Button") == 0 &&
         (GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}
void SetStyle(HWND hwnd, LONG bits, bool on) {
  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  SetWindowLongW(hwnd, GWL_STYLE, on ? style | bits : style & ~bits);
}
}  // namespace

void Form::SetTabOrder(std::initializer_list<Control*> controls) {
  // Tab follows the windows' order among their siblings, and enters a frame
  // (WS_EX_CONTROLPARENT) at the first of its own. So each control goes
  // behind the one placed before it among its siblings, and so does every
  // frame on the way up to the form that holds it; the first of each
  // container's stays where it is, so that what was put in front (the
  // splitter bar) stays there.
  std::map<HWND, HWND> placedLast;  // for each container, its child placed last
  std::set<HWND> placed;
  HWND previous = nullptr;
  Control* first = nullptr;
  for (Control* control : controls) {
    const HWND hwnd = control->impl().hwnd;
    std::vector<HWND> chain;
    for (HWND window = hwnd; window != nullptr && window != window_->hwnd; window = GetParent(window)) {
      chain.push_back(window);
    }
    for (auto window = chain.rbegin(); window != chain.rend(); ++window) {
      if (!placed.insert(*window).second) continue;
      const HWND parent = GetParent(*window);
      if (const auto last = placedLast.find(parent); last != placedLast.end()) {
        SetWindowPos(*window, last->second, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
      placedLast[parent] = *window;
    }
    // Option buttons in a row are one group and one stop, at the selected
    // button (OptionButton keeps WS_TABSTOP there); the arrow keys move
    // within the group, which the next control ends.
    const bool option = IsOptionButton(hwnd);
    const bool continuesGroup = option && previous != nullptr && IsOptionButton(previous) &&
                                GetParent(previous) == GetParent(hwnd);
    const bool endsGroup = !option && previous != nullptr && IsOptionButton(previous);
    if (option) {
      SetStyle(hwnd, WS_GROUP, !continuesGroup);
    } else {
      SetStyle(hwnd, WS_TABSTOP, true);
      if (endsGroup) SetStyle(hwnd, WS_GROUP, true);
    }
    previous = hwnd;
    if (first == nullptr) first = control;
  }
  // Focusing a control of a hidden window would activate the window before
  // it is shown: the first control gets the focus as the window is activated.
  if (first != nullptr) {
    window_->focusOnActivate = first->impl().hwnd;
    if (GetActiveWindow() == window_->hwnd) SetFocus(first->impl().hwnd);
  }
}

Container::Area& Form::ClientArea() const { return *area_; }

}  // namespace qorvane::platform
