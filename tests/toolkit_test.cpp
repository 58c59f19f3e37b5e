// The twip-based toolkit and the Win32 window-procedure layer, driven through
// real Qt events on the offscreen platform.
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
#include "support/RaisedNumber.h"

namespace {

using namespace qorvane::platform;
namespace w32 = qorvane::platform::win32;

// Only ends a hang: the waits are for the window to be on screen.
constexpr int kHangGuardMs = 30000;

// The number of the RuntimeError that action raises, or 0.
using qorvane::testing::RaisedNumber;

template <class Widget>
Widget* Find(const Form& form, const char* name) {
  Widget* widget = ClientWidget(form)->findChild<Widget*>(QLatin1String(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

QWidget* Window(const Form& form) { return ClientWidget(form)->window(); }

// ---------------------------------------------------------------- geometry

TEST(ControlGeometry, ReadsBackTwipsAndShowsRoundedPixels) {
  Form form(u"Form1");
  Frame frame(form, u"Frame1", u"所有常量");
  frame.Move(120, 120, 4335, 5895);
  CommandButton button(frame, u"Command1", u"复制");
  auto* widget = Find<QPushButton>(form, "Command1");
  ASSERT_EQ(widget->parentWidget(), Find<QGroupBox>(form, "Frame1"));

  struct Case {
    int left, top, width, height;
    QRect pixels;
  };
  const Case cases[] = {
      {4450, 240, 70, 5775, {297, 16, 5, 385}},  // 296.67, 4.67 and 385 pixels
      {7, 8, 22, 23, {0, 1, 1, 2}},              // just under and over half a pixel
      {-100, -8, 0, 0, {-7, -1, 0, 0}},          // left of and above the container
  };
  for (const Case& c : cases) {
    button.SetLeft(c.left);
    button.SetTop(c.top);
    button.SetWidth(c.width);
    button.SetHeight(c.height);
    EXPECT_EQ(button.Left(), c.left);
    EXPECT_EQ(button.Top(), c.top);
    EXPECT_EQ(button.Width(), c.width);
    EXPECT_EQ(button.Height(), c.height);
    EXPECT_EQ(widget->geometry(), c.pixels) << c.left << ", " << c.top;
  }
}

TEST(ControlGeometry, NegativeSizeIsRefusedAndOldValueKept) {
  Form form(u"Form1");
  Frame frame(form, u"Frame2", u"定义");
  frame.Move(4560, 120, 5415, 5895);
  auto* widget = Find<QGroupBox>(form, "Frame2");

  EXPECT_EQ(RaisedNumber([&] { frame.SetWidth(-1); }), 380);
  EXPECT_EQ(RaisedNumber([&] { frame.SetHeight(-15); }), 380);
  EXPECT_EQ(RaisedNumber([&] { frame.Move(0, 0, 100, -100); }), 380);
  EXPECT_EQ(frame.Left(), 4560);
  EXPECT_EQ(frame.Top(), 120);
  EXPECT_EQ(frame.Width(), 5415);
  EXPECT_EQ(frame.Height(), 5895);
  EXPECT_EQ(widget->geometry(), QRect(304, 8, 361, 393));

  EXPECT_EQ(RaisedNumber([&] { frame.SetWidth(0); }), 0);
  EXPECT_EQ(frame.Width(), 0);
  EXPECT_EQ(RaisedNumber([&] { form.SetClientSize(-15, 6405); }), 380);
}

TEST(Frame, BorderlessFrameHasNoTitle) {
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

// ----------------------------------------------------------------- buttons

TEST(Buttons, OptionButtonsInOneContainerExcludeEachOther) {
  Form form(u"Form1");
  Frame strip(form, u"Frame3", u"", Frame::Border::None);
  strip.Move(120, 120, 5175, 615);
  OptionButton option1(strip, u"Option1", u"Private");
  OptionButton option2(strip, u"Option2", u"Public");
  option1.Move(120, 240, 975, 255);
  option2.Move(1200, 240, 975, 255);
  Frame other(form, u"Frame4", u"");
  other.Move(120, 1000, 2000, 615);
  OptionButton elsewhere(other, u"Option3", u"Elsewhere");
  elsewhere.Move(120, 240, 975, 255);
  form.Show();

  option1.SetValue(true);
  elsewhere.SetValue(true);
  EXPECT_TRUE(option1.Value());
  EXPECT_FALSE(option2.Value());
  EXPECT_TRUE(elsewhere.Value());

  QTest::mouseClick(Find<QRadioButton>(form, "Option2"), Qt::LeftButton);
  EXPECT_FALSE(option1.Value());
  EXPECT_TRUE(option2.Value());
  EXPECT_TRUE(elsewhere.Value()) << "a button in another container is not affected";

  option1.SetValue(true);
  EXPECT_TRUE(option1.Value());
  EXPECT_FALSE(option2.Value());

  option1.SetValue(false);
  EXPECT_FALSE(option1.Value());
  EXPECT_FALSE(option2.Value());
  QTest::mouseClick(Find<QRadioButton>(form, "Option1"), Qt::LeftButton);
  QTest::mouseClick(Find<QRadioButton>(form, "Option2"), Qt::LeftButton);
  EXPECT_FALSE(option1.Value()) << "still exclusive after being cleared by code";
  EXPECT_TRUE(option2.Value());
}

TEST(Buttons, CommandButtonClickRaisesClick) {
  Form form(u"Form1");
  CommandButton button(form, u"Command1", u"复制");
  button.Move(2280, 120, 855, 425);
  form.Show();
  int clicks = 0;
  button.Click = [&] { ++clicks; };
  QTest::mouseClick(Find<QPushButton>(form, "Command1"), Qt::LeftButton);
  QTest::mouseClick(Find<QPushButton>(form, "Command1"), Qt::RightButton);
  EXPECT_EQ(clicks, 1);
}

// --------------------------------------------------------------- text boxes

TEST(TextBox, ChangeFiresForTypedAndCodedText) {
  Form form(u"Form1");
  TextBox search(form, u"Text1", {});
  search.Move(120, 5280, 4095, 375);
  TextBox notes(form, u"Notes", {.multiLine = true});
  notes.Move(120, 240, 5175, 1575);
  form.Show();
  int searchChanges = 0, notesChanges = 0;
  search.Change = [&] { ++searchChanges; };
  notes.Change = [&] { ++notesChanges; };

  QTest::keyClicks(Find<QLineEdit>(form, "Text1"), QStringLiteral("wm_us"));
  EXPECT_EQ(searchChanges, 5);
  EXPECT_EQ(search.Text(), u"wm_us");
  QTest::keyClick(Find<QLineEdit>(form, "Text1"), Qt::Key_Backspace);
  EXPECT_EQ(searchChanges, 6);
  search.SetText(u"WM_USER");
  search.SetText(u"WM_USER");  // the same text is no change
  EXPECT_EQ(searchChanges, 7);
  EXPECT_EQ(search.Text(), u"WM_USER");
  search.SetText(u"");
  EXPECT_EQ(searchChanges, 8);

  QTest::keyClicks(Find<QPlainTextEdit>(form, "Notes"), QStringLiteral("ab"));
  EXPECT_EQ(notesChanges, 2);
  notes.SetText(u"Private Const A = 1\r\nPrivate Const B = 2");
  notes.SetText(u"Private Const A = 1\r\nPrivate Const B = 2");
  EXPECT_EQ(notesChanges, 3);
  EXPECT_EQ(notes.Text(), u"Private Const A = 1\r\nPrivate Const B = 2");
  EXPECT_EQ(Find<QPlainTextEdit>(form, "Notes")->document()->blockCount(), 2);
}

TEST(TextBox, ReadOnlyDefinitionBoxIgnoresTyping) {
  Form form(u"Form1");
  TextBox definition(form, u"Text2",
                     {.multiLine = true, .verticalScrollBar = true, .readOnly = true});
  definition.Move(120, 240, 5175, 1575);
  form.Show();
  int changes = 0;
  definition.Change = [&] { ++changes; };
  definition.SetText(u"WM_USER = &H400");
  QTest::keyClicks(Find<QPlainTextEdit>(form, "Text2"), QStringLiteral("xyz"));
  EXPECT_EQ(definition.Text(), u"WM_USER = &H400");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Find<QPlainTextEdit>(form, "Text2")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// ------------------------------------------------------------------ list box

class ListBoxTest : public ::testing::Test {
 protected:
  ListBoxTest() {
    list.Move(120, 1920, 5175, 3180);
    form.Show();
  }
  QListView* View() { return Find<QListView>(form, "List2"); }

  Form form{u"Form1"};
  ListBox list{form, u"List2"};
};

TEST_F(ListBoxTest, KeepsItemsInOrderAndRemovesByIndex) {
  for (auto text : {u"WM_USER", u"WM_APP", u"WM_USER"}) list.AddItem(text);
  EXPECT_EQ(list.ListCount(), 3);
  EXPECT_EQ(list.List(0), u"WM_USER");
  EXPECT_EQ(list.List(2), u"WM_USER");
  EXPECT_EQ(View()->model()->rowCount(), 3);

  list.RemoveItem(1);
  EXPECT_EQ(list.ListCount(), 2);
  EXPECT_EQ(list.List(1), u"WM_USER");
  EXPECT_EQ(View()->model()->index(1, 0).data().toString(), QStringLiteral("WM_USER"));

  list.Clear();
  EXPECT_EQ(list.ListCount(), 0);
  EXPECT_EQ(list.ListIndex(), -1);
}

TEST_F(ListBoxTest, BadIndexesRaiseErrors) {
  list.AddItem(u"A");
  list.AddItem(u"B");
  struct Case {
    const char* what;
    std::function<void()> action;
    int number;
  };
  const Case cases[] = {
      {"RemoveItem(-1)", [&] { list.RemoveItem(-1); }, 5},
      {"RemoveItem(2)", [&] { list.RemoveItem(2); }, 5},
      {"List(-1)", [&] { (void)list.List(-1); }, 381},
      {"List(2)", [&] { (void)list.List(2); }, 381},
      {"SetListIndex(2)", [&] { list.SetListIndex(2); }, 380},
      {"SetListIndex(-2)", [&] { list.SetListIndex(-2); }, 380},
  };
  for (const Case& c : cases) EXPECT_EQ(RaisedNumber(c.action), c.number) << c.what;
  EXPECT_EQ(list.ListCount(), 2);
}

TEST_F(ListBoxTest, SelectionByCodeAndByClick) {
  for (auto text : {u"A", u"B", u"C"}) list.AddItem(text);
  EXPECT_EQ(list.ListIndex(), -1);
  list.SetListIndex(2);
  EXPECT_EQ(list.ListIndex(), 2);
  EXPECT_EQ(View()->currentIndex().row(), 2);

  const QRect first = View()->visualRect(View()->model()->index(0, 0));
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, first.center());
  EXPECT_EQ(list.ListIndex(), 0);

  list.RemoveItem(0);  // the selected one
  EXPECT_EQ(list.ListIndex(), -1);
  list.SetListIndex(1);
  list.SetListIndex(-1);
  EXPECT_EQ(list.ListIndex(), -1);
}

TEST_F(ListBoxTest, Holds32767Entries) {
  for (int i = 0; i < 32767; ++i) list.AddItem(u"CONSTANT_" + std::u16string(1, u'A' + i % 26));
  EXPECT_EQ(list.ListCount(), 32767);
  EXPECT_EQ(list.List(32766), u"CONSTANT_" + std::u16string(1, u'A' + 32766 % 26));
  list.SetListIndex(32766);
  EXPECT_TRUE(
      View()->viewport()->rect().intersects(View()->visualRect(View()->model()->index(32766, 0))))
      << "the selected last entry is scrolled into view";
}

// --------------------------------------------------------------- picture box

class PictureBoxTest : public ::testing::Test {
 protected:
  struct Event {
    char kind;
    int button, shift;
    float x, y;
    bool operator==(const Event&) const = default;
  };

  PictureBoxTest() {
    bar.Move(4450, 240, 70, 5775);
    bar.MouseDown = Recorder('D');
    bar.MouseMove = Recorder('M');
    bar.MouseUp = Recorder('U');
    form.Show();
  }

  PictureBox::MouseHandler Recorder(char kind) {
    return [this, kind](int button, int shift, float x, float y) {
      events.push_back({kind, button, shift, x, y});
    };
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
  std::vector<Event> events;
};

TEST_F(PictureBoxTest, MouseEventsReportButtonShiftAndTwips) {
  QTest::mousePress(Surface(), Qt::LeftButton, Qt::ShiftModifier, QPoint(2, 10));
  QTest::mouseMove(Surface(), QPoint(4, 21));
  QTest::mousePress(Surface(), Qt::RightButton, Qt::ControlModifier, QPoint(4, 21));
  QTest::mouseMove(Surface(), QPoint(-3, 30));  // dragged out to the left
  QTest::mouseRelease(Surface(), Qt::RightButton, {}, QPoint(-3, 30));
  QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::AltModifier, QPoint(-3, 30));
  QTest::mouseClick(Surface(), Qt::MiddleButton, {}, QPoint(1, 1));

  const std::vector<Event> expected = {
      {'D', vbLeftButton, 1, 30, 150},   {'M', vbLeftButton, 0, 60, 315},
      {'D', vbRightButton, 2, 60, 315},  {'M', vbLeftButton | vbRightButton, 0, -45, 450},
      {'U', vbRightButton, 0, -45, 450}, {'U', vbLeftButton, 4, -45, 450},
      {'D', vbMiddleButton, 0, 15, 15},  {'U', vbMiddleButton, 0, 15, 15},
  };
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Event& e = events[i];
    EXPECT_EQ(e, expected[i]) << "event " << i << ": " << e.kind << " button " << e.button
                              << " shift " << e.shift << " at " << e.x << ", " << e.y;
  }
}

TEST_F(PictureBoxTest, LinesStayUntilCls) {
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

TEST(FormTest, ScaleSizeFollowsTheClientSize) {
  struct Case {
    int width, height, scaleWidth, scaleHeight;
  };
  const Case cases[] = {
      {10185, 6405, 10185, 6405},  // the design size, 679 x 427 pixels
      {10300, 7000, 10305, 7005},  // 686.67 x 466.67 pixels, rounded
  };
  for (const Case& c : cases) {
    Form form(u"Form1");
    form.SetClientSize(c.width, c.height);
    EXPECT_EQ(form.ScaleWidth(), c.scaleWidth);
    EXPECT_EQ(form.ScaleHeight(), c.scaleHeight);
    form.Show();
    EXPECT_EQ(form.ScaleWidth(), c.scaleWidth);
    EXPECT_EQ(form.ScaleHeight(), c.scaleHeight);
  }
}

TEST(FormTest, ShowCentresAndRaisesResizeOnResizeAndMinimise) {
  Form form(u"Form1");
  form.SetCaption(u"Qorvane v1.0");
  form.SetClientSize(10185, 6405);
  std::vector<std::pair<int, bool>> resizes;  // ScaleWidth, Minimized
  form.Resize = [&] { resizes.emplace_back(form.ScaleWidth(), form.Minimized()); };

  form.Show();
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(Window(form)->windowTitle(), QStringLiteral("Qorvane v1.0"));
  EXPECT_EQ(form.Caption(), u"Qorvane v1.0");
  const QRect screen = Window(form)->screen()->availableGeometry();
  EXPECT_LE((Window(form)->frameGeometry().center() - screen.center()).manhattanLength(), 1);
  ASSERT_EQ(resizes.size(), 1u) << "showing raises the first resize";

  form.SetClientSize(12000, 7500);  // before the window is on screen
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window(form), kHangGuardMs))
      << "not on screen after " << kHangGuardMs << " ms";
  Window(form)->resize(700, 500);  // as the user would
  Window(form)->resize(700, 500);  // no change: nothing raised
  Window(form)->showMinimized();
  Window(form)->showNormal();
  const std::vector<std::pair<int, bool>> expected = {
      {10185, false}, {12000, false}, {10500, false}, {10500, true}, {10500, false}};
  EXPECT_EQ(resizes, expected);

  form.Show();
  EXPECT_EQ(resizes.size(), expected.size()) << "showing a shown window raises nothing";
}

TEST(FormTest, CloseRaisesUnloadThenHides) {
  Form form(u"Form1");
  form.Show();
  bool visibleInUnload = false;
  form.Unload = [&] { visibleInUnload = form.Visible(); };
  form.Close();
  EXPECT_TRUE(visibleInUnload);
  EXPECT_FALSE(form.Visible());
}

// ------------------------------------------------------------------- win32

w32::LONG savedProc = 0;
w32::MINMAXINFO proposed{};
std::vector<std::vector<std::intptr_t>> received;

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

w32::LRESULT PassThrough(w32::HWND hwnd, w32::UINT msg, w32::WPARAM wParam, w32::LPARAM lParam) {
  return w32::CallWindowProcA(savedProc, hwnd, msg, wParam, lParam);
}

// Stands for a window's own procedure: records what reaches it.
w32::LRESULT Recorder(w32::HWND hwnd, w32::UINT msg, w32::WPARAM wParam, w32::LPARAM lParam) {
  received.push_back({hwnd, msg, wParam, lParam});
  return 4242;
}

class Win32Test : public ::testing::Test {
 protected:
  Win32Test() {
    savedProc = 0;
    received.clear();
    form.SetClientSize(10185, 6405);
    form.Show();
  }
  QSize Inner() const { return Window(form)->size(); }
  QSize Outer() const { return Window(form)->frameGeometry().size(); }

  Form form{u"Form1"};
};

TEST_F(Win32Test, AddressOfGivesOneValuePerProcedure) {
  const w32::LONG hook = w32::AddressOf(&MinimumSizeHook);
  EXPECT_NE(hook, 0);
  EXPECT_EQ(w32::AddressOf(&MinimumSizeHook), hook);
  EXPECT_NE(w32::AddressOf(&PassThrough), hook);
  EXPECT_NE(hook, form.hWnd());
}

TEST_F(Win32Test, SetWindowLongReturnsThePreviousProcedure) {
  const w32::LONG hook = w32::AddressOf(&PassThrough);
  const w32::LONG own = w32::SetWindowLongA(form.hWnd(), w32::GWL_WNDPROC, hook);
  EXPECT_NE(own, 0);
  EXPECT_NE(own, hook);
  EXPECT_EQ(w32::SetWindowLongA(form.hWnd(), w32::GWL_WNDPROC, own), hook);
  EXPECT_EQ(w32::SetWindowLongA(form.hWnd(), w32::GWL_WNDPROC, own), own);

  Form other(u"Form2");
  EXPECT_NE(other.hWnd(), form.hWnd());
  struct Case {
    const char* what;
    w32::HWND hwnd;
    int index;
    w32::LONG proc;
  };
  const Case refused[] = {
      {"unknown window", 0x7FFFFFF0, w32::GWL_WNDPROC, hook},
      {"no window", 0, w32::GWL_WNDPROC, hook},
      {"other index", form.hWnd(), -16, hook},
      {"unknown procedure", form.hWnd(), w32::GWL_WNDPROC, hook + 1},
      {"no procedure", form.hWnd(), w32::GWL_WNDPROC, 0},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(w32::SetWindowLongA(c.hwnd, c.index, c.proc), 0) << c.what;
  }
  EXPECT_EQ(w32::SetWindowLongA(form.hWnd(), w32::GWL_WNDPROC, own), own) << "nothing changed";
}

TEST_F(Win32Test, HookAnsweringMinMaxInfoLimitsTheWindow) {
  Window(form)->resize(400, 300);
  EXPECT_EQ(Inner(), QSize(400, 300)) << "no limit before the hook";

  savedProc = w32::SetWindowLongA(form.hWnd(), w32::GWL_WNDPROC, w32::AddressOf(&MinimumSizeHook));
  ASSERT_NE(savedProc, 0);
  // The system's proposal reached the hook.
  const QRect available = Window(form)->screen()->availableGeometry();
  EXPECT_EQ(proposed.ptMaxSize.x, available.width());
  EXPECT_EQ(proposed.ptMaxSize.y, available.height());
  EXPECT_EQ(proposed.ptMaxPosition.x, available.x());
  EXPECT_LT(proposed.ptMinTrackSize.x, 687);
  EXPECT_GE(proposed.ptMaxTrackSize.x, 100000);

  // The limit is the outer size; the offscreen platform has a frame too.
  const QSize frame = Outer() - Inner();
  EXPECT_EQ(Outer(), QSize(687, 454)) << "the window grew to its new minimum";
  Window(form)->resize(400, 300);
  EXPECT_EQ(Outer(), QSize(687, 454));
  Window(form)->resize(500, 1000);
  EXPECT_EQ(Inner(), QSize(687 - frame.width(), 1000));
  Window(form)->resize(3000, 2000);
  EXPECT_EQ(Inner(), QSize(3000, 2000)) << "growing is not limited";

  EXPECT_EQ(w32::SetWindowLongA(form.hWnd(), w32::GWL_WNDPROC, savedProc),
            w32::AddressOf(&MinimumSizeHook));
  Window(form)->resize(400, 300);
  EXPECT_EQ(Inner(), QSize(400, 300)) << "the limit goes with the hook";
}

TEST_F(Win32Test, HookInstalledBeforeShowLimitsTheFirstDisplay) {
  Form hidden(u"Form2");
  hidden.SetClientSize(6000, 4500);  // 400 x 300 pixels
  savedProc =
      w32::SetWindowLongA(hidden.hWnd(), w32::GWL_WNDPROC, w32::AddressOf(&MinimumSizeHook));
  hidden.Show();
  const QWidget* window = Window(hidden);
  const QSize frame = window->frameGeometry().size() - window->size();
  EXPECT_EQ(window->size(), QSize(687, 454) - frame);
  EXPECT_EQ(hidden.ScaleWidth(), (687 - frame.width()) * 15);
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

TEST_F(Win32Test, OtherMessagesPassThroughUnchangedWithTheirResult) {
  const w32::LONG own =
      w32::SetWindowLongA(form.hWnd(), w32::GWL_WNDPROC, w32::AddressOf(&Recorder));
  savedProc = w32::SetWindowLongA(form.hWnd(), w32::GWL_WNDPROC, w32::AddressOf(&PassThrough));
  ASSERT_EQ(savedProc, w32::AddressOf(&Recorder));
  received.clear();

  int payload = 0;
  const auto lParam = reinterpret_cast<w32::LPARAM>(&payload);
  EXPECT_EQ(w32::SendMessageA(form.hWnd(), w32::WM_USER + 7, -3, lParam), 4242);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], (std::vector<std::intptr_t>{form.hWnd(), w32::WM_USER + 7, -3, lParam}));

  // The window's own procedure answers what nobody handles with 0.
  w32::SetWindowLongA(form.hWnd(), w32::GWL_WNDPROC, own);
  EXPECT_EQ(w32::SendMessageA(form.hWnd(), w32::WM_USER + 7, 0, 0), 0);
  EXPECT_EQ(w32::CallWindowProcA(0, form.hWnd(), w32::WM_USER, 0, 0), 0);
}

}  // namespace
