/*
 * Turns window procedures into LONG values and back. AddressOf stores each procedure once in
 * Procs() and returns kFirstProc plus its index times kHandleStep; ProcOf reverses that, and
 * CallWindowProcA calls through it.
 */
#include "platform/shared/Procedures.h"

#include <cstring>
#include <vector>

// Single-threaded, like the windows it serves: no locks.
namespace qorvane::platform::win32 {
namespace {

std::vector<WNDPROC>& Procs() {
  static std::vector<WNDPROC> procs;
  return procs;
}

}  // namespace

WNDPROC ProcOf(LONG value) {
  const auto& procs = Procs();
  // With a step of 4, kFirstProc + 8 is index 2, while kFirstProc + 6 is off the step and gives
  // null.
  if (value < kFirstProc || (value - kFirstProc) % kHandleStep != 0) return nullptr;
  const auto index = static_cast<std::size_t>((value - kFirstProc) / kHandleStep);
  return index < procs.size() ? procs[index] : nullptr;
}

LONG AddressOf(WNDPROC proc) {
  if (proc == nullptr) return 0;
  auto& procs = Procs();
  std::size_t index = 0;
  while (index < procs.size() && procs[index] != proc) ++index;
  // A procedure already held keeps its first value, so it always maps to the same LONG.
  if (index == procs.size()) procs.push_back(proc);
  return kFirstProc + static_cast<LONG>(index) * kHandleStep;
}

LRESULT CallWindowProcA(LONG lpPrevWndFunc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const WNDPROC proc = ProcOf(lpPrevWndFunc);
  return proc != nullptr ? proc(hwnd, msg, wParam, lParam) : 0;
}

void RtlMoveMemory(void* destination, const void* source, std::size_t length) {
  std::memmove(destination, source, length);
}

}  // namespace qorvane::platform::win32
