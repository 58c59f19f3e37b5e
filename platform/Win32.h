#pragma once

#include <cstddef>
#include <cstdint>

// The part of the Windows API that this program calls, for the windows of
// this toolkit. Window handles and procedure values are 32-bit handles that
// the layer hands out, so a 64-bit build keeps the 32-bit contract without
// truncating an address; lParam is pointer-sized, as it carries one.
namespace qorvane::platform::win32 {

using LONG = std::int32_t;
using UINT = std::uint32_t;
using HWND = LONG;
using WPARAM = LONG;
using LPARAM = std::intptr_t;
using LRESULT = LONG;
using WNDPROC = LRESULT (*)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

inline constexpr int GWL_WNDPROC = -4;
inline constexpr UINT WM_GETMINMAXINFO = 0x24;
inline constexpr UINT WM_USER = 0x400;

struct POINTAPI {
  std::int32_t x;
  std::int32_t y;
};

// Tracking limits of a window, in pixels of its outer (frame) size.
struct MINMAXINFO {
  POINTAPI ptReserved;
  POINTAPI ptMaxSize;
  POINTAPI ptMaxPosition;
  POINTAPI ptMinTrackSize;
  POINTAPI ptMaxTrackSize;
};
static_assert(sizeof(MINMAXINFO) == 40);
static_assert(offsetof(MINMAXINFO, ptMinTrackSize) == 24);

// The procedure value of proc, as SetWindowLongA takes it; the same
// procedure always gives the same value.
LONG AddressOf(WNDPROC proc);

// With GWL_WNDPROC: makes dwNewLong the window's procedure and returns the
// one in place before. 0 for an unknown window, index or procedure, which
// changes nothing.
LONG SetWindowLongA(HWND hwnd, int nIndex, LONG dwNewLong);

// Calls the procedure lpPrevWndFunc with the message and returns its result;
// 0 for an unknown procedure.
LRESULT CallWindowProcA(LONG lpPrevWndFunc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Delivers the message through the window's current procedure.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

void RtlMoveMemory(void* destination, const void* source, std::size_t length);

}  // namespace qorvane::platform::win32
