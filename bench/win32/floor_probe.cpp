// What the main window's start-up costs under Wine before any of Qorvane's
// own work: the same windows as Form1's, made with the Win32 API and the
// common controls directly, at the same places, with the same fonts, icon
// and captions, the list view virtual over as many rows as the table has,
// and the templates folder looked up on a second thread; no table is
// written, read or searched. Shown and painted, then the process ends as
// the other probes' do. bench/win32/startup.py sets it beside the window
// with one line of text: no build of the main window can start faster than
// this under the same Wine.
#include <windows.h>
// After <windows.h>, which they need.
#include <commctrl.h>
#include <shlobj.h>

#include <cwchar>
#include <thread>

#include "platform/win32/FrameBorder.h"

namespace {

constexpr int kRows = 132956;  // the lines of resources/constants.txt

int Px(int twips) { return MulDiv(twips, 96, 1440); }

HFONT DesignFont() {
  static const HFONT font = CreateFontW(-MulDiv(825, 96, 7200), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                        DEFAULT_QUALITY, 0, L"MS Sans Serif");
  return font;
}

HFONT MessageFont() {
  static const HFONT font = [] {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return CreateFontIndirectW(&metrics.lfMessageFont);
  }();
  return font;
}

HWND Child(HWND parent, const wchar_t* windowClass, const wchar_t* text, DWORD style, int left, int top, int width,
           int height, bool designFont = false, DWORD exStyle = 0) {
  const HWND hwnd = CreateWindowExW(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
                                    Px(left), Px(top),
                                    Px(width), Px(height), parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(designFont ? DesignFont() : MessageFont()), FALSE);
  return hwnd;
}

// A frame: an area of its own for its controls, which draws its border and
// caption (its window text) itself when it has a border, as the Win32
// backend makes one.
LRESULT CALLBACK AreaProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT && GetPropW(hwnd, L"FloorBorder") != nullptr) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(hwnd, &paint);
    RECT border{};
    GetClientRect(hwnd, &border);
    wchar_t caption[32] = {};
    const int length = GetWindowTextW(hwnd, caption, 32);
    qorvane::platform::winapi::DrawFrameBorder(dc, border, MessageFont(), caption, length, 7);
    EndPaint(hwnd, &paint);
    return 0;
  }
  if (msg == WM_NOTIFY) {
    auto& header = *reinterpret_cast<NMHDR*>(lParam);
    if (header.code == LVN_GETDISPINFOW) {
      auto& info = reinterpret_cast<NMLVDISPINFOW&>(header);
      if ((info.item.mask & LVIF_TEXT) != 0) swprintf(info.item.pszText, info.item.cchTextMax, L"NAME_%d", info.item.iItem);
    }
    return 0;
  }
  if (msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN) return SendMessageW(GetParent(hwnd), msg, wParam, lParam);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND Frame(HWND parent, const wchar_t* caption, bool border, int left, int top, int width, int height) {
  const HWND area = Child(parent, L"FloorArea", caption, WS_CLIPCHILDREN, left, top, width, height, false,
                          WS_EX_CONTROLPARENT);
  if (border) SetPropW(area, L"FloorBorder", area);
  return area;
}

LRESULT CALLBACK SurfaceProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void Register(const wchar_t* name, WNDPROC proc, UINT style = 0) {
  const WNDCLASSEXW windowClass{.cbSize = sizeof(WNDCLASSEXW),
                                .style = style,
                                .lpfnWndProc = proc,
                                .cbClsExtra = 0,
                                .cbWndExtra = 0,
                                .hInstance = GetModuleHandleW(nullptr),
                                .hIcon = nullptr,
                                .hCursor = LoadCursorW(nullptr, IDC_ARROW),
                                .hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                                .lpszMenuName = nullptr,
                                .lpszClassName = name,
                                .hIconSm = nullptr};
  RegisterClassExW(&windowClass);
}

}  // namespace

int main() {
  std::thread templates([] {
    wchar_t path[MAX_PATH];
    SHGetSpecialFolderPathW(nullptr, path, CSIDL_TEMPLATES, TRUE);
  });
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES;
  InitCommonControlsEx(&controls);
  Register(L"FloorForm", DefWindowProcW);
  Register(L"FloorArea", AreaProc, CS_HREDRAW | CS_VREDRAW);
  Register(L"FloorSurface", SurfaceProc);

  RECT outer{0, 0, Px(10185), Px(6405)};
  AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CONTROLPARENT);
  const HWND form = CreateWindowExW(WS_EX_CONTROLPARENT, L"FloorForm", L"Qorvane v1.0",
                                    WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                                    outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  SendMessageW(form, WM_SETICON, ICON_BIG,
               reinterpret_cast<LPARAM>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0)));
  SendMessageW(form, WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)));

  Child(form, L"FloorSurface", L"", 0, 4450, 240, 70, 5775);
  const HWND status = Child(form, STATUSCLASSNAMEW, L"", 0, 0, 6030, 10185, 375);
  const int parts[] = {Px(1440), -1};
  SendMessageW(status, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
  SendMessageW(status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(L"计数：132956"));
  SendMessageW(status, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(L"双击名称加入列表"));
  const HWND frame2 = Frame(form, L"定义", true, 4560, 120, 5415, 5895);
  const HWND frame3 = Frame(frame2, L"", false, 120, 5160, 5175, 615);
  Child(frame3, L"BUTTON", L"删除", BS_PUSHBUTTON, 4200, 120, 855, 425);
  Child(frame3, L"BUTTON", L"清除", BS_PUSHBUTTON, 3240, 120, 855, 425);
  Child(frame3, L"BUTTON", L"复制", BS_PUSHBUTTON, 2280, 120, 855, 425);
  Child(frame3, L"BUTTON", L"Public", BS_AUTORADIOBUTTON, 1200, 240, 975, 255, true);
  const HWND option1 = Child(frame3, L"BUTTON", L"Private", BS_AUTORADIOBUTTON, 120, 240, 975, 255, true);
  SendMessageW(option1, BM_SETCHECK, BST_CHECKED, 0);
  Child(frame2, L"LISTBOX", L"", WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 120, 1920, 5175, 3180, true,
        WS_EX_CLIENTEDGE);
  Child(frame2, L"EDIT", L"", WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 120, 240, 5175, 1575, true,
        WS_EX_CLIENTEDGE);
  const HWND frame1 = Frame(form, L"所有常量", true, 120, 120, 4335, 5895);
  const HWND list = Child(frame1, WC_LISTVIEWW, L"",
                          LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 120,
                          240, 4095, 4935, true, WS_EX_CLIENTEDGE);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = Px(4335 - 600);
  ListView_InsertColumn(list, 0, &column);
  ListView_SetItemCountEx(list, kRows, LVSICF_NOINVALIDATEALL);
  Child(frame1, L"EDIT", L"", ES_AUTOHSCROLL, 120, 5280, 4095, 375, true, WS_EX_CLIENTEDGE);
  templates.join();

  // Centred on the work area, shown and painted.
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(form, &outer);
  SetWindowPos(form, nullptr, (work.left + work.right - (outer.right - outer.left)) / 2,
               (work.top + work.bottom - (outer.bottom - outer.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(form, SW_SHOW);
  RedrawWindow(form, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  ExitProcess(0);
}
