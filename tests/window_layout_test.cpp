// The window's design layout, the splitter, the resize layout and the
// minimum window size, driven through the backend's window driver with
// mouse events and window resizes. Where pixels count, the expectations
// follow the backend's twips to a pixel (15 at 96 pixels to the inch).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "support/WindowDriver.h"
#include "support/WindowHarness.h"
#include "window/hook/Module1.h"

namespace qorvane {
namespace {

using testing::PixelRect;
using testing::WindowHarness;

struct Rect {
  int left, top, width, height;
  friend bool operator==(const Rect&, const Rect&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << ")";
  }
};

Rect Of(const platform::Control& control) {
  return {control.Left(), control.Top(), control.Width(), control.Height()};
}

std::map<std::string, const platform::Control*> Controls(const Form1& f) {
  return {{"lblSpt", &f.lblSpt}, {"SB1", &f.SB1},     {"Frame2", &f.Frame2},
          {"Frame3", &f.Frame3}, {"Command3", &f.Command3}, {"Command2", &f.Command2},
          {"Command1", &f.Command1}, {"Option2", &f.Option2}, {"Option1", &f.Option1},
          {"List2", &f.List2},   {"Text2", &f.Text2},   {"Frame1", &f.Frame1},
          {"LV1", &f.LV1},       {"Text1", &f.Text1}};
}

// The backend's twips to a pixel, a whole number at 96, 120 and 144 pixels
// to the inch.
int TwipsPerPixel(const testing::WindowDriver& ui) {
  const double twips = ui.TwipsPerPixel();
  if (twips != std::floor(twips)) throw std::logic_error("twips per pixel not whole: " + std::to_string(twips));
  return static_cast<int>(twips);
}

// The screen the tests run on: 15 twips a pixel (96 pixels to the inch)
// unless QORVANE_TWIPS_PER_PIXEL says otherwise, as tests/win32_dpi_test.sh
// does for the screens it sets up.
TEST(DesignLayout, TwipsPerPixelAreTheScreens) {
  WindowHarness harness;
  harness.Create();
  const char* wanted = std::getenv("QORVANE_TWIPS_PER_PIXEL");
  EXPECT_EQ(testing::MakeWindowDriver()->TwipsPerPixel(), wanted != nullptr ? std::stod(wanted) : 15.0);
}

TEST(DesignLayout, EveryControlInItsContainerAtItsDesignRectangle) {
  struct Row {
    const char* name;
    const char* container;
    Rect twips;
  };
  const Row rows[] = {
      {"lblSpt", "Form1", {4450, 240, 70, 5775}},   {"SB1", "Form1", {0, 6030, 10185, 375}},
      {"Frame2", "Form1", {4560, 120, 5415, 5895}}, {"Frame3", "Frame2", {120, 5160, 5175, 615}},
      {"Command3", "Frame3", {4200, 120, 855, 425}}, {"Command2", "Frame3", {3240, 120, 855, 425}},
      {"Command1", "Frame3", {2280, 120, 855, 425}}, {"Option2", "Frame3", {1200, 240, 975, 255}},
      {"Option1", "Frame3", {120, 240, 975, 255}},   {"List2", "Frame2", {120, 1920, 5175, 3180}},
      {"Text2", "Frame2", {120, 240, 5175, 1575}},   {"Frame1", "Form1", {120, 120, 4335, 5895}},
      {"LV1", "Frame1", {120, 240, 4095, 4935}},     {"Text1", "Frame1", {120, 5280, 4095, 375}},
  };
  WindowHarness harness;
  Form1& form = harness.Create();
  const auto ui = testing::MakeWindowDriver();
  const int tpp = TwipsPerPixel(*ui);
  const auto px = [tpp](int twips) { return static_cast<int>(std::lround(static_cast<double>(twips) / tpp)); };
  // The client area is a whole number of pixels.
  EXPECT_EQ(form.Me.ScaleWidth(), px(10185) * tpp);
  EXPECT_EQ(form.Me.ScaleHeight(), px(6405) * tpp);
  EXPECT_EQ(ui->Geometry("Form1"), (PixelRect{0, 0, px(10185), px(6405)}));
  const auto controls = Controls(form);
  for (Row row : rows) {
    SCOPED_TRACE(row.name);
    // The status bar keeps to the bottom of the client area, which is a
    // whole number of pixels: 10188 x 6408 twips at 12 twips a pixel.
    if (row.name == std::string("SB1")) {
      row.twips = {0, form.Me.ScaleHeight() - 375, form.Me.ScaleWidth(), 375};
    }
    EXPECT_EQ(Of(*controls.at(row.name)), row.twips);
    EXPECT_EQ(ui->ContainerOf(row.name), row.container);
    EXPECT_EQ(ui->Geometry(row.name),
              (PixelRect{px(row.twips.left), px(row.twips.top), px(row.twips.width), px(row.twips.height)}));
  }
  form.Me.Show();
  ui->Settle();
  EXPECT_EQ(ui->Caption("Frame1"), u"所有常量");
  EXPECT_EQ(ui->Caption("Frame2"), u"定义");
  EXPECT_EQ(ui->Caption("Command1"), u"复制");
  EXPECT_EQ(ui->Caption("Command2"), u"清除");
  EXPECT_EQ(ui->Caption("Command3"), u"删除");
  EXPECT_EQ(ui->Caption("Option1"), u"Private");
  EXPECT_EQ(ui->Caption("Option2"), u"Public");
}

class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    form = &harness.Load();
    tpp = TwipsPerPixel(*ui);
  }
  void ResizeTo(int width, int height) { ui->ResizeForm(width, height); }
  // The pointer's x in the form's pixels, turned into a position within the bar.
  int InBar(int formX) const { return formX - ui->Geometry("lblSpt").left; }
  int BarX() const { return ui->Geometry("lblSpt").left; }
  void Press(int formX, testing::Button button = testing::Button::Left) {
    ui->MouseDown("lblSpt", InBar(formX), 10, button);
  }
  void MoveTo(int formX) { ui->MouseMove("lblSpt", InBar(formX), 10); }
  void Release(int formX, testing::Button button = testing::Button::Left) {
    ui->MouseUp("lblSpt", InBar(formX), 10, button);
  }
  // Drags the bar pixel by pixel from one form x to another.
  void Drag(int fromX, int toX) {
    Press(fromX);
    for (int x = fromX; x != toX;) {
      x += toX > x ? 1 : -1;
      MoveTo(x);
    }
    Release(toX);
  }

  WindowHarness harness;
  std::unique_ptr<testing::WindowDriver> ui = testing::MakeWindowDriver();
  Form1* form = nullptr;
  int tpp = 15;
};

TEST_F(Layout, DragEndingAtTheDesignPositionLaysOutBothFrames) {
  const int start = BarX() + 2;
  Drag(start, start + 20);
  EXPECT_EQ(form->lblSpt.Left(), 4450 + 20 * tpp);
  Drag(start + 20, start);
  ASSERT_EQ(form->lblSpt.Left(), 4450);
  EXPECT_EQ(form->Frame1.Width(), 4300);
  EXPECT_EQ(form->Frame2.Left(), 4550);
  EXPECT_EQ(form->Frame2.Width(), form->Me.ScaleWidth() - 4550 - 150);
  EXPECT_EQ(form->LV1.Width(), 4050);
  EXPECT_EQ(form->Text1.Width(), 4050);
  EXPECT_EQ(form->LV1.ColumnHeaderWidth(0), 3700);
  EXPECT_EQ(form->Text2.Width(), form->Frame2.Width() - 250);
  EXPECT_EQ(form->List2.Width(), form->Text2.Width());
  EXPECT_EQ(ui->Geometry("Frame2").left, std::lround(4550.0 / tpp));
}

TEST_F(Layout, DragStopsAtTheLastPositionInsideEitherLimit) {
  const int start = BarX() + 2;
  Drag(start, 0);
  // Each pixel moves the bar by tpp twips, and a move to 1500 twips or less
  // is refused.
  const int leftmost = 4450 - tpp * ((4450 - 1500 - 1) / tpp);
  EXPECT_EQ(form->lblSpt.Left(), leftmost) << "1500 twips or less is refused";
  const int from = BarX() + 2;
  Drag(from, ui->Geometry("Form1").width - 1);
  EXPECT_EQ(form->lblSpt.Left(), leftmost + tpp * ((form->Me.ScaleWidth() - 1500 - leftmost - 1) / tpp))
      << "within 1500 twips of the right edge is refused";
  EXPECT_LT(form->lblSpt.Left(), form->Me.ScaleWidth() - 1500);
}

TEST_F(Layout, MarkerIsDrawnWhileTheLeftButtonIsHeld) {
  const int start = BarX() + 2;
  Press(start);
  EXPECT_EQ(form->lblSpt.LineCount(), 1);
  EXPECT_EQ(form->lblSpt.DrawWidth(), 4);
  MoveTo(start + 30);
  EXPECT_EQ(form->lblSpt.Left(), 4450 + 30 * tpp);
  EXPECT_EQ(form->lblSpt.LineCount(), 1) << "the marker moves with the bar";
  Release(start + 30);
  EXPECT_EQ(form->lblSpt.LineCount(), 0);
}

TEST_F(Layout, RightButtonNeitherMovesNorDraws) {
  const Rect frame2 = Of(form->Frame2);
  const int start = BarX() + 2;
  Press(start, testing::Button::Right);
  EXPECT_EQ(form->lblSpt.LineCount(), 0);
  MoveTo(start + 40);
  Release(start + 40, testing::Button::Right);
  EXPECT_EQ(form->lblSpt.Left(), 4450);
  EXPECT_EQ(Of(form->Frame2), frame2);
  EXPECT_EQ(form->lblSpt.LineCount(), 0);
}

TEST_F(Layout, ResizeLaysOutHeightsAndTheRightFrame) {
  // The window's frame counts towards its minimum outer size of 687 x 454
  // pixels.
  const PixelRect outer = ui->OuterSize(), inner = ui->Geometry("Form1");
  const int smallestWidth = Module1::kMinTrackWidth - (outer.width - inner.width);
  const int smallestHeight = Module1::kMinTrackHeight - (outer.height - inner.height);
  const std::pair<int, int> sizes[] = {{679, 427}, {800, 600}, {1500, 1000}, {687, 454}, {300, 200}};
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(::testing::Message() << width << " x " << height);
    ResizeTo(width, height);
    const int sw = std::max(width, smallestWidth) * tpp;
    const int sh = std::max(height, smallestHeight) * tpp;
    ASSERT_EQ(form->Me.ScaleWidth(), sw);
    ASSERT_EQ(form->Me.ScaleHeight(), sh);
    const int frameHeight = sh - 375 - 100;
    EXPECT_EQ(Of(form->Frame1), (Rect{120, 120, 4335, frameHeight}));
    EXPECT_EQ(Of(form->Frame2), (Rect{4560, 120, sw - 4335 - 400, frameHeight}));
    EXPECT_EQ(Of(form->LV1), (Rect{120, 240, 4095, frameHeight - 1000}));
    EXPECT_EQ(Of(form->Text1), (Rect{120, frameHeight - 1000 + 400, 4095, 375}));
    EXPECT_EQ(Of(form->Text2), (Rect{120, 240, sw - 4335 - 400 - 250, 1575}));
    EXPECT_EQ(Of(form->List2), (Rect{120, 1920, sw - 4335 - 400 - 250, frameHeight - 2600}));
    EXPECT_EQ(Of(form->Frame3), (Rect{120, frameHeight - 700, 5175, 615}));
    EXPECT_EQ(Of(form->lblSpt), (Rect{4450, 240, 70, frameHeight - 100}));
    EXPECT_EQ(Of(form->SB1), (Rect{0, sh - 375, sw, 375}));
    // And on the screen.
    const auto px = [this](int twips) { return static_cast<int>(std::lround(static_cast<double>(twips) / tpp)); };
    EXPECT_EQ(ui->Geometry("Frame2").width, px(sw - 4335 - 400));
    EXPECT_EQ(ui->Geometry("List2").height, px(frameHeight - 2600));
  }
}

TEST_F(Layout, MinimisingAndRestoringKeepsTheLayout) {
  ResizeTo(900, 650);
  std::map<std::string, Rect> before;
  for (const auto& [name, control] : Controls(*form)) before[name] = Of(*control);
  ui->Minimise();
  EXPECT_TRUE(form->Me.Minimized());
  ui->Restore();
  EXPECT_FALSE(form->Me.Minimized());
  for (const auto& [name, control] : Controls(*form)) EXPECT_EQ(Of(*control), before[name]) << name;
}

TEST_F(Layout, ShrinkingAfterAFarDragKeepsTheRightFrameWidth) {
  ResizeTo(2000, 1200);
  const int start = BarX() + 2;
  Press(start);
  MoveTo(1800);
  Release(1800);
  const int frame1 = form->Frame1.Width();
  ASSERT_GT(frame1, 1700 * tpp);
  const int kept = form->Frame2.Width();
  ResizeTo(800, 600);
  ASSERT_LT(form->Me.ScaleWidth() - frame1 - 400, 0);
  EXPECT_EQ(form->Frame2.Width(), kept) << "a negative width is skipped";
  EXPECT_EQ(form->Text2.Width(), kept - 250);
  EXPECT_EQ(form->List2.Width(), kept - 250);
  EXPECT_EQ(form->Frame1.Height(), 600 * tpp - 375 - 100) << "the steps after the refused one run";
  EXPECT_EQ(form->lblSpt.Height(), 600 * tpp - 375 - 200);
}

// The minimum size and the window procedure.

platform::win32::LRESULT OwnProc(platform::win32::HWND hwnd, platform::win32::UINT msg,
                                 platform::win32::WPARAM wParam, platform::win32::LPARAM lParam);
struct Seen {
  platform::win32::HWND hwnd = 0;
  platform::win32::UINT msg = 0;
  platform::win32::WPARAM wParam = 0;
  platform::win32::LPARAM lParam = 0;
} seen;
platform::win32::LRESULT OwnProc(platform::win32::HWND hwnd, platform::win32::UINT msg,
                                 platform::win32::WPARAM wParam, platform::win32::LPARAM lParam) {
  seen = {hwnd, msg, wParam, lParam};
  return 4242;
}

TEST(MinimumSize, HoldsOnlyWhileHooked) {
  namespace win32 = platform::win32;
  WindowHarness harness;
  Form1& form = harness.Create();
  form.Me.Show();
  const auto ui = testing::MakeWindowDriver();
  const auto clientSize = [&] {
    const PixelRect r = ui->Geometry("Form1");
    return std::pair(r.width, r.height);
  };
  ui->ResizeForm(300, 200);
  EXPECT_EQ(clientSize(), std::pair(300, 200)) << "no limit before the hook";

  Module1::HookWindow(form.Me.hWnd());
  EXPECT_NE(Module1::lpPrevWndProc(), 0);
  ui->ResizeForm(300, 200);
  EXPECT_EQ(ui->OuterSize(), (PixelRect{0, 0, Module1::kMinTrackWidth, Module1::kMinTrackHeight}));
  ui->ResizeForm(1600, 1000);
  EXPECT_EQ(clientSize(), std::pair(1600, 1000)) << "enlarging is free";

  const win32::LONG previous = Module1::lpPrevWndProc();
  Module1::UnhookWindow(form.Me.hWnd());
  EXPECT_EQ(win32::SetWindowLongA(form.Me.hWnd(), win32::GWL_WNDPROC, previous), previous)
      << "the previous procedure is back in place";
  ui->ResizeForm(300, 200);
  EXPECT_EQ(clientSize(), std::pair(300, 200));
}

TEST(MinimumSize, OtherMessagesReachTheWindowsOwnProcedure) {
  namespace win32 = platform::win32;
  WindowHarness harness;
  Form1& form = harness.Create();
  const win32::HWND hwnd = form.Me.hWnd();
  const win32::LONG original = win32::SetWindowLongA(hwnd, win32::GWL_WNDPROC, win32::AddressOf(&OwnProc));
  Module1::HookWindow(hwnd);
  EXPECT_EQ(Module1::lpPrevWndProc(), win32::AddressOf(&OwnProc));

  EXPECT_EQ(win32::SendMessageA(hwnd, win32::WM_USER + 7, 11, 13), 4242);
  EXPECT_EQ(seen.hwnd, hwnd);
  EXPECT_EQ(seen.msg, win32::WM_USER + 7);
  EXPECT_EQ(seen.wParam, 11);
  EXPECT_EQ(seen.lParam, 13);

  win32::MINMAXINFO info{};
  info.ptMaxTrackSize = {5000, 4000};
  seen = {};
  EXPECT_EQ(win32::SendMessageA(hwnd, win32::WM_GETMINMAXINFO, 0, reinterpret_cast<win32::LPARAM>(&info)), 0);
  EXPECT_EQ(seen.msg, 0u) << "the hook answers the limits itself";
  EXPECT_EQ(info.ptMinTrackSize.x, 687);
  EXPECT_EQ(info.ptMinTrackSize.y, 454);
  EXPECT_EQ(info.ptMaxTrackSize.x, 5000) << "the other members keep their values";

  Module1::UnhookWindow(hwnd);
  win32::SetWindowLongA(hwnd, win32::GWL_WNDPROC, original);
}

}  // namespace
}  // namespace qorvane
