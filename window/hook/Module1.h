#pragma once

#include "platform/Win32.h"

// The window procedure that keeps the main window from being dragged smaller
// than its minimum size.
namespace qorvane::Module1 {

using platform::win32::HWND;
using platform::win32::LONG;
using platform::win32::LPARAM;
using platform::win32::LRESULT;
using platform::win32::UINT;
using platform::win32::WPARAM;

// The minimum outer size: 10305 x 6815 twips at a fixed 15 twips a pixel.
inline constexpr int kMinTrackWidth = 687;
inline constexpr int kMinTrackHeight = 454;

// The procedure that was in place before HookWindow; 0 until it runs.
LONG lpPrevWndProc();

// Puts WindowProc in front of the window's own procedure, once it is shown.
void HookWindow(HWND hwnd);
// Gives the window its own procedure back, as it unloads.
void UnhookWindow(HWND hwnd);
// Writes the minimum size into WM_GETMINMAXINFO's answer; passes every other
// message on to lpPrevWndProc.
LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace qorvane::Module1
