// Browsing, incremental search, the pick list and the declaration copy,
// driven by real mouse and key events through the backend's window driver.
#include <gtest/gtest.h>

#include "support/WindowDriver.h"
#include "support/WindowHarness.h"

namespace qorvane {
namespace {

using testing::WindowHarness;

class Browsing : public ::testing::Test {
 protected:
  void SetUp() override { form = &harness.Load(); }

  int Row(std::u16string_view name, int skip = 0) const {
    for (int i = 0; i < form->LV1.ItemCount(); ++i) {
      if (form->LV1.ItemText(i) == name && skip-- == 0) return i;
    }
    return -1;
  }
  void ClickRow(int row) { ui->ClickItem("LV1", row); }
  void DoubleClickRow(int row) { ui->DoubleClickItem("LV1", row); }
  void Type(const char16_t* text) { ui->Type("Text1", text); }
  void Press(const char* button) { ui->Click(button); }
  std::u16string Selected() const {
    const auto item = form->LV1.SelectedItem();
    return item ? form->LV1.ItemText(*item) : u"";
  }

  WindowHarness harness;
  std::unique_ptr<testing::WindowDriver> ui = testing::MakeWindowDriver();
  Form1* form = nullptr;
};

TEST_F(Browsing, TypingSelectsTheFirstNameInListOrder) {
  Type(u"a0_reg");
  EXPECT_EQ(Selected(), u"A0_REG_STR");
  EXPECT_EQ(form->Text2.Text(), u"A0_REG_STR = \"a0\"");
  EXPECT_EQ(ui->Text("Text1"), u"a0_reg") << "the search never rewrites the box";
  EXPECT_TRUE(ui->CurrentItemVisible("LV1"));
}

TEST_F(Browsing, ClickingANameFillsTheSearchBoxAndDefinition) {
  ClickRow(Row(u"A0_REG"));
  EXPECT_EQ(ui->Text("Text1"), u"A0_REG");
  EXPECT_EQ(Selected(), u"A0_REG") << "the search raised by the click must not move the selection";
  EXPECT_EQ(form->Text2.Text(), u"A0_REG = &H10");
  EXPECT_FALSE(form->blnItemClick);
}

TEST_F(Browsing, EmptyingTheBoxOrTypingNoNameChangesNothing) {
  Type(u"wm_u");
  ASSERT_EQ(Selected(), u"WM_USER");
  ui->EraseAll("Text1");
  EXPECT_EQ(ui->Text("Text1"), u"");
  EXPECT_EQ(Selected(), u"WM_USER");
  EXPECT_EQ(form->Text2.Text(), u"WM_USER = &H400");

  Type(u"zz_no_such");
  EXPECT_EQ(Selected(), u"WM_USER");
  EXPECT_EQ(form->Text2.Text(), u"WM_USER = &H400");
}

TEST_F(Browsing, EitherEntryOfARepeatedNameShowsTheFirstLine) {
  for (int skip : {0, 1}) {
    ClickRow(Row(u"E_FAIL", skip));
    EXPECT_EQ(form->Text2.Text(), u"E_FAIL = 2147483656") << "entry " << skip;
  }
}

TEST_F(Browsing, CopiesPickedNamesAsPrivateDeclarations) {
  for (const char16_t* name : {u"WM_USER", u"HWND_BROADCAST", u"S_OK"}) DoubleClickRow(Row(name));
  Press("Command1");
  EXPECT_EQ(harness.clipboard.clears, 1);
  EXPECT_EQ(harness.clipboard.text,
            u"Private Const WM_USER = &H400\r\n"
            u"Private Const HWND_BROADCAST = &HFFFF&\r\n"
            u"Private Const S_OK = 0\r\n");
}

TEST_F(Browsing, EmptyPickListPutsTheEmptyText) {
  harness.clipboard.text = u"left over";
  Press("Command1");
  EXPECT_EQ(harness.clipboard.clears, 1);
  EXPECT_EQ(harness.clipboard.text, u"");
}

TEST_F(Browsing, ScopeChoiceAppliesAtTheNextCopyAndRepeatsAreKept) {
  DoubleClickRow(Row(u"MB_ICONWARNING"));
  DoubleClickRow(Row(u"MB_ICONWARNING"));
  Press("Option2");
  EXPECT_FALSE(harness.clipboard.text.has_value());
  EXPECT_EQ(form->List2.ListCount(), 2);
  Press("Command1");
  EXPECT_EQ(harness.clipboard.text,
            u"Public Const MB_ICONWARNING = MB_ICONEXCLAMATION\r\n"
            u"Public Const MB_ICONWARNING = MB_ICONEXCLAMATION\r\n");
  Press("Option1");
  Press("Command1");
  EXPECT_TRUE(harness.clipboard.text->starts_with(u"Private Const MB_ICONWARNING"));
}

TEST_F(Browsing, DeleteRemovesTheSelectedEntryAndClearRemovesAll) {
  for (const char16_t* name : {u"WM_USER", u"S_OK", u"GWL_WNDPROC"}) DoubleClickRow(Row(name));
  Press("Command3");
  EXPECT_EQ(form->List2.ListCount(), 3) << "nothing selected, nothing deleted";

  ui->ClickItem("List2", 1);
  Press("Command3");
  ASSERT_EQ(form->List2.ListCount(), 2);
  EXPECT_EQ(form->List2.List(0), u"WM_USER");
  EXPECT_EQ(form->List2.List(1), u"GWL_WNDPROC");

  Press("Command2");
  EXPECT_EQ(form->List2.ListCount(), 0);
}

TEST_F(Browsing, PickListStopsAt32767Entries) {
  for (int i = 1; i < Form1::kMaxPickListEntries; ++i) form->List2.AddItem(u"S_OK");
  DoubleClickRow(Row(u"WM_USER"));
  ASSERT_EQ(form->List2.ListCount(), Form1::kMaxPickListEntries);
  DoubleClickRow(Row(u"WM_USER"));
  EXPECT_EQ(form->List2.ListCount(), Form1::kMaxPickListEntries);
  EXPECT_EQ(form->List2.List(Form1::kMaxPickListEntries - 1), u"WM_USER");
}

TEST_F(Browsing, ClipboardFailureShowsTheErrorBox) {
  DoubleClickRow(Row(u"WM_USER"));
  for (bool clear : {true, false}) {
    harness.clipboard.failClear = clear;
    harness.clipboard.failSet = !clear;
    harness.messageBoxes.boxes.clear();
    Press("Command1");
    ASSERT_EQ(harness.messageBoxes.boxes.size(), 1u);
    EXPECT_EQ(harness.messageBoxes.boxes[0].prompt, u"不能打开剪贴板");
    EXPECT_EQ(harness.messageBoxes.boxes[0].title, u"错误");
    EXPECT_EQ(harness.messageBoxes.boxes[0].buttons,
              runtime::vbOKOnly | runtime::vbExclamation);
  }
  EXPECT_EQ(form->List2.ListCount(), 1) << "the pick list survives a failed copy";
}

}  // namespace
}  // namespace qorvane
