#include "platform/Win32.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/qt/WindowTable.h"

// Single-threaded, like the windows it serves: no locks.
namespace qorvane::platform::win32 {
namespace {

// Procedure values and window handles come from separate ranges, so that one
// is never taken for the other, and neither is ever 0.
constexpr LONG kFirstProc = 0x00C00010;
constexpr LONG kFirstWindow = 0x00010010;
constexpr LONG kHandleStep = 4;

struct WindowEntry {
  WindowTarget* target;
  LONG proc;
};

std::vector<WNDPROC>& Procs() {
  static std::vector<WNDPROC> procs;
  return procs;
}

std::unordered_map<HWND, WindowEntry>& Windows() {
  static std::unordered_map<HWND, WindowEntry> windows;
  return windows;
}

WNDPROC ProcOf(LONG value) {
  const auto& procs = Procs();
  if (value < kFirstProc || (value - kFirstProc) % kHandleStep != 0) return nullptr;
  const auto index = static_cast<std::size_t>((value - kFirstProc) / kHandleStep);
  return index < procs.size() ? procs[index] : nullptr;
}

}  // namespace

LONG AddressOf(WNDPROC proc) {
  if (proc == nullptr) return 0;
  auto& procs = Procs();
  std::size_t index = 0;
  while (index < procs.size() && procs[index] != proc) ++index;
  if (index == procs.size()) procs.push_back(proc);
  return kFirstProc + static_cast<LONG>(index) * kHandleStep;
}

LONG SetWindowLongA(HWND hwnd, int nIndex, LONG dwNewLong) {
  auto found = Windows().find(hwnd);
  if (found == Windows().end() || nIndex != GWL_WNDPROC || ProcOf(dwNewLong) == nullptr) return 0;
  const LONG previous = found->second.proc;
  found->second.proc = dwNewLong;
  // The window asks its new procedure for its limits at once.
  found->second.target->WindowProcChanged();
  return previous;
}

LRESULT CallWindowProcA(LONG lpPrevWndFunc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const WNDPROC proc = ProcOf(lpPrevWndFunc);
  return proc != nullptr ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto found = Windows().find(hwnd);
  if (found == Windows().end()) return 0;
  return CallWindowProcA(found->second.proc, hwnd, msg, wParam, lParam);
}

void RtlMoveMemory(void* destination, const void* source, std::size_t length) {
  std::memmove(destination, source, length);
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
