#pragma once

// The procedure values of the Win32 layer (platform/Win32.h), which both
// backends hand out alike. Not part of the toolkit's interface.
#include "platform/Win32.h"

namespace qorvane::platform::win32 {

// Procedure values come from a range of their own, so that one is never
// taken for a window handle, and are never 0.
inline constexpr LONG kFirstProc = 0x00C00010;
inline constexpr LONG kHandleStep = 4;

// The procedure a value of AddressOf stands for; null for any other value.
WNDPROC ProcOf(LONG value);

}  // namespace qorvane::platform::win32
