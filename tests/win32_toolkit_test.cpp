// The Win32 backend's toolkit on the real Windows API (under Wine in the
// build): twips and fonts by DPI, the hook's minimum size, the virtual name
// list, and what the controls are made of.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "database/NameList.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/Frame.h"
#include "platform/ListView.h"
#include "platform/OptionButton.h"
#include "platform/PictureBox.h"
#include "platform/StatusBar.h"
#include "platform/TextBox.h"
#include "platform/win32/Win32Control.h"
#include "platform/win32/Win32Forms.h"
#include "support/RaisedNumber.h"
#include "window/hook/Module1.h"
// After <windows.h>, which it needs.
#include <commctrl.h>

namespace {

using namespace qorvane;
using platform::Form;
using qorvane::testing::RaisedNumber;

// Fixture for the tests that build real windows; its suite setup creates the application once for
// all the tests in the suite.
class Win32Toolkit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The argument count, the name, the list and the application are all static locals, so they
    // outlive this function and last to the end of the process, and the application is built only
    // once.
    static int argc = 1;
    static char name[] = "win32_toolkit_test";
    static char* argv[] = {name, nullptr};
    static platform::Application app(argc, argv);
  }
  // Gives the form's whole window rectangle in screen pixels, frame and caption included. This is
  // the size the hook's minimum track size limits, unlike the client area.
  static RECT Outer(const Form& form) {
    RECT outer{};
    GetWindowRect(platform::win32::WindowOf(form.hWnd()), &outer);
    return outer;
  }
};

// One screen density and the values the conversions must give at it; every row is worked from 1440
// twips to the inch.
struct DpiCase {
  int dpi;
  // 1440 divided by the DPI: 15 at 96, 12 at 120, 10 at 144.
  double twipsPerPixel;
  // A negative pixel height of 8.25 × DPI / 72 rounded: 11 at 96, 13.75 to 14 at 120, 16.5 to 17
  // at 144.
  int fontHeight;    // "MS Sans Serif" 8.25 pt
  // 10305 twips divided by the twips per pixel, rounded: 687 at 96, 858.75 to 859 at 120, 1030.5
  // to 1031 at 144.
  int minTrackWidth;  // 10305 twips
};

// Lets gtest print a case by its DPI in its messages.
std::ostream& operator<<(std::ostream& out, const DpiCase& c) { return out << c.dpi << " DPI"; }

class Win32Dpi : public ::testing::TestWithParam<DpiCase> {};

TEST_P(Win32Dpi, TwipsAndFontsFollowTheScreensPixelsPerInch) {
  const DpiCase c = GetParam();
  EXPECT_DOUBLE_EQ(platform::win32::TwipsPerPixel(c.dpi), c.twipsPerPixel);
  EXPECT_EQ(platform::win32::FontHeight(8.25, c.dpi), c.fontHeight);
  EXPECT_EQ(platform::win32::TwipsToScreen(10305, c.dpi), c.minTrackWidth);
  // Going back to twips is a plain multiplication with no rounding, so at 120 DPI, 859 pixels give
  // 10308 twips, not the 10305 that went in.
  EXPECT_DOUBLE_EQ(platform::win32::ScreenToTwips(c.minTrackWidth, c.dpi), c.minTrackWidth * c.twipsPerPixel);
}

// Each case is named by its DPI, so the tests show as .../96, .../120 and .../144.
INSTANTIATE_TEST_SUITE_P(At96And120And144, Win32Dpi,
                         ::testing::Values(DpiCase{96, 15, -11, 687}, DpiCase{120, 12, -14, 859},
                                           DpiCase{144, 10, -17, 1031}),
                         [](const auto& info) { return std::to_string(info.param.dpi); });

// The client width in pixels must be the twips converted at the DPI the screen reports, while
// ScaleWidth and ScaleHeight read back the twips that were set, unchanged by rounding.
TEST_F(Win32Toolkit, TwipsComeFromTheScreensLogPixelsX) {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(platform::win32::ScreenDpi(), dpi);
  Form form(u"Form");
  form.SetClientSize(4500, 3000);
  RECT inner{};
  GetClientRect(platform::win32::WindowOf(form.hWnd()), &inner);
  EXPECT_EQ(inner.right, platform::win32::TwipsToScreen(4500, dpi));
  EXPECT_EQ(form.ScaleWidth(), 4500);
  EXPECT_EQ(form.ScaleHeight(), 3000);
}

TEST_F(Win32Toolkit, TheHookSubclassesTheWindowAndKeepsItsMinimumSize) {
  Form form(u"Form");
  form.SetCaption(u"Qorvane");
  const ::HWND window = platform::win32::WindowOf(form.hWnd());
  const auto classProc = GetWindowLongPtrW(window, GWLP_WNDPROC);
  // At 96 DPI, 15 twips make a pixel, so this asks for about 200 by 150 pixels. The assertion
  // below checks that this is narrower than the minimum, so the growth after hooking can be seen.
  form.SetClientSize(15 * 200, 15 * 150);
  RECT outer = Outer(form);
  ASSERT_LT(outer.right - outer.left, Module1::kMinTrackWidth);

  // Hooking replaces the window procedure, as the changed GWLP_WNDPROC shows, and keeps the
  // previous one so that other messages can be passed on to it.
  Module1::HookWindow(form.hWnd());
  EXPECT_NE(GetWindowLongPtrW(window, GWLP_WNDPROC), classProc);
  EXPECT_NE(Module1::lpPrevWndProc(), 0);
  // The window grew to its limits at once, and cannot be made smaller.
  outer = Outer(form);
  EXPECT_EQ(outer.right - outer.left, Module1::kMinTrackWidth);
  EXPECT_EQ(outer.bottom - outer.top, Module1::kMinTrackHeight);
  // While the hook is in place, a request below the minimum is held at the limit.
  form.SetClientSize(15 * 100, 15 * 100);
  outer = Outer(form);
  EXPECT_EQ(outer.right - outer.left, Module1::kMinTrackWidth);
  // Every other message reaches the window's own procedure.
  wchar_t caption[16] = {};
  // WM_GETTEXT returns the number of characters copied: 7 for "Qorvane", which fits the
  // 16-character buffer.
  EXPECT_EQ(SendMessageW(window, WM_GETTEXT, 16, reinterpret_cast<LPARAM>(caption)), 7);
  EXPECT_EQ(std::wstring(caption), L"Qorvane");

  // Once unhooked, the same request shrinks the window below the limit again.
  Module1::UnhookWindow(form.hWnd());
  form.SetClientSize(15 * 100, 15 * 100);
  outer = Outer(form);
  EXPECT_LT(outer.right - outer.left, Module1::kMinTrackWidth);
}

// Show must raise Resize at least once and put the window's centre within one pixel of the centre
// of the primary monitor's work area; the pixel of tolerance covers integer halving.
TEST_F(Win32Toolkit, TheFormIsCentredOnFirstShowWithItsIcon) {
  Form form(u"Form");
  form.SetIcon(u"qorvane.svg");
  form.SetClientSize(15 * 400, 15 * 300);
  int resized = 0;
  form.Resize = [&] { ++resized; };
  form.Show();
  EXPECT_TRUE(form.Visible());
  EXPECT_GE(resized, 1);
  const RECT outer = Outer(form);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(platform::win32::WindowOf(form.hWnd()), MONITOR_DEFAULTTOPRIMARY), &monitor);
  EXPECT_NEAR((outer.left + outer.right) / 2, (monitor.rcWork.left + monitor.rcWork.right) / 2, 1);
  EXPECT_NEAR((outer.top + outer.bottom) / 2, (monitor.rcWork.top + monitor.rcWork.bottom) / 2, 1);
  EXPECT_NE(SendMessageW(platform::win32::WindowOf(form.hWnd()), WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_EQ(RaisedNumber([&] { form.SetIcon(u"missing.png"); }), 326);
}

TEST_F(Win32Toolkit, TheNameListIsAVirtualReportViewOverTheNames) {
  Form form(u"Form");
  database::NameList names;
  // Every generated name begins "NAME_", so WM_USER, appended last at index 100000, is the only
  // name that begins with "wm_us" in any letter case.
  for (int i = 0; i < 100000; ++i) names.Append(u"NAME_" + std::u16string(1, u'A' + i % 26) + u"_" + std::u16string(1, u'0' + i % 10));
  names.Append(u"WM_USER");
  // The view is an owner-data report view: it is given only a count and asks for each row's text
  // as it needs it, as the GetItemText call below shows.
  platform::ListView list(form, u"LV1", names);
  list.AddColumnHeader(u"名称", 3000);
  const ::HWND view = list.impl().hwnd;
  EXPECT_TRUE(GetWindowLongW(view, GWL_STYLE) & LVS_OWNERDATA);
  EXPECT_EQ(GetWindowLongW(view, GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_EQ(ListView_GetItemCount(view), 100001);

  // The view asks for a row's text when it needs it.
  wchar_t text[32] = {};
  ListView_GetItemText(view, 100000, 0, text, 32);
  EXPECT_EQ(std::wstring(text), L"WM_USER");
  EXPECT_EQ(list.FindItem(u"wm_us"), 100000);

  // Names added show after Refresh.
  names.Append(u"ZZ_LAST");
  // Appending to the list leaves the count the view was given unchanged until Refresh passes it
  // on: 100001 before, 100002 after.
  EXPECT_EQ(ListView_GetItemCount(view), 100001);
  list.Refresh();
  EXPECT_EQ(ListView_GetItemCount(view), 100002);

  std::optional<int> clicked;
  list.ItemClick = [&](int index) { clicked = index; };
  // A selection set by the program leaves clicked empty. A selection changed through the view's
  // own item state, as a click would change it, raises ItemClick with the row.
  list.SetSelectedItem(100000);
  EXPECT_EQ(list.SelectedItem(), 100000);
  EXPECT_FALSE(clicked);  // the program's own selection raises no ItemClick
  ListView_SetItemState(view, 5, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(clicked, 5);
  EXPECT_EQ(list.SelectedItem(), 5);
}

TEST_F(Win32Toolkit, FramesTextBoxesOptionsAndTheStatusBar) {
  Form form(u"Form");
  form.SetClientSize(15 * 600, 15 * 400);
  platform::Frame captioned(form, u"Frame1", u"定义");
  platform::Frame bare(captioned, u"Frame3", u"", platform::Frame::Border::None);
  // A frame draws its border and caption itself, beneath what lies on it:
  // no group box of its own, which would draw over the controls.
  for (const ::HWND frame : {captioned.impl().hwnd, bare.impl().hwnd}) {
    // A child of class Button would be a group box, which must not exist here.
    EXPECT_EQ(FindWindowExW(frame, nullptr, L"Button", nullptr), nullptr);
    EXPECT_TRUE(GetWindowLongW(frame, GWL_STYLE) & WS_CLIPCHILDREN);
  }

  platform::TextBox definition(captioned, u"Text2", {.multiLine = true, .verticalScrollBar = true, .readOnly = true});
  const LONG style = GetWindowLongW(definition.impl().hwnd, GWL_STYLE);
  EXPECT_TRUE(style & ES_MULTILINE);
  EXPECT_TRUE(style & WS_VSCROLL);
  EXPECT_TRUE(style & ES_READONLY);
  int changes = 0;
  definition.Change = [&] { ++changes; };
  definition.SetText(u"WM_USER = &H400");
  EXPECT_EQ(definition.Text(), u"WM_USER = &H400");
  // SetText raises Change exactly once.
  EXPECT_EQ(changes, 1);

  platform::OptionButton option1(bare, u"Option1", u"Private");
  platform::OptionButton option2(bare, u"Option2", u"Public");
  // Only the first option starts a group, so the system treats the two options as one group.
  EXPECT_TRUE(GetWindowLongW(option1.impl().hwnd, GWL_STYLE) & WS_GROUP);
  EXPECT_FALSE(GetWindowLongW(option2.impl().hwnd, GWL_STYLE) & WS_GROUP);
  option1.SetValue(true);
  // Setting the second option clears the first.
  option2.SetValue(true);
  EXPECT_FALSE(option1.Value());
  EXPECT_TRUE(option2.Value());
  // Tab enters the group at the selected one.
  EXPECT_FALSE(GetWindowLongW(option1.impl().hwnd, GWL_STYLE) & WS_TABSTOP);
  EXPECT_TRUE(GetWindowLongW(option2.impl().hwnd, GWL_STYLE) & WS_TABSTOP);

  // Heights and panel widths are in twips; 1440 twips are one inch.
  platform::StatusBar bar(form, u"SB1", 375);
  bar.AddPanel(u"", 1440);
  bar.AddPanel(u"双击名称加入列表", 1440, u"双击名称加入列表");
  bar.SetPanelText(0, u"个数：100399");
  // With no buffer, SB_GETPARTS returns the number of parts, one for each AddPanel.
  EXPECT_EQ(SendMessageW(bar.impl().hwnd, SB_GETPARTS, 0, 0), 2);
  wchar_t panel[64] = {};
  SendMessageW(bar.impl().hwnd, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(panel));
  EXPECT_EQ(std::wstring(panel), L"个数：100399");
  // On the bottom edge at the form's full width, through a resize.
  form.SetClientSize(15 * 700, 15 * 500);
  // After the form grows to 700 by 500 pixels at 96 DPI, the bar's bottom must still meet the
  // client's bottom, and its width must match the client's width.
  EXPECT_EQ(bar.Top() + bar.Height(), form.ScaleHeight());
  EXPECT_EQ(bar.Width(), form.ScaleWidth());
  // A later panel keeps its minimum width, or grows to a text that is wider.
  RECT part{};
  ASSERT_TRUE(SendMessageW(bar.impl().hwnd, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part)));
  // 1440 twips are one inch, so the minimum in pixels equals the DPI, 96 at 96 DPI; the two pixels
  // either side allow for the part's borders.
  const int minimum = platform::win32::TwipsToScreen(1440, platform::win32::ScreenDpi());
  EXPECT_GE(part.right - part.left, minimum - 2);
  EXPECT_LE(part.right - part.left, minimum + 2);
  const std::wstring longer = L"Double-click a name to add it, then copy the list";
  platform::StatusBar wide(form, u"SB2", 375);
  wide.AddPanel(u"", 1440);
  wide.AddPanel(std::u16string(longer.begin(), longer.end()), 1440);
  ASSERT_TRUE(SendMessageW(wide.impl().hwnd, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part)));
  const HDC dc = GetDC(wide.impl().hwnd);
  // The text is measured in the bar's own font, so it is compared with the part's width in the
  // same pixels the bar draws in.
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(wide.impl().hwnd, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc, longer.c_str(), static_cast<int>(longer.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(wide.impl().hwnd, dc);
  EXPECT_GT(extent.cx, minimum);
  // The part must be wider than the text, not merely as wide, which leaves room for its borders.
  EXPECT_GT(part.right - part.left, extent.cx);
}

TEST_F(Win32Toolkit, TheSplitterHasItsCursorAndCapturesTheMouseWhileDragged) {
  Form form(u"Form");
  form.Show();
  platform::PictureBox splitter(form, u"Picture1");
  splitter.Move(1500, 0, 60, 3000);
  splitter.SetMouseIcon(u"splitter.png");
  const ::HWND surface = splitter.impl().hwnd;
  // This sends WM_SETCURSOR as the system does when the mouse moves over the client area. The
  // surface must then set the cursor loaded from resource 2 of the executable.
  SendMessageW(surface, WM_SETCURSOR, reinterpret_cast<WPARAM>(surface), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(2)));
  // An icon file that cannot be found raises error 326.
  EXPECT_EQ(RaisedNumber([&] { splitter.SetMouseIcon(u"missing.png"); }), 326);

  std::vector<std::string> events;
  splitter.MouseDown = [&](int button, int, float x, float) { events.push_back("down " + std::to_string(button) + " " + std::to_string(static_cast<int>(x))); };
  splitter.MouseMove = [&](int button, int, float x, float) { events.push_back("move " + std::to_string(button) + " " + std::to_string(static_cast<int>(x))); };
  splitter.MouseUp = [&](int button, int, float, float) { events.push_back("up " + std::to_string(button)); };
  // The press at x = 2 must capture the mouse, so that the move to x = -40, left of the surface,
  // still reaches it; the release must then free the capture.
  SendMessageW(surface, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 10));
  EXPECT_EQ(GetCapture(), surface);
  SendMessageW(surface, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-40, 10));
  SendMessageW(surface, WM_LBUTTONUP, 0, MAKELPARAM(-40, 10));
  EXPECT_EQ(GetCapture(), nullptr);
  // Truncating to int is exact at the tested densities, which give 15, 12 or 10 twips per pixel.
  const int twips = static_cast<int>(platform::win32::TwipsPerPixel(platform::win32::ScreenDpi()));
  // Coordinates arrive in twips, so at 96 DPI the events read "down 1 30", "move 1 -600" and "up
  // 1"; button 1 is the left button.
  EXPECT_EQ(events, (std::vector<std::string>{"down 1 " + std::to_string(2 * twips),
                                              "move 1 " + std::to_string(-40 * twips), "up 1"}));
}

}  // namespace
