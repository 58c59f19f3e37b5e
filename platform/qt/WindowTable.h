#pragma once

// The Win32 layer's side of the toolkit's windows. Not part of the toolkit's
// interface.
#include "platform/Win32.h"

namespace qorvane::platform::win32 {

// A window that the Win32 layer delivers to.
class WindowTarget {
 public:
  // Called after SetWindowLongA gave the window a new procedure.
  virtual void WindowProcChanged() = 0;

 protected:
  ~WindowTarget() = default;
};

// Enters the window into the window table with its own procedure and returns
// its handle. Handles are never reused within a run.
HWND RegisterWindow(WindowTarget& target, WNDPROC ownProc);
void UnregisterWindow(HWND hwnd);

}  // namespace qorvane::platform::win32
