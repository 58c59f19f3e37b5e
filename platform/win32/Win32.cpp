// platform/Win32.h on the real window procedures. SetWindowLongA with
// GWL_WNDPROC subclasses the window with SetWindowLongPtrW(GWLP_WNDPROC);
// the window's own procedure stays reachable through CallWindowProcA as the
// value it returned, and is called with CallWindowProcW.
//
// The contract's procedures take 32-bit values: a message whose wParam or
// result is wider passes through a procedure of the contract with its low 32
// bits, and the window's own procedure gets the full value back when it is
// handed the same message.
#include <unordered_map>
#include <vector>

#include "platform/shared/Procedures.h"
#include "platform/win32/Win32Forms.h"

namespace qorvane::platform::win32 {
namespace {

struct Subclassed {
  ::WNDPROC original;  // the window's own procedure, before SetWindowLongA
  LONG originalValue;  // its procedure value
  LONG current;        // the procedure value in place
  // While SetWindowLongA applies the new procedure's limits, before its
  // caller has kept the previous value: the procedure that other messages
  // still go to.
  LONG stillPrevious = 0;
};

// Single-threaded, like the windows it serves.
std::unordered_map<::HWND, Subclassed>& Windows() {
  static std::unordered_map<::HWND, Subclassed> windows;
  return windows;
}

// The message being delivered: its full wParam, and the full result of the
// window's own procedure.
struct Delivery {
  UINT msg;
  ::WPARAM wParam;
  ::LRESULT result;
};
thread_local std::vector<Delivery> deliveries;

// A procedure of the contract that stands for a window's own procedure.
LRESULT OwnProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const ::HWND window = winapi::WindowOf(hwnd);
  const auto found = Windows().find(window);
  if (found == Windows().end()) return 0;
  ::WPARAM full = static_cast<::WPARAM>(static_cast<std::uint32_t>(wParam));
  if (!deliveries.empty() && deliveries.back().msg == msg &&
      static_cast<std::uint32_t>(deliveries.back().wParam) == static_cast<std::uint32_t>(wParam)) {
    full = deliveries.back().wParam;
  }
  const ::LRESULT result = CallWindowProcW(found->second.original, window, msg, full, lParam);
  if (!deliveries.empty()) deliveries.back().result = result;
  return static_cast<LRESULT>(result);
}

// The system's side of a subclassed window: every message goes through the
// procedure of the contract in place.
::LRESULT CALLBACK Thunk(::HWND window, UINT msg, ::WPARAM wParam, ::LPARAM lParam) {
  const auto found = Windows().find(window);
  if (found == Windows().end()) return DefWindowProcW(window, msg, wParam, lParam);
  const LONG value = found->second.stillPrevious != 0 && msg != WM_GETMINMAXINFO ? found->second.stillPrevious
                                                                                : found->second.current;
  const WNDPROC proc = ProcOf(value);
  if (proc == nullptr) return CallWindowProcW(found->second.original, window, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    // The window goes: its own procedure has the last word.
    const ::WNDPROC original = found->second.original;
    Windows().erase(found);
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    return CallWindowProcW(original, window, msg, wParam, lParam);
  }
  deliveries.push_back({msg, wParam, 0});
  const LRESULT result = proc(winapi::HandleOf(window), msg, static_cast<WPARAM>(wParam), lParam);
  const ::LRESULT full = deliveries.back().result;
  deliveries.pop_back();
  return static_cast<LRESULT>(full) == result ? full : static_cast<::LRESULT>(result);
}

}  // namespace

LONG SetWindowLongA(HWND hwnd, int nIndex, LONG dwNewLong) {
  const ::HWND window = winapi::WindowOf(hwnd);
  if (nIndex != GWL_WNDPROC || !IsWindow(window) || ProcOf(dwNewLong) == nullptr) return 0;
  auto found = Windows().find(window);
  if (found == Windows().end()) {
    const auto original = reinterpret_cast<::WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Thunk)));
    if (original == nullptr) return 0;
    const LONG own = AddressOf(&OwnProcedure);
    found = Windows().emplace(window, Subclassed{original, own, own}).first;
  }
  const LONG previous = found->second.current;
  found->second.current = dwNewLong;
  // The window asks its new procedure for its limits at once: the same size
  // again goes through WM_WINDOWPOSCHANGING and WM_GETMINMAXINFO. The new
  // procedure cannot pass anything on yet (its caller gets the previous one
  // only when this returns), so it answers WM_GETMINMAXINFO alone.
  found->second.stillPrevious = previous;
  RECT outer{};
  GetWindowRect(window, &outer);
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (const auto again = Windows().find(window); again != Windows().end()) again->second.stillPrevious = 0;
  return previous;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return static_cast<LRESULT>(SendMessageW(winapi::WindowOf(hwnd), msg, static_cast<::WPARAM>(static_cast<std::uint32_t>(wParam)), lParam));
}

}  // namespace qorvane::platform::win32
