// The toolkit's contract (platform/*.h) held against the backend the tests
// are built with: the controls are made through the contract and driven
// through the backend's window driver, as a user would drive them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/CommandButton.h"
#include "platform/Form.h"
#include "platform/Frame.h"
#include "platform/ListBox.h"
#include "platform/OptionButton.h"
#include "platform/PictureBox.h"
#include "platform/TextBox.h"
#include "platform/Win32.h"
#include "support/MouseEvents.h"
#include "support/RaisedNumber.h"
#include "support/WindowDriver.h"

namespace {

using namespace qorvane::platform;
using namespace qorvane::testing;
namespace w32 = qorvane::platform::win32;

// The pixels of the cases below are those of a screen of 96 pixels to the
// inch, where both suites run.
class Contract : public ::testing::Test {
 protected:
  // Every pixel value in these tests is a twip value divided by the 15 checked here. A failed
  // ASSERT in SetUp skips the test body, so a screen at another scale gives this one message and
  // no pixel mismatches.
  void SetUp() override { ASSERT_EQ(driver->TwipsPerPixel(), 15.0) << "the screen is not at 96 pixels to the inch"; }
  // Shows the form and lets it handle what that set going.
  void ShowSettled(Form& form) {
    form.Show();
    driver->Settle();
  }

  // Each test gets its own driver, made when the fixture is constructed, before SetUp uses it.
  std::unique_ptr<WindowDriver> driver = MakeWindowDriver();
};

// ---------------------------------------------------------------- geometry

TEST_F(Contract, GeometryReadsBackTwipsAndShowsRoundedPixels) {
  Form form(u"Form1");
  Frame frame(form, u"Frame1", u"所有常量");
  frame.Move(120, 120, 4335, 5895);
  CommandButton button(frame, u"Command1", u"复制");
  ShowSettled(form);
  // The button's parent is the frame, so the pixel rectangles below are measured from the frame,
  // not from the form.
  ASSERT_EQ(driver->ContainerOf("Command1"), "Frame1");

  struct Case {
    int left, top, width, height;
    PixelRect pixels;
  };
  // Each pixel value is the twip value over 15, rounded to nearest. 4450/15 = 296.67 gives 297 and
  // 70/15 = 4.67 gives 5. 7/15 = 0.47 gives 0 while 8/15 = 0.53 gives 1. -100/15 = -6.67 gives -7
  // and -8/15 = -0.53 gives -1. A zero size stays zero.
  const Case cases[] = {
      {4450, 240, 70, 5775, {297, 16, 5, 385}},  // 296.67, 4.67 and 385 pixels
      {7, 8, 22, 23, {0, 1, 1, 2}},              // just under and over half a pixel
      {-100, -8, 0, 0, {-7, -1, 0, 0}},          // left of and above the container
  };
  // The four sides are set one at a time, so each setter must leave the others alone. Twips must
  // read back exactly as set, even where the pixels were rounded.
  for (const Case& c : cases) {
    button.SetLeft(c.left);
    button.SetTop(c.top);
    button.SetWidth(c.width);
    button.SetHeight(c.height);
    EXPECT_EQ(button.Left(), c.left);
    EXPECT_EQ(button.Top(), c.top);
    EXPECT_EQ(button.Width(), c.width);
    EXPECT_EQ(button.Height(), c.height);
    // Geometry is the backend's own rectangle for the control, so this checks what is on screen,
    // not what the toolkit stored.
    EXPECT_EQ(driver->Geometry("Command1"), c.pixels) << c.left << ", " << c.top;
  }
}

TEST_F(Contract, NegativeSizeIsRefusedAndOldValueKept) {
  Form form(u"Form1");
  Frame frame(form, u"Frame2", u"定义");
  // 4560, 120, 5415 and 5895 twips are exactly 304, 8, 361 and 393 pixels, the rectangle that must
  // survive the refusals below.
  frame.Move(4560, 120, 5415, 5895);
  ShowSettled(form);

  // A negative width or height is refused with 380, and the frame keeps every side it had.
  EXPECT_EQ(RaisedNumber([&] { frame.SetWidth(-1); }), 380);
  EXPECT_EQ(RaisedNumber([&] { frame.SetHeight(-15); }), 380);
  // A Move with one negative side is refused whole: left and top stay 4560 and 120 below, although
  // the call asked for 0, 0.
  EXPECT_EQ(RaisedNumber([&] { frame.Move(0, 0, 100, -100); }), 380);
  EXPECT_EQ(frame.Left(), 4560);
  EXPECT_EQ(frame.Top(), 120);
  EXPECT_EQ(frame.Width(), 5415);
  EXPECT_EQ(frame.Height(), 5895);
  EXPECT_EQ(driver->Geometry("Frame2"), (PixelRect{304, 8, 361, 393}));

  // Zero is a valid size, unlike a negative one, so nothing is raised and it reads back.
  EXPECT_EQ(RaisedNumber([&] { frame.SetWidth(0); }), 0);
  EXPECT_EQ(frame.Width(), 0);
  // The form's client size follows the same rule as a control's width.
  EXPECT_EQ(RaisedNumber([&] { form.SetClientSize(-15, 6405); }), 380);
}

TEST_F(Contract, FrameShowsItsCaptionUnlessBorderless) {
  Form form(u"Form1");
  Frame captioned(form, u"Frame2", u"定义");
  // Nested inside the captioned frame and made without a border; its caption text is given, but
  // the driver must read an empty caption.
  Frame strip(captioned, u"Frame3", u"ignored", Frame::Border::None);
  ShowSettled(form);
  EXPECT_EQ(driver->Caption("Frame2"), u"定义");
  EXPECT_EQ(driver->Caption("Frame3"), u"");
  EXPECT_EQ(driver->ContainerOf("Frame3"), "Frame2");
}

// ----------------------------------------------------------------- buttons

TEST_F(Contract, OptionButtonsInOneContainerExcludeEachOther) {
  Form form(u"Form1");
  // The borderless strip is the container grouping Option1 and Option2; Option3 sits in Frame4 and
  // so is a group of its own.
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
  ShowSettled(form);

  option1.SetValue(true);
  // Setting Option3 by code must not clear Option1, since the two are in different containers.
  elsewhere.SetValue(true);
  EXPECT_TRUE(option1.Value());
  EXPECT_FALSE(option2.Value());
  EXPECT_TRUE(elsewhere.Value());

  // A user click on Option2 must clear Option1, and the toolkit's Value must report both changes.
  driver->Click("Option2");
  EXPECT_FALSE(option1.Value());
  EXPECT_TRUE(option2.Value());
  EXPECT_TRUE(elsewhere.Value()) << "a button in another container is not affected";

  option1.SetValue(true);
  EXPECT_TRUE(option1.Value());
  EXPECT_FALSE(option2.Value());

  // Clearing by code leaves the group with nothing selected, a state clicks cannot reach; the two
  // clicks after it check that the grouping still holds from there.
  option1.SetValue(false);
  EXPECT_FALSE(option1.Value());
  EXPECT_FALSE(option2.Value());
  driver->Click("Option1");
  driver->Click("Option2");
  EXPECT_FALSE(option1.Value()) << "still exclusive after being cleared by code";
  EXPECT_TRUE(option2.Value());
}

TEST_F(Contract, CommandButtonClickRaisesClick) {
  Form form(u"Form1");
  CommandButton button(form, u"Command1", u"复制");
  button.Move(2280, 120, 855, 425);
  ShowSettled(form);
  int clicks = 0;
  button.Click = [&] { ++clicks; };
  // Only the left click counts. The right-button press and release on the same spot must not raise
  // Click, so the count stays at 1.
  driver->Click("Command1");
  driver->MouseDown("Command1", 10, 10, Button::Right);
  driver->MouseUp("Command1", 10, 10, Button::Right);
  EXPECT_EQ(clicks, 1);
}

// --------------------------------------------------------------- text boxes

TEST_F(Contract, TextBoxChangeFiresForTypedAndCodedText) {
  Form form(u"Form1");
  // Single-line box with default options; Notes below is multi-line.
  TextBox search(form, u"Text1", {});
  search.Move(120, 5280, 4095, 375);
  TextBox notes(form, u"Notes", {.multiLine = true});
  notes.Move(120, 240, 5175, 1575);
  ShowSettled(form);
  int searchChanges = 0, notesChanges = 0;
  search.Change = [&] { ++searchChanges; };
  notes.Change = [&] { ++notesChanges; };

  // Typing raises Change once per character, so five characters give five.
  driver->Type("Text1", u"wm_us");
  EXPECT_EQ(searchChanges, 5);
  EXPECT_EQ(search.Text(), u"wm_us");
  // Erasing all the text at once raises a single Change, making 6.
  driver->EraseAll("Text1");
  EXPECT_EQ(searchChanges, 6);
  EXPECT_EQ(search.Text(), u"");
  // Setting text by code raises Change only when the text differs: the first WM_USER raises the
  // seventh, and the repeat raises none.
  search.SetText(u"WM_USER");
  search.SetText(u"WM_USER");  // the same text is no change
  EXPECT_EQ(searchChanges, 7);
  EXPECT_EQ(search.Text(), u"WM_USER");
  EXPECT_EQ(driver->Text("Text1"), u"WM_USER");
  // Clearing by code is a real change and raises the eighth.
  search.SetText(u"");
  EXPECT_EQ(searchChanges, 8);

  driver->Type("Notes", u"ab");
  EXPECT_EQ(notesChanges, 2);
  // The multi-line box keeps the CR LF pair as given. The two equal sets raise one Change, taking
  // the count from 2 to 3.
  notes.SetText(u"Private Const A = 1\r\nPrivate Const B = 2");
  notes.SetText(u"Private Const A = 1\r\nPrivate Const B = 2");
  EXPECT_EQ(notesChanges, 3);
  EXPECT_EQ(notes.Text(), u"Private Const A = 1\r\nPrivate Const B = 2");
}

TEST_F(Contract, ReadOnlyTextBoxIgnoresTyping) {
  Form form(u"Form1");
  TextBox definition(form, u"Text2", {.multiLine = true, .verticalScrollBar = true, .readOnly = true});
  definition.Move(120, 240, 5175, 1575);
  ShowSettled(form);
  int changes = 0;
  definition.Change = [&] { ++changes; };
  // Code can still set a read-only box, and that raises the one Change counted. The typed xyz must
  // raise none and leave both the toolkit's text and the backend's text alone.
  definition.SetText(u"WM_USER = &H400");
  driver->Type("Text2", u"xyz");
  EXPECT_EQ(definition.Text(), u"WM_USER = &H400");
  EXPECT_EQ(driver->Text("Text2"), u"WM_USER = &H400");
  EXPECT_EQ(changes, 1);
}

// ------------------------------------------------------------------ list box

class ListBoxContract : public Contract {
 protected:
  void SetUp() override {
    // The base SetUp runs first, so the screen check happens before anything is moved or shown.
    Contract::SetUp();
    list.Move(120, 1920, 5175, 3180);
    ShowSettled(form);
  }

  // form is declared before list because list's initialiser passes form as its parent. Members are
  // built in declaration order and destroyed in reverse, so list goes first.
  Form form{u"Form1"};
  ListBox list{form, u"List2"};
};

TEST_F(ListBoxContract, KeepsItemsInOrderAndRemovesByIndex) {
  // The duplicate is kept as a separate entry at its own index.
  for (auto text : {u"WM_USER", u"WM_APP", u"WM_USER"}) list.AddItem(text);
  EXPECT_EQ(list.ListCount(), 3);
  EXPECT_EQ(list.List(0), u"WM_USER");
  EXPECT_EQ(list.List(2), u"WM_USER");

  // Removing index 1 moves the second WM_USER from index 2 down to 1.
  list.RemoveItem(1);
  EXPECT_EQ(list.ListCount(), 2);
  EXPECT_EQ(list.List(1), u"WM_USER");

  list.Clear();
  EXPECT_EQ(list.ListCount(), 0);
  // -1 stands for no selection, as after Clear.
  EXPECT_EQ(list.ListIndex(), -1);
}

TEST_F(ListBoxContract, BadIndexesRaiseErrors) {
  list.AddItem(u"A");
  list.AddItem(u"B");
  struct Case {
    const char* what;
    std::function<void()> action;
    int number;
  };
  // Each operation has its own number: 5 for RemoveItem, 381 for List, 380 for SetListIndex. -1 is
  // out of range for RemoveItem and List. SetListIndex accepts -1, which clears the selection, and
  // refuses -2.
  const Case cases[] = {
      {"RemoveItem(-1)", [&] { list.RemoveItem(-1); }, 5},
      {"RemoveItem(2)", [&] { list.RemoveItem(2); }, 5},
      {"List(-1)", [&] { (void)list.List(-1); }, 381},
      {"List(2)", [&] { (void)list.List(2); }, 381},
      {"SetListIndex(2)", [&] { list.SetListIndex(2); }, 380},
      {"SetListIndex(-2)", [&] { list.SetListIndex(-2); }, 380},
  };
  for (const Case& c : cases) EXPECT_EQ(RaisedNumber(c.action), c.number) << c.what;
  // None of the refused calls removed an item.
  EXPECT_EQ(list.ListCount(), 2);
}

TEST_F(ListBoxContract, SelectionByCodeAndByClick) {
  for (auto text : {u"A", u"B", u"C"}) list.AddItem(text);
  EXPECT_EQ(list.ListIndex(), -1);
  list.SetListIndex(2);
  EXPECT_EQ(list.ListIndex(), 2);
  // Selecting by code must also bring the item into view on screen.
  EXPECT_TRUE(driver->CurrentItemVisible("List2"));

  driver->ClickItem("List2", 0);
  EXPECT_EQ(list.ListIndex(), 0);

  // Removing the selected item clears the selection; it does not move to a neighbour.
  list.RemoveItem(0);  // the selected one
  EXPECT_EQ(list.ListIndex(), -1);
  list.SetListIndex(1);
  // Setting -1 by code clears a selection that exists.
  list.SetListIndex(-1);
  EXPECT_EQ(list.ListIndex(), -1);
}

TEST_F(ListBoxContract, Holds32767Entries) {
  // Entries cycle from CONSTANT_A to CONSTANT_Z. The last, at index 32766, has 32766 % 26 = 6 and
  // is CONSTANT_G.
  for (int i = 0; i < 32767; ++i) list.AddItem(u"CONSTANT_" + std::u16string(1, u'A' + i % 26));
  EXPECT_EQ(list.ListCount(), 32767);
  EXPECT_EQ(list.List(32766), u"CONSTANT_" + std::u16string(1, u'A' + 32766 % 26));
  list.SetListIndex(32766);
  // Settle lets the backend scroll before visibility is checked.
  driver->Settle();
  EXPECT_TRUE(driver->CurrentItemVisible("List2")) << "the selected last entry is scrolled into view";
}

// --------------------------------------------------------------- picture box

class PictureBoxContract : public Contract {
 protected:
  void SetUp() override {
    Contract::SetUp();
    // 4450, 240, 70 and 5775 twips are 297, 16, 5 and 385 pixels, as in the geometry test.
    // RecordMouse is set up before the form is shown, and the tests read what it collects in
    // events.
    bar.Move(4450, 240, 70, 5775);
    RecordMouse(bar, events);
    ShowSettled(form);
  }

  // Declaration order matters: bar's initialiser needs form, and RecordMouse in SetUp needs both
  // bar and events.
  Form form{u"Form1"};
  PictureBox bar{form, u"lblSpt"};
  std::vector<MouseEvent> events;
};

TEST_F(PictureBoxContract, MouseEventsReportButtonsAndTwips) {
  // The driver takes pixels and the toolkit reports twips, 15 to a pixel: (2, 10) becomes (30,
  // 150), (4, 21) becomes (60, 315) and (-3, 30) becomes (-45, 450).
  driver->MouseDown("lblSpt", 2, 10, Button::Left);
  driver->MouseMove("lblSpt", 4, 21);
  driver->MouseDown("lblSpt", 4, 21, Button::Right);
  driver->MouseMove("lblSpt", -3, 30);  // dragged out to the left
  driver->MouseUp("lblSpt", -3, 30, Button::Right);
  driver->MouseUp("lblSpt", -3, 30, Button::Left);

  // A move reports every button held: the left alone at first, then left and right together. A
  // press or release reports only its own button. The negative x shows the box still gets events
  // after a held drag leaves it to the left.
  const std::vector<MouseEvent> expected = {
      {'D', vbLeftButton, 0, 30, 150},   {'M', vbLeftButton, 0, 60, 315},
      {'D', vbRightButton, 0, 60, 315},  {'M', vbLeftButton | vbRightButton, 0, -45, 450},
      {'U', vbRightButton, 0, -45, 450}, {'U', vbLeftButton, 0, -45, 450},
  };
  EXPECT_EQ(events, expected);
}

TEST_F(PictureBoxContract, LinesStayUntilClsAndTheirWidthIsAtLeastOne) {
  bar.SetDrawWidth(4);
  EXPECT_EQ(bar.DrawWidth(), 4);
  bar.Line(10, 0, 10, 5775);
  bar.Line(20, 0, 20, 5775);
  // LineCount counts the lines drawn since the last Cls.
  EXPECT_EQ(bar.LineCount(), 2);
  // Settle lets a repaint happen; the lines must still be counted after it.
  driver->Settle();
  EXPECT_EQ(bar.LineCount(), 2) << "drawing survives a repaint";
  bar.Cls();
  EXPECT_EQ(bar.LineCount(), 0);

  // A draw width of 0 is refused, and the width set before, 4, is kept.
  EXPECT_EQ(RaisedNumber([&] { bar.SetDrawWidth(0); }), 380);
  EXPECT_EQ(bar.DrawWidth(), 4);
}

// ------------------------------------------------------------------ images

TEST_F(Contract, ImagesLoadFromResourcesAndAMissingOneRaises326) {
  Form form(u"Form1");
  PictureBox bar(form, u"lblSpt");
  // Images are loaded by name; a name with no image raises 326, for the form's icon as for the
  // mouse icon. The form is never shown here.
  EXPECT_EQ(RaisedNumber([&] { bar.SetMouseIcon(u"splitter.png"); }), 0);
  EXPECT_EQ(RaisedNumber([&] { bar.SetMouseIcon(u"missing.png"); }), 326);
  EXPECT_EQ(RaisedNumber([&] { form.SetIcon(u"qorvane.svg"); }), 0);
  EXPECT_EQ(RaisedNumber([&] { form.SetIcon(u"missing.svg"); }), 326);
}

// -------------------------------------------------------------------- form

TEST_F(Contract, ScaleSizeFollowsTheClientSize) {
  struct Case {
    int width, height, scaleWidth, scaleHeight;
  };
  // In the second case 687 pixels times 15 gives 10305 and 467 times 15 gives 7005, so the scale
  // size is the rounded pixel size turned back into twips.
  const Case cases[] = {
      {10185, 6405, 10185, 6405},  // the design size, 679 x 427 pixels
      {10300, 7000, 10305, 7005},  // 686.67 x 466.67 pixels, rounded
  };
  for (const Case& c : cases) {
    // A fresh form is made for each case, so the second case does not start from the first case's
    // size.
    Form form(u"Form1");
    form.SetClientSize(c.width, c.height);
    // The scale size is already rounded before the form is shown, and it must not change once the
    // form is on screen.
    EXPECT_EQ(form.ScaleWidth(), c.scaleWidth);
    EXPECT_EQ(form.ScaleHeight(), c.scaleHeight);
    ShowSettled(form);
    EXPECT_EQ(form.ScaleWidth(), c.scaleWidth);
    EXPECT_EQ(form.ScaleHeight(), c.scaleHeight);
    // ScaleWidth / 15 divides exactly here, because ScaleWidth is a whole number of pixels in
    // twips.
    EXPECT_EQ(driver->Geometry("Form1"), (PixelRect{0, 0, c.scaleWidth / 15, c.scaleHeight / 15}));
  }
}

TEST_F(Contract, ShowRaisesResizeOnResizeAndMinimise) {
  Form form(u"Form1");
  form.SetCaption(u"Qorvane v1.0");
  form.SetClientSize(10185, 6405);
  // ScaleWidth, Minimized; the inner size of a minimised window is the
  // backend's own (toolkit_test's on Qt, none on Windows), so 0 stands for it.
  std::vector<std::pair<int, bool>> resizes;
  form.Resize = [&] { resizes.emplace_back(form.Minimized() ? 0 : form.ScaleWidth(), form.Minimized()); };

  // Show is not followed by Settle: the first Resize must come during Show itself.
  form.Show();
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(form.Caption(), u"Qorvane v1.0");
  ASSERT_EQ(resizes.size(), 1u) << "showing raises the first resize";

  // 12000 x 7500 twips is exactly 800 x 500 pixels, so 12000 is recorded unrounded.
  form.SetClientSize(12000, 7500);  // before the window is on screen
  driver->Settle();
  // ResizeForm takes the client size in pixels; 700 pixels is 10500 twips.
  driver->ResizeForm(700, 500);  // as the user would
  driver->ResizeForm(700, 500);  // no change: nothing raised
  // Minimising raises a Resize with Minimized true; restoring raises one with the width from
  // before.
  driver->Minimise();
  driver->Restore();
  const std::vector<std::pair<int, bool>> expected = {
      {10185, false}, {12000, false}, {10500, false}, {0, true}, {10500, false}};
  EXPECT_EQ(resizes, expected);

  form.Show();
  EXPECT_EQ(resizes.size(), expected.size()) << "showing a shown window raises nothing";
}

TEST_F(Contract, CloseRaisesUnloadThenHides) {
  Form form(u"Form1");
  ShowSettled(form);
  bool visibleInUnload = false;
  form.Unload = [&] { visibleInUnload = form.Visible(); };
  // Unload must be raised while the form is still visible, and the form is hidden only after it
  // returns.
  form.Close();
  EXPECT_TRUE(visibleInUnload);
  EXPECT_FALSE(form.Visible());
}

// ------------------------------------------------------------------- win32

w32::LONG savedProc = 0;
// This and savedProc are at namespace scope because the window procedures below are plain
// functions that get only the four message arguments. Win32Contract's SetUp resets both before
// each test.
std::vector<std::vector<std::intptr_t>> received;

// Limits the window as the program's hook does and passes the rest on.
w32::LRESULT MinimumSizeHook(w32::HWND hwnd, w32::UINT msg, w32::WPARAM wParam, w32::LPARAM lParam) {
  if (msg == w32::WM_GETMINMAXINFO) {
    w32::MINMAXINFO info;
    // The structure at lParam is copied into a local, its minimum tracking size is set to 687 x
    // 454 pixels, and it is copied back. Returning 0 answers the message without the saved
    // procedure.
    w32::RtlMoveMemory(&info, reinterpret_cast<const void*>(lParam), sizeof info);
    info.ptMinTrackSize = {687, 454};
    w32::RtlMoveMemory(reinterpret_cast<void*>(lParam), &info, sizeof info);
    return 0;
  }
  // Every other message goes to the procedure that SetWindowLongA replaced, which each test stores
  // in savedProc before any message can arrive.
  return w32::CallWindowProcA(savedProc, hwnd, msg, wParam, lParam);
}

w32::LRESULT PassThrough(w32::HWND hwnd, w32::UINT msg, w32::WPARAM wParam, w32::LPARAM lParam) {
  // Changes nothing, so whatever savedProc returns is the result of the message.
  return w32::CallWindowProcA(savedProc, hwnd, msg, wParam, lParam);
}

// Stands for a window's own procedure: records what reaches it.
w32::LRESULT Recorder(w32::HWND hwnd, w32::UINT msg, w32::WPARAM wParam, w32::LPARAM lParam) {
  received.push_back({hwnd, msg, wParam, lParam});
  // 4242 is a distinct result, so a test can tell that the value came back from this procedure
  // through the others.
  return 4242;
}

class Win32Contract : public Contract {
 protected:
  void SetUp() override {
    Contract::SetUp();
    // The globals are reset so a test cannot forward to a procedure saved by an earlier one.
    savedProc = 0;
    received.clear();
    form.SetClientSize(10185, 6405);
    ShowSettled(form);
  }
  // Inner is the form's client rectangle; Outer includes the window frame, and the hook's minimum
  // applies to Outer.
  PixelRect Inner() const { return driver->Geometry("Form1"); }
  PixelRect Outer() const { return driver->OuterSize(); }

  Form form{u"Form1"};
};

TEST_F(Win32Contract, AddressOfGivesOneValuePerProcedure) {
  // AddressOf turns a procedure into a LONG. The same procedure gives the same value, different
  // ones differ, none equals a window handle, and null gives 0.
  const w32::LONG hook = w32::AddressOf(&MinimumSizeHook);
  EXPECT_NE(hook, 0);
  EXPECT_EQ(w32::AddressOf(&MinimumSizeHook), hook);
  EXPECT_NE(w32::AddressOf(&PassThrough), hook);
  EXPECT_NE(hook, form.hWnd());
  EXPECT_EQ(w32::AddressOf(nullptr), 0);
}

TEST_F(Win32Contract, SetWindowLongReturnsThePreviousProcedure) {
  const w32::LONG hook = w32::AddressOf(&PassThrough);
  // Installing a procedure returns the one it replaced, here the form's own, which is neither 0
  // nor the hook.
  const w32::LONG own = w32::SetWindowLongA(form.hWnd(), w32::GWL_WNDPROC, hook);
  EXPECT_NE(own, 0);
  EXPECT_NE(own, hook);
  // Putting the form's own procedure back returns the hook. Doing it again returns own itself, the
  // value just set.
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
  // Each of these must return 0 and change nothing: a handle of no window, handle 0, an index
  // other than GWL_WNDPROC, a value one past the hook that AddressOf never gave, and 0.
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
  // After the refusals the procedure is still own, so setting own again returns own.
  EXPECT_EQ(w32::SetWindowLongA(form.hWnd(), w32::GWL_WNDPROC, own), own) << "nothing changed";
}

TEST_F(Win32Contract, HookAnsweringMinMaxInfoLimitsTheWindow) {
  // Before the hook the form can shrink to 400 x 300 client pixels.
  driver->ResizeForm(400, 300);
  EXPECT_EQ(Inner(), (PixelRect{0, 0, 400, 300})) << "no limit before the hook";

  // savedProc must hold the replaced procedure before the hook gets any message, since the hook
  // forwards to it.
  savedProc = w32::SetWindowLongA(form.hWnd(), w32::GWL_WNDPROC, w32::AddressOf(&MinimumSizeHook));
  ASSERT_NE(savedProc, 0);
  // Settle lets the new minimum act on the window already on screen.
  driver->Settle();

  // The limit is the outer size.
  const int frameWidth = Outer().width - Inner().width;
  // frameWidth is measured once the window has grown, and is used below to turn the outer minimum
  // into a client width.
  EXPECT_EQ(Outer(), (PixelRect{0, 0, 687, 454})) << "the window grew to its new minimum";
  driver->ResizeForm(400, 300);
  EXPECT_EQ(Outer(), (PixelRect{0, 0, 687, 454}));
  driver->ResizeForm(500, 1000);
  // Only the width is held: the client is 687 minus the frame wide, while the height of 1000 is
  // above the minimum and kept.
  EXPECT_EQ(Inner(), (PixelRect{0, 0, 687 - frameWidth, 1000}));
  driver->ResizeForm(1200, 900);
  EXPECT_EQ(Inner(), (PixelRect{0, 0, 1200, 900})) << "growing is not limited";

  // Restoring savedProc returns the hook's address, which shows the hook was still installed.
  EXPECT_EQ(w32::SetWindowLongA(form.hWnd(), w32::GWL_WNDPROC, savedProc), w32::AddressOf(&MinimumSizeHook));
  driver->ResizeForm(400, 300);
  EXPECT_EQ(Inner(), (PixelRect{0, 0, 400, 300})) << "the limit goes with the hook";
}

// Uses the plain fixture because Win32Contract shows its form in SetUp, and here the hook must go
// onto a form that is still hidden.
TEST_F(Contract, HookInstalledBeforeShowLimitsTheFirstDisplay) {
  Form hidden(u"Form1");
  hidden.SetClientSize(6000, 4500);  // 400 x 300 pixels
  // hWnd is valid before Show, so the hook is in place for the first display.
  savedProc = w32::SetWindowLongA(hidden.hWnd(), w32::GWL_WNDPROC, w32::AddressOf(&MinimumSizeHook));
  ShowSettled(hidden);
  const PixelRect inner = driver->Geometry("Form1");
  const PixelRect outer = driver->OuterSize();
  // The first display already obeys the minimum: 400 x 300 client pixels were asked for, yet the
  // outer size is 687 x 454.
  EXPECT_EQ(outer, (PixelRect{0, 0, 687, 454}));
  // The scale size follows the enlarged client area, not the 6000 x 4500 set before Show.
  EXPECT_EQ(hidden.ScaleWidth(), inner.width * 15);
  EXPECT_EQ(hidden.ScaleHeight(), inner.height * 15);
}

TEST_F(Win32Contract, OtherMessagesPassThroughUnchangedWithTheirResult) {
  // Two procedures are stacked. Recorder replaces the form's own, kept in own, and PassThrough
  // then replaces Recorder, so a message goes PassThrough, then CallWindowProcA, then Recorder.
  const w32::LONG own = w32::SetWindowLongA(form.hWnd(), w32::GWL_WNDPROC, w32::AddressOf(&Recorder));
  savedProc = w32::SetWindowLongA(form.hWnd(), w32::GWL_WNDPROC, w32::AddressOf(&PassThrough));
  ASSERT_EQ(savedProc, w32::AddressOf(&Recorder));
  // Clears anything that reached Recorder while it was installed, so only the message below is
  // counted.
  received.clear();

  int payload = 0;
  const auto lParam = reinterpret_cast<w32::LPARAM>(&payload);
  // The message, the -3 and the pointer reach Recorder unchanged, and its 4242 comes back through
  // PassThrough and SendMessageA.
  EXPECT_EQ(w32::SendMessageA(form.hWnd(), w32::WM_USER + 7, -3, lParam), 4242);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], (std::vector<std::intptr_t>{form.hWnd(), w32::WM_USER + 7, -3, lParam}));

  // The window's own procedure answers what nobody handles with 0.
  w32::SetWindowLongA(form.hWnd(), w32::GWL_WNDPROC, own);
  EXPECT_EQ(w32::SendMessageA(form.hWnd(), w32::WM_USER + 7, 0, 0), 0);
  // With procedure 0, CallWindowProcA is expected to give 0.
  EXPECT_EQ(w32::CallWindowProcA(0, form.hWnd(), w32::WM_USER, 0, 0), 0);
}

}  // namespace
