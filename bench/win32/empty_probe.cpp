// The baselines of the start-up probe: a Win32 window of the main window's
// size (10305 x 6815 twips at 96 pixels to the inch), shown and painted;
// with QORVANE_PROBE_TEXT it shows one line of Chinese text in the main
// window's font.
#include <windows.h>

namespace {
LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
#ifdef QORVANE_PROBE_TEXT
  if (msg == WM_PAINT) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(hwnd, &paint);
    const HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Sans Serif");
    const HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    const wchar_t text[] = L"双击名称加入列表";
    TextOutW(dc, 8, 8, text, static_cast<int>(wcslen(text)));
    SelectObject(dc, old);
    DeleteObject(font);
    EndPaint(hwnd, &paint);
    return 0;
  }
#endif
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}
}  // namespace

int main() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = Proc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"QorvaneProbe";
  RegisterClassExW(&windowClass);
  const HWND hwnd = CreateWindowExW(0, L"QorvaneProbe", L"Qorvane", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                    687, 454, nullptr, nullptr, windowClass.hInstance, nullptr);
  ShowWindow(hwnd, SW_SHOW);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  return 0;
}
