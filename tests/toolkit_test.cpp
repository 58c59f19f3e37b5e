// What the Qt backend makes of the toolkit's controls: the widgets, fonts,
// images and pixels behind them, and the window's way onto the screen,
// driven through real Qt events on the offscreen platform. The contract's
// behaviour on every backend is contract_test.cpp's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "runtime/RuntimeError.h"
#include "platform/CommandButton.h"
#include "platform/Form.h"
#include "platform/Frame.h"
#include "platform/ListBox.h"
#include "platform/OptionButton.h"
#include "platform/PictureBox.h"
#include "platform/TextBox.h"
#include "platform/Win32.h"
#include "platform/qt/QtControl.h"
#include "support/MouseEvents.h"
#include "support/RaisedNumber.h"

namespace {

using namespace qorvane::platform;
namespace w32 = qorvane::platform::win32;

// Only ends a hang: the waits are for the window to be on screen.
constexpr int kHangGuardMs = 30000;

// The number of the RuntimeError that action raises, or 0.
using qorvane::testing::RaisedNumber;
using qorvane::testing::MouseEvent;
using qorvane::testing::RecordMouse;

template <class Widget>
Widget* Find(const Form& form, const char* name) {
  Widget* widget = ClientWidget(form)->findChild<Widget*>(QLatin1String(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

QWidget* Window(const Form& form) { return ClientWidget(form)->window(); }

// ---------------------------------------------------------------- widgets

TEST(QtWidgets, ControlsAreWidgetsInTheirContainersWidget) {
  Form form(u"Form1");
  Frame frame(form, u"Frame1", u"所有常量");
  frame.Move(120, 120, 4335, 5895);
  CommandButton button(frame, u"Command1", u"复制");
  button.Move(4450, 240, 70, 5775);
  auto* widget = Find<QPushButton>(form, "Command1");
  ASSERT_EQ(widget->parentWidget(), Find<QGroupBox>(form, "Frame1"));
  EXPECT_EQ(widget->geometry(), QRect(297, 16, 5, 385));
}

TEST(QtWidgets, BorderlessFrameIsAFlatGroupBoxWithoutTitle) {
  Form form(u"Form1");
  Frame captioned(form, u"Frame2", u"定义");
  Frame strip(captioned, u"Frame3", u"ignored", Frame::Border::None);
  form.Show();
  EXPECT_EQ(Find<QGroupBox>(form, "Frame2")->title(), QStringLiteral("定义"));
  auto* box = Find<QGroupBox>(form, "Frame3");
  EXPECT_TRUE(box->title().isEmpty());
  EXPECT_TRUE(box->isFlat());
  EXPECT_EQ(ClientWidget(strip), box);
}

TEST(Fonts, SetBeforeTheWindowAppearsAppliedWhenItDoesAfterwardsAtOnce) {
  Form form(u"Form1");
  TextBox search(form, u"Text1", {});
  TextBox definition(form, u"Text2", {.multiLine = true});
  search.SetFont(u"No Such Family", 12);
  definition.SetFont(u"No Such Family", 8);
  definition.SetFont(u"Another Missing Family", 14);  // the last one set wins
  form.Show();
  // A missing family: the system's font stands in, at the size asked for.
  const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  const QFont first = Find<QLineEdit>(form, "Text1")->font();
  EXPECT_EQ(first.families(), QStringList{system});
  EXPECT_EQ(first.pointSizeF(), 12);
  EXPECT_FALSE(QFontInfo(first).family().isEmpty());
  const QFont second = Find<QPlainTextEdit>(form, "Text2")->font();
  EXPECT_EQ(second.families(), QStringList{system});
  EXPECT_EQ(second.pointSizeF(), 14);
  search.SetFont(u"No Such Family", 9);
  EXPECT_EQ(Find<QLineEdit>(form, "Text1")->font().pointSizeF(), 9);
  // A family the system has is named first, the system's font behind it.
  const QString installed = QFontDatabase::families().value(0);
  ASSERT_FALSE(installed.isEmpty());
  search.SetFont(installed.toStdU16String(), 10);
  EXPECT_EQ(Find<QLineEdit>(form, "Text1")->font().families(), (QStringList{installed, system}));
}

// --------------------------------------------------------------- text boxes

TEST(QtWidgets, TextBoxesAreLineOrPlainTextEdits) {
  Form form(u"Form1");
  TextBox search(form, u"Text1", {});
  TextBox notes(form, u"Notes", {.multiLine = true});
  TextBox definition(form, u"Text2", {.multiLine = true, .verticalScrollBar = true, .readOnly = true});
  form.Show();
  QTest::keyClicks(Find<QLineEdit>(form, "Text1"), QStringLiteral("wm_us"));
  QTest::keyClick(Find<QLineEdit>(form, "Text1"), Qt::Key_Backspace);
  EXPECT_EQ(search.Text(), u"wm_u");
  notes.SetText(u"Private Const A = 1\r\nPrivate Const B = 2");
  EXPECT_EQ(Find<QPlainTextEdit>(form, "Notes")->document()->blockCount(), 2);
  EXPECT_EQ(Find<QPlainTextEdit>(form, "Text2")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_TRUE(Find<QPlainTextEdit>(form, "Text2")->isReadOnly());
}

// ------------------------------------------------------------------ list box

TEST(QtWidgets, ListBoxIsAListViewOverItsEntries) {
  Form form(u"Form1");
  ListBox list(form, u"List2");
  list.Move(120, 1920, 5175, 3180);
  form.Show();
  auto* view = Find<QListView>(form, "List2");
  for (auto text : {u"WM_USER", u"WM_APP", u"WM_USER"}) list.AddItem(text);
  EXPECT_EQ(view->model()->rowCount(), 3);
  list.RemoveItem(1);
  EXPECT_EQ(view->model()->index(1, 0).data().toString(), QStringLiteral("WM_USER"));
  list.SetListIndex(1);
  EXPECT_EQ(view->currentIndex().row(), 1);
  const QRect first = view->visualRect(view->model()->index(0, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
  EXPECT_EQ(view->currentIndex().row(), 0);
}

// --------------------------------------------------------------- picture box

class PictureBoxTest : public ::testing::Test {
 protected:
  PictureBoxTest() {
    bar.Move(4450, 240, 70, 5775);
    RecordMouse(bar, events);
    form.Show();
  }

  QWidget* Surface() { return Find<QWidget>(form, "lblSpt"); }

  // Columns of the box's current picture that hold black pixels at row y.
  std::vector<int> BlackColumns(int y) {
    const QImage image = Surface()->grab().toImage();
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) == QColor(Qt::black)) columns.push_back(x);
    }
    return columns;
  }

  Form form{u"Form1"};
  PictureBox bar{form, u"lblSpt"};
  std::vector<MouseEvent> events;
};

TEST_F(PictureBoxTest, MouseEventsReportModifiersAndTheMiddleButton) {
  QTest::mousePress(Surface(), Qt::LeftButton, Qt::ShiftModifier, QPoint(2, 10));
  QTest::mouseMove(Surface(), QPoint(4, 21));
  QTest::mousePress(Surface(), Qt::RightButton, Qt::ControlModifier, QPoint(4, 21));
  QTest::mouseMove(Surface(), QPoint(-3, 30));  // dragged out to the left
  QTest::mouseRelease(Surface(), Qt::RightButton, {}, QPoint(-3, 30));
  QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::AltModifier, QPoint(-3, 30));
  QTest::mouseClick(Surface(), Qt::MiddleButton, {}, QPoint(1, 1));

  const std::vector<MouseEvent> expected = {
      {'D', vbLeftButton, 1, 30, 150},   {'M', vbLeftButton, 0, 60, 315},
      {'D', vbRightButton, 2, 60, 315},  {'M', vbLeftButton | vbRightButton, 0, -45, 450},
      {'U', vbRightButton, 0, -45, 450}, {'U', vbLeftButton, 4, -45, 450},
      {'D', vbMiddleButton, 0, 15, 15},  {'U', vbMiddleButton, 0, 15, 15},
  };
  EXPECT_EQ(events, expected);
}

TEST_F(PictureBoxTest, LinesAreDrawnBlackUntilCls) {
  EXPECT_TRUE(BlackColumns(100).empty());
  bar.SetDrawWidth(4);
  EXPECT_EQ(bar.DrawWidth(), 4);
  bar.Line(10, 0, 10, 5775);  // the pressed marker
  EXPECT_EQ(bar.LineCount(), 1);
  // A 4-pixel line centred at 2/3 of a pixel covers the first three columns.
  EXPECT_EQ(BlackColumns(0), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(BlackColumns(200), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(BlackColumns(384), (std::vector<int>{0, 1, 2}));

  Surface()->repaint();
  EXPECT_EQ(BlackColumns(200), (std::vector<int>{0, 1, 2})) << "drawing survives a repaint";

  bar.Cls();
  EXPECT_EQ(bar.LineCount(), 0);
  for (int y : {0, 200, 384}) EXPECT_TRUE(BlackColumns(y).empty()) << y;

  EXPECT_EQ(RaisedNumber([&] { bar.SetDrawWidth(0); }), 380);
  EXPECT_EQ(bar.DrawWidth(), 4);
}

// ------------------------------------------------------------------ images

TEST(Images, SplitterCursorAndWindowIconLoadFromResources) {
  Form form(u"Form1");
  PictureBox bar(form, u"lblSpt");
  bar.SetMouseIcon(u"splitter.png");
  const QCursor cursor = Find<QWidget>(form, "lblSpt")->cursor();
  EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
  EXPECT_EQ(cursor.hotSpot(), QPoint(16, 16));
  const QImage image = cursor.pixmap().toImage();
  ASSERT_EQ(image.size(), QSize(32, 32));
  EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "transparent ground";
  EXPECT_EQ(image.pixelColor(13, 16), QColor(Qt::black)) << "a bar";
  EXPECT_EQ(image.pixelColor(12, 16), QColor(Qt::white)) << "its outline";
  EXPECT_EQ(RaisedNumber([&] { bar.SetMouseIcon(u"missing.png"); }), 326);

  form.SetIcon(u"qorvane.svg");
  const QIcon icon = Window(form)->windowIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.pixmap(QSize(32, 32)).size(), QSize(32, 32));
  // The sizes a window's icon is shown at, so that a window manager at
  // scale 2 gets a sharp 64 x 64 image rather than a 32 x 32 one; the larger
  // sizes are the installed icon theme's only.
  EXPECT_THAT(icon.availableSizes(),
              ::testing::UnorderedElementsAre(QSize(32, 32), QSize(48, 48), QSize(64, 64)));
  EXPECT_EQ(icon.pixmap(QSize(32, 32), 2.0).size(), QSize(64, 64));
  EXPECT_EQ(RaisedNumber([&] { form.SetIcon(u"missing.svg"); }), 326);
}

// -------------------------------------------------------------------- form

TEST(FormTest, ShowCentresTheWindowWithItsTitleAndMinimisedKeepsItsSize) {
  Form form(u"Form1");
  form.SetCaption(u"Qorvane v1.0");
  form.SetClientSize(10185, 6405);
  form.Show();
  EXPECT_EQ(Window(form)->windowTitle(), QStringLiteral("Qorvane v1.0"));
  const QRect screen = Window(form)->screen()->availableGeometry();
  EXPECT_LE((Window(form)->frameGeometry().center() - screen.center()).manhattanLength(), 1);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window(form), kHangGuardMs))
      << "not on screen after " << kHangGuardMs << " ms";
  // Minimised, the window keeps the inner size it had.
  Window(form)->showMinimized();
  EXPECT_TRUE(form.Minimized());
  EXPECT_EQ(form.ScaleWidth(), 10185);
  Window(form)->showNormal();
  EXPECT_FALSE(form.Minimized());
}

// ------------------------------------------------------------------- win32

w32::LONG savedProc = 0;
w32::MINMAXINFO proposed{};

// Limits the window as the program's hook does and passes the rest on.
w32::LRESULT MinimumSizeHook(w32::HWND hwnd, w32::UINT msg, w32::WPARAM wParam,
                             w32::LPARAM lParam) {
  if (msg == w32::WM_GETMINMAXINFO) {
    w32::MINMAXINFO info;
    w32::RtlMoveMemory(&info, reinterpret_cast<const void*>(lParam), sizeof info);
    proposed = info;
    info.ptMinTrackSize = {687, 454};
    w32::RtlMoveMemory(reinterpret_cast<void*>(lParam), &info, sizeof info);
    return 0;
  }
  return w32::CallWindowProcA(savedProc, hwnd, msg, wParam, lParam);
}

class Win32Test : public ::testing::Test {
 protected:
  Win32Test() {
    savedProc = 0;
    form.SetClientSize(10185, 6405);
    form.Show();
  }
  QSize Inner() const { return Window(form)->size(); }
  QSize Outer() const { return Window(form)->frameGeometry().size(); }

  Form form{u"Form1"};
};

TEST_F(Win32Test, TheSystemsProposalReachesTheHook) {
  savedProc = w32::SetWindowLongA(form.hWnd(), w32::GWL_WNDPROC, w32::AddressOf(&MinimumSizeHook));
  ASSERT_NE(savedProc, 0);
  const QRect available = Window(form)->screen()->availableGeometry();
  EXPECT_EQ(proposed.ptMaxSize.x, available.width());
  EXPECT_EQ(proposed.ptMaxSize.y, available.height());
  EXPECT_EQ(proposed.ptMaxPosition.x, available.x());
  EXPECT_LT(proposed.ptMinTrackSize.x, 687);
  EXPECT_GE(proposed.ptMaxTrackSize.x, 100000);
  Window(form)->resize(3000, 2000);
  EXPECT_EQ(Inner(), QSize(3000, 2000)) << "growing is not limited";
}

// The first Show puts the window on screen when the event loop next runs,
// with what was done in the meantime: a hook set right after Show, as the
// load event sets it, has its minimum in place, raised as a Resize, before
// the window first appears, centred at that size.
TEST(FormTest, TheFirstShowGoesOnScreenWithWhatWasDoneMeanwhile) {
  Form form(u"Form1");
  form.SetClientSize(6000, 4500);  // 400 x 300 pixels
  std::vector<int> widths;
  form.Resize = [&] { widths.push_back(form.ScaleWidth()); };
  form.Show();
  QWidget* window = Window(form);
  EXPECT_TRUE(form.Visible());
  EXPECT_FALSE(window->isVisible()) << "on screen before the event loop ran";

  savedProc = w32::SetWindowLongA(form.hWnd(), w32::GWL_WNDPROC, w32::AddressOf(&MinimumSizeHook));
  const int grown = form.ScaleWidth();
  EXPECT_GT(grown, 6000);
  EXPECT_EQ(widths, (std::vector<int>{6000, grown})) << "the growth is raised at once";

  ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kHangGuardMs))
      << "not on screen after " << kHangGuardMs << " ms";
  EXPECT_EQ(form.ScaleWidth(), grown);
  EXPECT_EQ(widths.size(), 2u) << "nothing more raised on the way to the screen";
  const QRect screen = window->screen()->availableGeometry();
  EXPECT_LE((window->frameGeometry().center() - screen.center()).manhattanLength(), 1);
}

TEST(FormTest, AWindowClosedBeforeItGoesOnScreenNeverShows) {
  Form form(u"Form1");
  int unloads = 0;
  form.Unload = [&] { ++unloads; };
  form.Show();
  form.Close();
  EXPECT_EQ(unloads, 1);
  EXPECT_FALSE(form.Visible());
  QCoreApplication::processEvents();  // the turn of the loop that would have shown it
  EXPECT_FALSE(Window(form)->isVisible());
}

}  // namespace
