// Form1 on the Win32 backend as its user meets it: what the screen shows,
// read back from the display, and what real key presses and mouse drags
// (SendInput, through the system's input queue and the program's own message
// loop) do. Each step saves its capture as screens/<dpi>-<step>.bmp in the
// working folder, for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The contract's headers before <windows.h>, whose macros would clash.
#include "window/Form1.h"
#include "platform/win32/Win32Control.h"
#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32Forms.h"
#include "platform/win32/Win32Services.h"
#include "resources/TableText.h"
#include "support/win32/Form1Fixture.h"
// After <windows.h>, which it needs.
#include <commctrl.h>

namespace {

using namespace qorvane;

using qorvane::testing::Form1Services;

// Delivers what is queued through the program's own message loop step, and
// gives the display time to show it: the capture reads the display, which
// the window system updates after the program has drawn.
void Settle() {
  for (int round = 0; round < 10; ++round) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) platform::winapi::Deliver(message);
    GdiFlush();
    Sleep(50);
  }
}

std::string NameOf(HWND hwnd) {
  const auto* impl = static_cast<platform::Control::Impl*>(GetPropW(hwnd, platform::winapi::kControlProperty));
  if (impl == nullptr) return hwnd == nullptr ? "(nothing)" : "(no control)";
  return std::string(impl->name.begin(), impl->name.end());
}

// A capture of the form's inner area from the display; pixels as COLORREF.
struct Shot {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Shot Capture(HWND form) {
  RECT inner{};
  GetClientRect(form, &inner);
  POINT origin{0, 0};
  ClientToScreen(form, &origin);
  Shot shot;
  shot.width = inner.right;
  shot.height = inner.bottom;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = shot.width;
  info.bmiHeader.biHeight = -shot.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, shot.width, shot.height, screen, origin.x, origin.y, SRCCOPY);
  GdiFlush();
  const auto* raw = static_cast<const std::uint32_t*>(bits);
  shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
  for (std::size_t i = 0; i < shot.pixels.size(); ++i) {
    const std::uint32_t p = raw[i];  // 0x00RRGGBB
    shot.pixels[i] = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return shot;
}

// screens/<dpi>-<step>.bmp, 24-bit.
void Save(const Shot& shot, const std::string& step) {
  std::filesystem::create_directories("screens");
  const std::string path = "screens/" + std::to_string(platform::winapi::ScreenDpi()) + "-" + step + ".bmp";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  const int stride = (shot.width * 3 + 3) & ~3;
  BITMAPFILEHEADER header{};
  BITMAPINFOHEADER info{};
  header.bfType = 0x4D42;
  header.bfOffBits = sizeof header + sizeof info;
  header.bfSize = header.bfOffBits + static_cast<DWORD>(stride * shot.height);
  info.biSize = sizeof info;
  info.biWidth = shot.width;
  info.biHeight = shot.height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  std::fwrite(&header, sizeof header, 1, file);
  std::fwrite(&info, sizeof info, 1, file);
  std::vector<unsigned char> row(static_cast<std::size_t>(stride));
  for (int y = shot.height - 1; y >= 0; --y) {
    for (int x = 0; x < shot.width; ++x) {
      const COLORREF c = shot.At(x, y);
      row[x * 3] = GetBValue(c);
      row[x * 3 + 1] = GetGValue(c);
      row[x * 3 + 2] = GetRValue(c);
    }
    std::fwrite(row.data(), 1, row.size(), file);
  }
  std::fclose(file);
}

int Distance(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
         std::abs(GetBValue(a) - GetBValue(b));
}

// Real input, through the system's input queue.
void SendKeys(std::vector<INPUT> inputs) {
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  Settle();
}
INPUT Key(WORD vk, bool up, bool extended = false) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
  return input;
}
void Press(WORD vk, bool extended = false) { SendKeys({Key(vk, false, extended), Key(vk, true, extended)}); }
void ShiftPress(WORD vk) {
  SendKeys({Key(VK_SHIFT, false), Key(vk, false), Key(vk, true), Key(VK_SHIFT, true)});
}
void TypeText(std::wstring_view text) {
  std::vector<INPUT> inputs;
  for (wchar_t unit : text) {
    for (bool up : {false, true}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = unit;
      input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      inputs.push_back(input);
    }
  }
  SendKeys(inputs);
}
INPUT Mouse(POINT at, DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | flags;
  return input;
}

class Win32Screen : public ::testing::Test, protected Form1Services {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadForm1(form_));
    SetForegroundWindow(Form());
    Settle();
    ASSERT_EQ(GetForegroundWindow(), Form());
  }
  void TearDown() override {
    form_->Me.Close();
    form_.reset();
    Settle();
  }

  HWND Form() const { return platform::winapi::WindowOf(form_->Me.hWnd()); }
  HWND Window(platform::Control& control) const { return control.impl().hwnd; }
  // A control's rectangle in the form's inner area.
  RECT Place(HWND hwnd) const {
    RECT place{};
    GetWindowRect(hwnd, &place);
    MapWindowPoints(nullptr, Form(), reinterpret_cast<POINT*>(&place), 2);
    return place;
  }
  int Pixels(int twips) const {
    return platform::winapi::TwipsToScreen(twips, platform::winapi::ScreenDpi());
  }
  void ResizeOuter(int width, int height) {
    SetWindowPos(Form(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    Settle();
  }

  // Every control draws something of its own in its rectangle, and outside
  // the controls and the frames' borders and captions there is nothing but
  // the window's face colour: no control missing, no line left behind.
  void ExpectDrawnAndNothingElse(const std::string& step) {
    const Shot shot = Capture(Form());
    Save(shot, step);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    std::vector<bool> allowed(shot.pixels.size(), false);
    auto allow = [&](RECT r) {
      for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, shot.height); ++y) {
        for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, shot.width); ++x) {
          allowed[static_cast<std::size_t>(y) * shot.width + x] = true;
        }
      }
    };
    platform::Control* leaves[] = {&form_->Text1,    &form_->LV1,      &form_->Text2,    &form_->List2,
                                   &form_->Option1,  &form_->Option2,  &form_->Command1, &form_->Command2,
                                   &form_->Command3, &form_->SB1};
    for (platform::Control* control : leaves) {
      // What shows of it: its frames clip it (a narrow frame cuts off the
      // buttons, which keep their places).
      RECT place = Place(Window(*control));
      for (HWND up = GetParent(Window(*control)); up != nullptr && up != Form(); up = GetParent(up)) {
        const RECT container = Place(up);
        IntersectRect(&place, &place, &container);
      }
      allow(place);
      const RECT whole{0, 0, shot.width, shot.height};
      IntersectRect(&place, &place, &whole);
      if (IsRectEmpty(&place)) continue;
      int drawn = 0;
      for (int y = place.top; y < place.bottom; ++y) {
        for (int x = place.left; x < place.right; ++x) drawn += shot.At(x, y) != face;
      }
      const int perimeter = (place.right - place.left) + (place.bottom - place.top);
      // Its edges at least: a control that is not drawn leaves none.
      EXPECT_GE(drawn * 2, perimeter) << step << ": " << NameOf(Window(*control)) << " is not drawn";
    }
    // The frames draw their border along their edges and their caption in
    // the band above their first control; the splitter is theirs to draw.
    const int band = Pixels(240) - 1, edge = 2;
    for (platform::Control* frame : {static_cast<platform::Control*>(&form_->Frame1),
                                     static_cast<platform::Control*>(&form_->Frame2)}) {
      const RECT r = Place(Window(*frame));
      allow({r.left, r.top, r.right, r.top + band});
      allow({r.left, r.top, r.left + edge, r.bottom});
      allow({r.right - edge, r.top, r.right, r.bottom});
      allow({r.left, r.bottom - edge, r.right, r.bottom});
    }
    allow(Place(Window(form_->lblSpt)));
    int stray = 0;
    std::string first;
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        if (!allowed[static_cast<std::size_t>(y) * shot.width + x] && shot.At(x, y) != face) {
          if (stray++ == 0) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
      }
    }
    EXPECT_EQ(stray, 0) << step << ": drawn outside every control, first at " << first;
  }

  std::unique_ptr<Form1> form_;
};

TEST_F(Win32Screen, RunsAtTheDpiItWasStartedWith) {
  if (const char* twips = std::getenv("QORVANE_TWIPS_PER_PIXEL")) {
    EXPECT_EQ(platform::winapi::TwipsPerPixel(platform::winapi::ScreenDpi()), std::atof(twips));
  }
}

TEST_F(Win32Screen, EveryControlIsDrawnAndNothingIsLeftBehindThroughGrowMaximiseDragAndShrink) {
  ExpectDrawnAndNothingElse("1-shown");
  RECT outer{};
  GetWindowRect(Form(), &outer);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  // Grown as a corner dragged outward grows it, a little at a time.
  for (int step = 1; step <= 6; ++step) ResizeOuter(width + 40 * step, height + 30 * step);
  ExpectDrawnAndNothingElse("2-grown");
  // The window manager maximises it, and Wine follows when told.
  ShowWindow(Form(), SW_MAXIMIZE);
  for (int i = 0; i < 4; ++i) Settle();
  ExpectDrawnAndNothingElse("3-maximised");
  ShowWindow(Form(), SW_RESTORE);
  for (int i = 0; i < 4; ++i) Settle();
  ExpectDrawnAndNothingElse("4-restored");

  // The splitter dragged to the right with the mouse.
  const int frameBefore = form_->Frame1.Width();
  RECT bar{};
  GetWindowRect(Window(form_->lblSpt), &bar);
  POINT at{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
  SendKeys({Mouse(at, 0), Mouse(at, MOUSEEVENTF_LEFTDOWN)});
  for (int step = 0; step < 8; ++step) {
    at.x += 12;
    SendKeys({Mouse(at, 0)});
  }
  SendKeys({Mouse(at, MOUSEEVENTF_LEFTUP)});
  EXPECT_GT(form_->Frame1.Width(), frameBefore) << "the drag moved the splitter";
  ExpectDrawnAndNothingElse("5-dragged");

  // Shrunk again, past the design size to the smallest the window allows.
  for (int step = 1; step <= 8; ++step) ResizeOuter(width + 240 - 50 * step, height + 180 - 40 * step);
  ExpectDrawnAndNothingElse("6-shrunk");
}

TEST_F(Win32Screen, TabRunsThroughEveryControlAndShiftTabBack) {
  const std::vector<std::string> order = {"Text1",    "LV1",      "Text2",    "List2", "Option1",
                                          "Command1", "Command2", "Command3", "Text1"};
  EXPECT_EQ(NameOf(GetFocus()), order.front()) << "the window opens with the focus in the search box";
  for (std::size_t i = 1; i < order.size(); ++i) {
    Press(VK_TAB);
    EXPECT_EQ(NameOf(GetFocus()), order[i]) << "Tab number " << i;
  }
  for (std::size_t i = order.size() - 1; i-- > 0;) {
    ShiftPress(VK_TAB);
    EXPECT_EQ(NameOf(GetFocus()), order[i]) << "Shift+Tab back to " << order[i];
  }
  // The definition box lets the keyboard go on either way.
  SetFocus(Window(form_->Text2));
  Settle();
  Press(VK_TAB);
  EXPECT_EQ(NameOf(GetFocus()), "List2");
  SetFocus(Window(form_->Text2));
  Settle();
  ShiftPress(VK_TAB);
  EXPECT_EQ(NameOf(GetFocus()), "LV1");
  // The options are one stop, entered at the selected one.
  form_->Option2.SetValue(true);
  SetFocus(Window(form_->List2));
  Settle();
  Press(VK_TAB);
  EXPECT_EQ(NameOf(GetFocus()), "Option2");
  Press(VK_TAB);
  EXPECT_EQ(NameOf(GetFocus()), "Command1");
}

// The window goes behind another and comes back, as with Alt+Tab, or is
// minimised and restored: the keyboard is where the user left it, not on
// the window itself, where no key does anything.
TEST_F(Win32Screen, TheFocusComesBackToTheControlThatHadItWhenTheWindowIsActiveAgain) {
  for (const bool minimise : {false, true}) {
    SCOPED_TRACE(minimise ? "minimised and restored" : "behind another window and back");
    SetFocus(Window(form_->Text1));
    Settle();
    for (int i = 0; i < 3; ++i) Press(VK_TAB);
    ASSERT_EQ(NameOf(GetFocus()), "List2");
    HWND other = nullptr;
    if (minimise) {
      ShowWindow(Form(), SW_MINIMIZE);
      Settle();
      ShowWindow(Form(), SW_RESTORE);
    } else {
      other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                              nullptr, nullptr, nullptr);
      SetForegroundWindow(other);
      Settle();
      ASSERT_EQ(GetForegroundWindow(), other);
      SetForegroundWindow(Form());
    }
    Settle();
    EXPECT_EQ(GetForegroundWindow(), Form());
    EXPECT_EQ(NameOf(GetFocus()), "List2");
    if (other != nullptr) DestroyWindow(other);
  }
}

// Each control that takes the focus shows it when tabbed to: on the display,
// its rectangle differs from what it showed the moment before. The caret of
// an edit blinks, so a box that shows only its caret may be caught without
// it: the focus must show in more than the caret.
TEST_F(Win32Screen, EveryControlShowsTheFocusWhenTabbedTo) {
  ASSERT_EQ(NameOf(GetFocus()), "Text1");
  // The definition box and the pick list are empty, as at start-up.
  const std::vector<std::string> order = {"LV1",      "Text2",    "List2",    "Option1",
                                          "Command1", "Command2", "Command3", "Text1"};
  platform::Control* controls[] = {&form_->LV1,      &form_->Text2,    &form_->List2,    &form_->Option1,
                                   &form_->Command1, &form_->Command2, &form_->Command3, &form_->Text1};
  for (std::size_t i = 0; i < order.size(); ++i) {
    const HWND control = Window(*controls[i]);
    const RECT place = Place(control);
    const Shot before = Capture(Form());
    Press(VK_TAB);
    ASSERT_EQ(NameOf(GetFocus()), order[i]);
    // Without the caret: hidden while the capture is taken.
    const bool caret = HideCaret(nullptr) != FALSE;
    Settle();
    const Shot after = Capture(Form());
    if (caret) ShowCaret(nullptr);
    Save(before, "focus-" + order[i] + "-before");
    Save(after, "focus-" + order[i] + "-after");
    int differ = 0;
    for (int y = std::max<LONG>(place.top, 0); y < std::min<LONG>(place.bottom, after.height); ++y) {
      for (int x = std::max<LONG>(place.left, 0); x < std::min<LONG>(place.right, after.width); ++x) {
        differ += before.At(x, y) != after.At(x, y);
      }
    }
    EXPECT_GT(differ, 0) << order[i] << " looks the same with the focus as without";
  }
}

// With the desktop's message font at 16 pt, every control's text keeps the
// design's 8.25 pt, so the window keeps its design and nothing in it is
// clipped. Runs first in a process of its own (the controls' font is made
// once per process); the capture is screens/<dpi>-desktop-font-16pt.bmp.
TEST(DesktopFont, EveryControlKeepsTheDesignSizeWhenTheDesktopFontIsLarge) {
  NONCLIENTMETRICSW before{};
  before.cbSize = sizeof before;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof before, &before, 0));
  NONCLIENTMETRICSW large = before;
  large.lfMessageFont.lfHeight = platform::winapi::FontHeight(16, platform::winapi::ScreenDpi());
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof large, &large, 0));
  struct Restore {
    NONCLIENTMETRICSW& metrics;
    ~Restore() { SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof metrics, &metrics, 0); }
  } restore{before};

  Form1Services services;
  std::unique_ptr<Form1> loaded;
  ASSERT_TRUE(services.LoadForm1(loaded));
  Form1& form = *loaded;
  Settle();
  const LONG design = platform::winapi::FontHeight(8.25, platform::winapi::ScreenDpi());
  const auto heightOf = [](HFONT font) {
    LOGFONTW logFont{};
    return GetObjectW(font, sizeof logFont, &logFont) == sizeof logFont ? logFont.lfHeight : 0;
  };
  // The frames draw their captions in the controls' own font.
  EXPECT_EQ(heightOf(platform::winapi::MessageFont()), design) << "the frames' captions";
  platform::Control* controls[] = {&form.Text1,    &form.LV1,      &form.Text2,    &form.List2,
                                   &form.Option1,  &form.Option2,  &form.Command1, &form.Command2,
                                   &form.Command3, &form.SB1};
  for (platform::Control* control : controls) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control->impl().hwnd, WM_GETFONT, 0, 0));
    EXPECT_EQ(heightOf(font), design) << NameOf(control->impl().hwnd);
  }
  Save(Capture(platform::winapi::WindowOf(form.Me.hWnd())), "desktop-font-16pt");
  form.Me.Close();
  Settle();
}

TEST_F(Win32Screen, EnterAddsTheSelectedNameAndDeleteRemovesIt) {
  TypeText(L"wm_us");
  ASSERT_EQ(form_->Text1.Text(), u"wm_us");
  Press(VK_TAB);
  ASSERT_EQ(NameOf(GetFocus()), "LV1");
  Press(VK_RETURN);
  ASSERT_EQ(form_->List2.ListCount(), 1) << "Return adds the selected name";
  EXPECT_EQ(form_->List2.List(0), u"WM_USER");
  Press(VK_RETURN, true);
  ASSERT_EQ(form_->List2.ListCount(), 2) << "the keypad's Enter adds it too";
  Press(VK_TAB);
  Press(VK_TAB);
  ASSERT_EQ(NameOf(GetFocus()), "List2");
  Press(VK_DOWN);
  ASSERT_EQ(form_->List2.ListIndex(), 0);
  Press(VK_DELETE);
  EXPECT_EQ(form_->List2.ListCount(), 1) << "Delete removes the selected entry";
}

TEST_F(Win32Screen, TheFoundNameIsHighlightedWhileTheSearchBoxHasTheFocus) {
  TypeText(L"wm_us");
  ASSERT_EQ(NameOf(GetFocus()), "Text1");
  const HWND view = Window(form_->LV1);
  const int selected = ListView_GetNextItem(view, -1, LVNI_SELECTED);
  ASSERT_GE(selected, 0);
  RECT row{};
  ListView_GetItemRect(view, selected, &row, LVIR_BOUNDS);
  MapWindowPoints(view, Form(), reinterpret_cast<POINT*>(&row), 2);
  const Shot shot = Capture(Form());
  Save(shot, "found-name");
  const COLORREF background = GetSysColor(COLOR_WINDOW);
  // Most of the row, text and all, stands clearly apart from the list.
  int apart = 0, all = 0;
  for (int y = row.top + 1; y < row.bottom - 1; ++y) {
    for (int x = row.left + 2; x < std::min<LONG>(row.right, Place(view).right) - 4; ++x, ++all) {
      apart += Distance(shot.At(x, y), background) >= 120;
    }
  }
  ASSERT_GT(all, 0);
  EXPECT_GE(apart * 2, all) << apart << " of " << all << " pixels of the selected row stand out";
}

TEST_F(Win32Screen, TheColumnHeaderIsDrawnWithItsBorder) {
  const HWND header = ListView_GetHeader(Window(form_->LV1));
  ASSERT_NE(header, nullptr);
  ASSERT_TRUE(IsWindowVisible(header));
  const RECT place = Place(header);
  ASSERT_GT(place.bottom - place.top, 4);
  const Shot shot = Capture(Form());
  Save(shot, "header");
  // The header's fill is the colour of its middle; a border line runs along
  // its bottom edge, and the column's right edge is marked.
  const COLORREF fill = shot.At(place.left + 4, (place.top + place.bottom) / 2);
  bool bottomLine = false;
  for (int y = place.bottom - 3; y < place.bottom && !bottomLine; ++y) {
    int apart = 0;
    for (int x = place.left + 2; x < place.right - 2; ++x) apart += Distance(shot.At(x, y), fill) >= 40;
    bottomLine = apart * 10 >= (place.right - place.left - 4) * 9;
  }
  EXPECT_TRUE(bottomLine) << "no border along the header's bottom edge";
  RECT item{};
  ASSERT_TRUE(Header_GetItemRect(header, 0, &item));
  MapWindowPoints(header, Form(), reinterpret_cast<POINT*>(&item), 2);
  bool divider = false;
  for (int x = item.right - 3; x <= item.right + 1 && !divider; ++x) {
    int apart = 0;
    for (int y = item.top + 3; y < item.bottom - 3; ++y) apart += Distance(shot.At(x, y), fill) >= 40;
    divider = apart * 10 >= (item.bottom - item.top - 6) * 9;
  }
  EXPECT_TRUE(divider) << "no edge at the column's right end";
}

}  // namespace
