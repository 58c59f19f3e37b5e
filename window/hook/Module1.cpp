/*
 * Subclasses the main window: HookWindow swaps in WindowProc and saves the previous procedure in
 * prevWndProc, which receives every message except WM_GETMINMAXINFO. UnhookWindow and WindowProc
 * both rely on that saved procedure, so HookWindow must come first.
 */
#include "window/hook/Module1.h"

namespace qorvane::Module1 {
namespace win32 = platform::win32;

namespace {
LONG prevWndProc = 0;

// Rounds to the nearest pixel at 15 twips each: 6815 + 7 = 6822, and 6822 / 15 = 454.
constexpr int TwipsToPixels(int twips) { return (twips + 7) / 15; }
static_assert(TwipsToPixels(10305) == kMinTrackWidth);
static_assert(TwipsToPixels(6815) == kMinTrackHeight);
}  // namespace

LONG lpPrevWndProc() { return prevWndProc; }

void HookWindow(HWND hwnd) {
  prevWndProc = win32::SetWindowLongA(hwnd, win32::GWL_WNDPROC, win32::AddressOf(&WindowProc));
}

void UnhookWindow(HWND hwnd) { win32::SetWindowLongA(hwnd, win32::GWL_WNDPROC, prevWndProc); }

LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == win32::WM_GETMINMAXINFO) {
    win32::MINMAXINFO minMax;
    win32::RtlMoveMemory(&minMax, reinterpret_cast<const void*>(lParam), sizeof minMax);
    minMax.ptMinTrackSize.x = kMinTrackWidth;
    minMax.ptMinTrackSize.y = kMinTrackHeight;
    win32::RtlMoveMemory(reinterpret_cast<void*>(lParam), &minMax, sizeof minMax);
    return 0;
  }
  return win32::CallWindowProcA(prevWndProc, hwnd, msg, wParam, lParam);
}

}  // namespace qorvane::Module1
