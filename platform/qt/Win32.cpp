#include "platform/Win32.h"

#include <unordered_map>

#include "platform/qt/WindowTable.h"
#include "platform/shared/Procedures.h"

// Single-threaded, like the windows it serves: no locks.
namespace qorvane::platform::win32 {
namespace {

// Window handles come from a range of their own, apart from the procedure
// values', and are never 0.
constexpr LONG kFirstWindow = 0x00010010;

struct WindowEntry {
  WindowTarget* target;
  LONG proc;
};

std::unordered_map<HWND, WindowEntry>& Windows() {
  static std::unordered_map<HWND, WindowEntry> windows;
  return windows;
}

}  // namespace

LONG SetWindowLongA(HWND hwnd, int nIndex, LONG dwNewLong) {
  auto found = Windows().find(hwnd);
  if (found == Windows().end() || nIndex != GWL_WNDPROC || ProcOf(dwNewLong) == nullptr) return 0;
  const LONG previous = found->second.proc;
  found->second.proc = dwNewLong;
  // The window asks its new procedure for its limits at once.
  found->second.target->WindowProcChanged();
  return previous;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto found = Windows().find(hwnd);
  if (found == Windows().end()) return 0;
  return CallWindowProcA(found->second.proc, hwnd, msg, wParam, lParam);
}

HWND RegisterWindow(WindowTarget& target, WNDPROC ownProc) {
  static LONG next = kFirstWindow;
  const HWND hwnd = next;
  next += kHandleStep;
  Windows().emplace(hwnd, WindowEntry{&target, AddressOf(ownProc)});
  return hwnd;
}

void UnregisterWindow(HWND hwnd) { Windows().erase(hwnd); }

}  // namespace qorvane::platform::win32
