// The window's design layout, the splitter, the resize layout and the
// minimum window size, with real mouse events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <map>
#include <algorithm>
#include <climits>

#include "support/FormWidgets.h"
#include "support/WindowHarness.h"
#include "window/hook/Module1.h"

namespace qorvane {
namespace {

using testing::WindowHarness;

// Converts twips to pixels at 15 twips per pixel, rounding halves away from zero with lround; for
// example 4450 twips is 296.67 and becomes 297 pixels.
int Px(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

// A rectangle in twips that compares memberwise through the defaulted ==; the stream operator lets
// gtest print both sides when an EXPECT_EQ on two Rects fails.
struct Rect {
  int left, top, width, height;
  friend bool operator==(const Rect&, const Rect&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << ")";
  }
};

// Reads a control's position and size in twips into a Rect, so a whole rectangle is checked with
// one comparison.
Rect Of(const platform::Control& control) {
  return {control.Left(), control.Top(), control.Width(), control.Height()};
}

// Maps each of the fourteen checked controls to its name on the form, which is the same name
// FormWidget uses for its Qt widget; the tests look controls up by name and take snapshots of all
// of them.
std::map<std::string, const platform::Control*> Controls(const Form1& f) {
  return {{"lblSpt", &f.lblSpt}, {"SB1", &f.SB1},     {"Frame2", &f.Frame2},
          {"Frame3", &f.Frame3}, {"Command3", &f.Command3}, {"Command2", &f.Command2},
          {"Command1", &f.Command1}, {"Option2", &f.Option2}, {"Option1", &f.Option1},
          {"List2", &f.List2},   {"Text2", &f.Text2},   {"Frame1", &f.Frame1},
          {"LV1", &f.LV1},       {"Text1", &f.Text1}};
}

TEST(DesignLayout, EveryControlInItsContainerAtItsDesignRectangle) {
  // One control's name, the object name of the widget it must sit in, and its design rectangle in
  // twips.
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
  // The form's scale size must be the design size: SB1 spans the full 10185-twip width and ends at
  // 6030 + 375 = 6405.
  WindowHarness harness;
  Form1& form = harness.Create();
  EXPECT_EQ(form.Me.ScaleWidth(), 10185);
  EXPECT_EQ(form.Me.ScaleHeight(), 6405);
  const auto controls = Controls(form);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each control is checked twice, once on the form object in twips and once as the Qt widget's
    // pixel geometry; Frame2 at 4560, 120 and 5415 x 5895 twips must be the widget rectangle 304,
    // 8 and 361 x 393.
    EXPECT_EQ(Of(*controls.at(row.name)), row.twips);
    const QWidget* widget = testing::FormWidget(row.name);
    ASSERT_NE(widget, nullptr);
    // The parent's object name proves the nesting, for example that Frame3 and its buttons sit
    // inside Frame2 and not directly on the window.
    EXPECT_EQ(widget->parentWidget()->objectName(), QLatin1String(row.container));
    EXPECT_EQ(widget->geometry(), QRect(Px(row.twips.left), Px(row.twips.top),
                                        Px(row.twips.width), Px(row.twips.height)));
  }
  // Captions are laid out with the fonts, when the window first appears.
  form.Me.Show();
  EXPECT_EQ(testing::FormWidget("Frame1")->property("title").toString(), QStringLiteral("所有常量"));
  EXPECT_EQ(testing::FormWidget("Frame2")->property("title").toString(), QStringLiteral("定义"));
  EXPECT_EQ(testing::FormWidget("Command1")->property("text").toString(), QStringLiteral("复制"));
  EXPECT_EQ(testing::FormWidget("Command2")->property("text").toString(), QStringLiteral("清除"));
  EXPECT_EQ(testing::FormWidget("Command3")->property("text").toString(), QStringLiteral("删除"));
  EXPECT_EQ(testing::FormWidget("Option1")->property("text").toString(), QStringLiteral("Private"));
  EXPECT_EQ(testing::FormWidget("Option2")->property("text").toString(), QStringLiteral("Public"));
}

// Loads the whole form and finds the window and the splitter bar widget; the helpers send real Qt
// mouse events to the bar, with positions given in window pixels.
class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    form = &harness.Load();
    window = testing::FormWidget("Form1");
    bar = testing::FormWidget("lblSpt");
    // A failed ASSERT in SetUp ends the test, so no helper ever uses a null bar.
    ASSERT_NE(bar, nullptr);
  }
  void ResizeTo(int width, int height) {
    window->resize(width, height);
    // Lets the resize event reach the form's handler before the test reads any position.
    QApplication::processEvents();
  }
  // The pointer's x in the window's pixels, turned into a position within the bar.
  QPoint InBar(int windowX) const { return {windowX - bar->x(), 10}; }
  void Press(int windowX, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(bar, button, {}, InBar(windowX));
  }
  void MoveTo(int windowX) { QTest::mouseMove(bar, InBar(windowX)); }
  void Release(int windowX, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseRelease(bar, button, {}, InBar(windowX));
  }
  // Drags the bar pixel by pixel from one window x to another.
  void Drag(int fromX, int toX) {
    Press(fromX);
    // Steps one pixel at a time towards toX in either direction, so every intermediate move event
    // is sent; when fromX equals toX only the press and the release are sent.
    for (int x = fromX; x != toX;) {
      x += toX > x ? 1 : -1;
      MoveTo(x);
    }
    Release(toX);
  }
  // Reports whether any pixel of the bar is exactly black, which is how the tests detect the
  // marker drawn while the bar is dragged.
  bool BarShowsMarker() const {
    const QImage image = bar->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) == Qt::black) return true;
      }
    }
    return false;
  }

  // The harness owns the form; form, window and bar are non-owning pointers that SetUp fills in.
  WindowHarness harness;
  Form1* form = nullptr;
  QWidget* window = nullptr;
  QWidget* bar = nullptr;
};

TEST_F(Layout, DragEndingAtTheDesignPositionLaysOutBothFrames) {
  const int start = bar->x() + 2;
  Drag(start, start + 20);
  // Each pixel the bar moves shifts lblSpt by 15 twips, so 20 pixels to the right gives 4450 + 300
  // = 4750.
  EXPECT_EQ(form->lblSpt.Left(), 4450 + 20 * 15);
  Drag(start + 20, start);
  ASSERT_EQ(form->lblSpt.Left(), 4450);
  // After the drag the layout no longer uses the design rectangles: with the bar at 4450, Frame1
  // is 4450 - 150 = 4300 wide, Frame2 starts at 4450 + 100 = 4550, the controls inside are 250
  // narrower than their frame (LV1 and Text1 are 4050), and LV1's column is 4050 - 350 = 3700.
  EXPECT_EQ(form->Frame1.Width(), 4300);
  EXPECT_EQ(form->Frame2.Left(), 4550);
  EXPECT_EQ(form->Frame2.Width(), form->Me.ScaleWidth() - 4550 - 150);
  EXPECT_EQ(form->LV1.Width(), 4050);
  EXPECT_EQ(form->Text1.Width(), 4050);
  EXPECT_EQ(form->LV1.ColumnHeaderWidth(0), 3700);
  EXPECT_EQ(form->Text2.Width(), form->Frame2.Width() - 250);
  EXPECT_EQ(form->List2.Width(), form->Text2.Width());
  // The Qt widget moves as well: 4550 / 15 = 303.33, which rounds to 303 pixels.
  EXPECT_EQ(testing::FormWidget("Frame2")->x(), Px(4550));
}

TEST_F(Layout, DragStopsAtTheLastPositionInsideEitherLimit) {
  const int start = bar->x() + 2;
  // Dragging to window x 0 moves in 15-twip steps from 4450; 196 steps reach 1510, and the 197th
  // step, to 1495, is refused, so the bar stays at the last position it accepted.
  Drag(start, 0);
  EXPECT_EQ(form->lblSpt.Left(), 1510) << "1500 twips or less is refused";
  const int from = bar->x() + 2;
  Drag(from, window->width() - 1);
  // From 1510 the bar again moves in 15-twip steps and stops below ScaleWidth - 1500; at a width
  // of 10185 the limit is 8685, (10185 - 3011) / 15 = 478 steps are taken, and the bar ends at
  // 8680.
  EXPECT_EQ(form->lblSpt.Left(), 1510 + 15 * ((form->Me.ScaleWidth() - 1500 - 1510 - 1) / 15))
      << "within 1500 twips of the right edge is refused";
  EXPECT_LT(form->lblSpt.Left(), form->Me.ScaleWidth() - 1500);
}

TEST_F(Layout, MarkerShowsWhileTheLeftButtonIsHeld) {
  const int start = bar->x() + 2;
  EXPECT_FALSE(BarShowsMarker());
  Press(start);
  // While the left button is held, the bar carries one line of draw width 4, and that line is the
  // marker.
  EXPECT_EQ(form->lblSpt.LineCount(), 1);
  EXPECT_EQ(form->lblSpt.DrawWidth(), 4);
  EXPECT_TRUE(BarShowsMarker());
  MoveTo(start + 30);
  EXPECT_EQ(form->lblSpt.Left(), 4450 + 30 * 15);
  EXPECT_TRUE(BarShowsMarker()) << "the marker moves with the bar";
  const QImage seen = window->grab().toImage();
  // Samples the grab of the whole window, not only of the bar, at the middle of the bar, to show
  // the marker also shows over the frame it was dragged across.
  EXPECT_EQ(seen.pixelColor(bar->x() + 1, bar->y() + bar->height() / 2), QColor(Qt::black))
      << "the marker shows over the frame the bar was dragged across";
  Release(start + 30);
  // Releasing the button removes the line, so both the line count and the black pixels are gone.
  EXPECT_EQ(form->lblSpt.LineCount(), 0);
  EXPECT_FALSE(BarShowsMarker());
}

// A right-button press adds no line, and a press, move and release with the right button leave
// both the bar and Frame2's rectangle exactly as they were.
TEST_F(Layout, RightButtonNeitherMovesNorDraws) {
  const Rect frame2 = Of(form->Frame2);
  const int start = bar->x() + 2;
  Press(start, Qt::RightButton);
  EXPECT_EQ(form->lblSpt.LineCount(), 0);
  QTest::mouseMove(bar, InBar(start + 40));
  Release(start + 40, Qt::RightButton);
  EXPECT_EQ(form->lblSpt.Left(), 4450);
  EXPECT_EQ(Of(form->Frame2), frame2);
  EXPECT_FALSE(BarShowsMarker());
}

TEST_F(Layout, ResizeLaysOutHeightsAndTheRightFrame) {
  // The window's frame counts towards its minimum outer size of 687 x 454.
  const QSize frame = window->frameGeometry().size() - window->size();
  const QSize smallest = QSize(687, 454) - frame;
  // Two requested sizes are below the minimum, and 687 x 454 is below it too once used as an inner
  // size, so those three are expected to be clamped.
  const QSize sizes[] = {{679, 427}, {800, 600}, {1500, 1000}, {687, 454}, {300, 200}};
  for (const QSize& size : sizes) {
    SCOPED_TRACE(::testing::Message() << size.width() << " x " << size.height());
    ResizeTo(size.width(), size.height());
    // The expected scale size is the larger of the requested size and the smallest inner size, at
    // 15 twips per pixel; for example 800 x 600 gives 12000 x 9000 twips.
    const int sw = std::max(size.width(), smallest.width()) * 15;
    const int sh = std::max(size.height(), smallest.height()) * 15;
    ASSERT_EQ(form->Me.ScaleWidth(), sw);
    ASSERT_EQ(form->Me.ScaleHeight(), sh);
    // At a height of 9000 this gives a frame height of 8525, so LV1 is 7525 high, Text1 is at
    // 7925, List2 is 5925 high, Frame3 is at 7825, and the bar is 8425 high; at a width of 12000,
    // Frame2 is 7265 wide and Text2 7015.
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
  }
}

// Takes a snapshot of all fourteen rectangles at 900 x 650, then minimises and restores the
// window, and requires every rectangle to come back unchanged.
TEST_F(Layout, MinimisingAndRestoringKeepsTheLayout) {
  ResizeTo(900, 650);
  std::map<std::string, Rect> before;
  for (const auto& [name, control] : Controls(*form)) before[name] = Of(*control);
  window->setWindowState(Qt::WindowMinimized);
  QApplication::processEvents();
  EXPECT_TRUE(form->Me.Minimized());
  window->setWindowState(Qt::WindowNoState);
  QApplication::processEvents();
  for (const auto& [name, control] : Controls(*form)) EXPECT_EQ(Of(*control), before[name]) << name;
}

TEST_F(Layout, ShrinkingAfterAFarDragKeepsTheRightFrameWidth) {
  ResizeTo(2000, 1200);
  const int start = bar->x() + 2;
  Press(start);
  // A single move to x 1800 at a window width of 2000 makes Frame1 more than 20000 twips wide.
  MoveTo(1800);
  Release(1800);
  const int frame1 = form->Frame1.Width();
  ASSERT_GT(frame1, 20000);
  const int kept = form->Frame2.Width();
  ResizeTo(800, 600);
  // At a width of 800 the right frame's computed width, 12000 - Frame1 - 400, is negative.
  ASSERT_LT(form->Me.ScaleWidth() - frame1 - 400, 0);
  EXPECT_EQ(form->Frame2.Width(), kept) << "a negative width is skipped";
  EXPECT_EQ(form->Text2.Width(), kept - 250);
  EXPECT_EQ(form->List2.Width(), kept - 250);
  // The height of 600 is 9000 twips, so Frame1 becomes 9000 - 375 - 100 = 8525 high and the bar
  // 8425.
  EXPECT_EQ(form->Frame1.Height(), 9000 - 375 - 100) << "the steps after the refused one run";
  EXPECT_EQ(form->lblSpt.Height(), 9000 - 375 - 200);
}

// The minimum size and the window procedure.

platform::win32::LRESULT OwnProc(platform::win32::HWND hwnd, platform::win32::UINT msg,
                                 platform::win32::WPARAM wParam, platform::win32::LPARAM lParam);
// The arguments of OwnProc's last call, kept in a global so that a free-function window procedure
// can record them.
struct Seen {
  platform::win32::HWND hwnd = 0;
  platform::win32::UINT msg = 0;
  platform::win32::WPARAM wParam = 0;
  platform::win32::LPARAM lParam = 0;
} seen;
// Records its arguments and returns 4242, a value the test can recognise as coming from this
// procedure.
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
  QWidget* window = testing::FormWidget("Form1");
  window->resize(300, 200);
  // Before the hook, the window can be made smaller than the minimum.
  EXPECT_EQ(window->size(), QSize(300, 200)) << "no limit before the hook";

  Module1::HookWindow(form.Me.hWnd());
  // HookWindow stores the procedure it replaces, so that value is nonzero once the hook is in
  // place.
  EXPECT_NE(Module1::lpPrevWndProc(), 0);
  window->resize(300, 200);
  // With the hook in place, a resize to 300 x 200 is clamped to an outer size of 687 x 454.
  EXPECT_EQ(window->frameGeometry().size(), QSize(687, 454));
  window->resize(1600, 1000);
  EXPECT_EQ(window->size(), QSize(1600, 1000)) << "enlarging is free";

  const win32::LONG previous = Module1::lpPrevWndProc();
  Module1::UnhookWindow(form.Me.hWnd());
  // SetWindowLongA returns the procedure in place before the call, so getting previous back shows
  // that unhooking restored it; the call leaves it unchanged.
  EXPECT_EQ(win32::SetWindowLongA(form.Me.hWnd(), win32::GWL_WNDPROC, previous), previous)
      << "the previous procedure is back in place";
  window->resize(300, 200);
  EXPECT_EQ(window->size(), QSize(300, 200));
}

TEST(MinimumSize, OtherMessagesReachTheWindowsOwnProcedure) {
  namespace win32 = platform::win32;
  WindowHarness harness;
  Form1& form = harness.Create();
  const win32::HWND hwnd = form.Me.hWnd();
  // Installs OwnProc first, so the hook records it as the previous procedure; the original is kept
  // to restore at the end.
  const win32::LONG original = win32::SetWindowLongA(hwnd, win32::GWL_WNDPROC, win32::AddressOf(&OwnProc));
  Module1::HookWindow(hwnd);
  EXPECT_EQ(Module1::lpPrevWndProc(), win32::AddressOf(&OwnProc));

  // A message the hook does not handle passes through to OwnProc with its arguments unchanged, and
  // OwnProc's 4242 comes back to the sender.
  EXPECT_EQ(win32::SendMessageA(hwnd, win32::WM_USER + 7, 11, 13), 4242);
  EXPECT_EQ(seen.hwnd, hwnd);
  EXPECT_EQ(seen.msg, win32::WM_USER + 7);
  EXPECT_EQ(seen.wParam, 11);
  EXPECT_EQ(seen.lParam, 13);

  win32::MINMAXINFO info{};
  // A preset maximum shows that the hook writes only the minimum-size fields.
  info.ptMaxTrackSize = {5000, 4000};
  // Clears seen so that any call passed on to OwnProc would show up.
  seen = {};
  EXPECT_EQ(win32::SendMessageA(hwnd, win32::WM_GETMINMAXINFO, 0, reinterpret_cast<win32::LPARAM>(&info)), 0);
  EXPECT_EQ(seen.msg, 0u) << "the hook answers the limits itself";
  EXPECT_EQ(info.ptMinTrackSize.x, 687);
  EXPECT_EQ(info.ptMinTrackSize.y, 454);
  EXPECT_EQ(info.ptMaxTrackSize.x, 5000) << "the other members keep their values";

  // Unhooking puts OwnProc back, and then the original procedure is restored, which leaves the
  // harness's window as it was.
  Module1::UnhookWindow(hwnd);
  win32::SetWindowLongA(hwnd, win32::GWL_WNDPROC, original);
}

// A large desktop font (16 pt): each frame's caption stands whole above the
// controls below it. The frame drawn without its controls shows some caption
// above its highest control and nothing of it further down, where a control
// would hide it.
TEST(LargeFont, FrameCaptionsAreNotHiddenByTheControlsBelowThem) {
  // Restores the application font in its destructor, so the font is reset even when an ASSERT
  // leaves the test early.
  struct RestoreFont {
    QFont font = QApplication::font();
    ~RestoreFont() { QApplication::setFont(font); }
  } restore;
  QFont large = restore.font;
  large.setPointSizeF(16);
  QApplication::setFont(large);

  WindowHarness harness;
  harness.Load();
  for (const char* name : {"Frame1", "Frame2"}) {
    SCOPED_TRACE(name);
    auto* frame = testing::FormWidget<QGroupBox>(name);
    ASSERT_NE(frame, nullptr);
    // The highest direct child's y; it stays INT_MAX when the frame has no children, which the
    // ASSERT then catches.
    int top = INT_MAX;
    for (const QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      top = std::min(top, child->y());
    }
    ASSERT_LT(top, frame->height());

    // The caption's ink: what the frame draws with its text shown and not
    // with its text drawn in no colour.
    const auto render = [&] {
      QImage image(frame->size(), QImage::Format_ARGB32);
      // A transparent fill leaves only what the frame itself paints.
      image.fill(Qt::transparent);
      frame->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
      return image;
    };
    const QImage with = render();
    const QPalette palette = frame->palette();
    QPalette unseen = palette;
    // Makes every text colour role transparent, so the second render differs from the first only
    // where caption text was drawn; the original palette is put back right after.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
      unseen.setColor(role, Qt::transparent);
    }
    frame->setPalette(unseen);
    const QImage without = render();
    frame->setPalette(palette);
    // Counts the pixels that differ between the two renders in rows fromRow up to but not
    // including toRow, skipping 3 pixels at each side.
    const auto inkIn = [&](int fromRow, int toRow) {
      int ink = 0;
      for (int y = fromRow; y < toRow; ++y) {
        for (int x = 3; x < with.width() - 3; ++x) ink += with.pixel(x, y) != without.pixel(x, y);
      }
      return ink;
    };
    EXPECT_GT(inkIn(0, top), 0) << "no caption";
    EXPECT_EQ(inkIn(top, with.height() - 3), 0) << "the caption reaches under the controls";
  }
}

}  // namespace
}  // namespace qorvane
