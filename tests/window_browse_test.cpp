// Browsing, incremental search, the pick list and the declaration copy,
// driven by real mouse and key events through the backend's window driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "definition/Definition.h"
#include "definition/ValueSearch.h"
#include "support/WindowDriver.h"
#include "support/WindowHarness.h"

namespace qorvane {
namespace {

using testing::WindowHarness;

class Browsing : public ::testing::Test {
 protected:
  // The table is a constructor argument so that a derived fixture can hand in another one before
  // the harness is built; by default every Browsing test runs on the small fixture table.
  explicit Browsing(const std::vector<std::uint8_t>& table = testing::ReadFixture("small_table.txt"))
      : harness(table) {}

  // The window exists only after Load, so form stays null until SetUp runs and no helper may be
  // used before then.
  void SetUp() override { form = &harness.Load(); }

  // Returns the row of the (skip+1)-th item named name, or -1. Skip is decremented only on a name
  // match because of the short-circuit; for Row(u"E_FAIL", 1), the first E_FAIL compares 1 == 0
  // and drops skip to 0, and the second compares 0 == 0 and returns.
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
  // An empty string stands for no selection, so tests can compare against a name directly.
  std::u16string Selected() const {
    const auto item = form->LV1.SelectedItem();
    return item ? form->LV1.ItemText(*item) : u"";
  }

  WindowHarness harness;
  // Drives the window with real mouse and key events by control name, unlike the direct calls on
  // form.
  std::unique_ptr<testing::WindowDriver> ui = testing::MakeWindowDriver();
  Form1* form = nullptr;
};

// The match ignores case. A0_REG_STR wins over the exact A0_REG only because it comes first in the
// list.
TEST_F(Browsing, TypingSelectsTheFirstNameInListOrder) {
  Type(u"a0_reg");
  EXPECT_EQ(Selected(), u"A0_REG_STR");
  EXPECT_EQ(form->Text2.Text(), u"A0_REG_STR = \"a0\"");
  EXPECT_EQ(ui->Text("Text1"), u"a0_reg") << "the search never rewrites the box";
  EXPECT_TRUE(ui->CurrentItemVisible("LV1"));
}

// Putting the name into Text1 raises a search of its own, and that search must leave the clicked
// row selected.
TEST_F(Browsing, ClickingANameFillsTheSearchBoxAndDefinition) {
  ClickRow(Row(u"A0_REG"));
  EXPECT_EQ(ui->Text("Text1"), u"A0_REG");
  EXPECT_EQ(Selected(), u"A0_REG") << "the search raised by the click must not move the selection";
  EXPECT_EQ(form->Text2.Text(), u"A0_REG = &H10");
  // The item-click flag is expected back at false once the click has been handled.
  EXPECT_FALSE(form->blnItemClick);
}

// As on the native list view, the right button selects the row it is on,
// and the window follows as it does a left click.
TEST_F(Browsing, ARightClickOnANameActsAsALeftClick) {
  ClickRow(Row(u"WM_USER"));
  // WM_USER is selected first so that the right click has to move the selection.
  ui->RightClickItem("LV1", Row(u"A0_REG"));
  EXPECT_EQ(Selected(), u"A0_REG");
  EXPECT_EQ(ui->Text("Text1"), u"A0_REG");
  EXPECT_EQ(form->Text2.Text(), u"A0_REG = &H10");
  EXPECT_EQ(form->List2.ListCount(), 0) << "a right click adds nothing";
}

TEST_F(Browsing, EmptyingTheBoxOrTypingNoNameChangesNothing) {
  Type(u"wm_u");
  ASSERT_EQ(Selected(), u"WM_USER");
  // An emptied box is a search for nothing, which keeps the last selection and definition.
  ui->EraseAll("Text1");
  EXPECT_EQ(ui->Text("Text1"), u"");
  EXPECT_EQ(Selected(), u"WM_USER");
  EXPECT_EQ(form->Text2.Text(), u"WM_USER = &H400");

  // A text that matches no name and is not a value either leaves the previous result in place.
  Type(u"zz_no_such");
  EXPECT_EQ(Selected(), u"WM_USER");
  EXPECT_EQ(form->Text2.Text(), u"WM_USER = &H400");
}

TEST_F(Browsing, EitherEntryOfARepeatedNameShowsTheFirstLine) {
  // Skip 0 and 1 reach the two list entries of the duplicated name; both show the same first line.
  for (int skip : {0, 1}) {
    ClickRow(Row(u"E_FAIL", skip));
    EXPECT_EQ(form->Text2.Text(), u"E_FAIL = 2147483656") << "entry " << skip;
  }
}

TEST_F(Browsing, CopiesPickedNamesAsPrivateDeclarations) {
  for (const char16_t* name : {u"WM_USER", u"HWND_BROADCAST", u"S_OK"}) DoubleClickRow(Row(name));
  Press("Command1");
  // The clipboard is cleared once per copy, before the text is set.
  EXPECT_EQ(harness.clipboard.clears, 1);
  // Each picked name becomes one line ending in CRLF, in pick order, including the last line.
  EXPECT_EQ(harness.clipboard.text,
            u"Private Const WM_USER = &H400\r\n"
            u"Private Const HWND_BROADCAST = &HFFFF&\r\n"
            u"Private Const S_OK = 0\r\n");
}

TEST_F(Browsing, EnterOnTheSelectedNameAddsItAsADoubleClickDoes) {
  using testing::Key;
  ASSERT_FALSE(form->LV1.SelectedItem());
  ui->PressKey("LV1", Key::Return);
  EXPECT_EQ(form->List2.ListCount(), 0) << "no name selected: nothing added";

  const int row = 0;
  ClickRow(row);
  // Return and KeypadEnter each add the selected name once, which makes two entries; Down and
  // Delete add nothing.
  for (const Key key : {Key::Return, Key::KeypadEnter}) ui->PressKey("LV1", key);
  ui->PressKey("LV1", Key::Down);
  ui->PressKey("LV1", Key::Delete);
  ASSERT_EQ(form->List2.ListCount(), 2) << "only Enter adds; the other keys add nothing";
  EXPECT_EQ(form->List2.List(0), form->LV1.ItemText(row));
  EXPECT_EQ(form->List2.List(1), form->LV1.ItemText(row));

  // Down moved the selection, so the next Enter adds row 1.
  ASSERT_EQ(form->LV1.SelectedItem(), row + 1) << "Down moved to the next name";
  ui->PressKey("LV1", Key::Return);
  ASSERT_EQ(form->List2.ListCount(), 3);
  EXPECT_EQ(form->List2.List(2), form->LV1.ItemText(row + 1));
}

TEST_F(Browsing, EmptyPickListPutsTheEmptyText) {
  // The copy must replace stale text with the empty text, not leave it in place.
  harness.clipboard.text = u"left over";
  Press("Command1");
  EXPECT_EQ(harness.clipboard.clears, 1);
  EXPECT_EQ(harness.clipboard.text, u"");
}

TEST_F(Browsing, ScopeChoiceAppliesAtTheNextCopyAndRepeatsAreKept) {
  DoubleClickRow(Row(u"MB_ICONWARNING"));
  DoubleClickRow(Row(u"MB_ICONWARNING"));
  Press("Option2");
  // No value means the clipboard was never set: choosing a scope copies nothing by itself.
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

  // Row 1 holds S_OK here, so WM_USER and GWL_WNDPROC remain in order.
  ui->ClickItem("List2", 1);
  Press("Command3");
  ASSERT_EQ(form->List2.ListCount(), 2);
  EXPECT_EQ(form->List2.List(0), u"WM_USER");
  EXPECT_EQ(form->List2.List(1), u"GWL_WNDPROC");

  Press("Command2");
  EXPECT_EQ(form->List2.ListCount(), 0);
}

TEST_F(Browsing, PickListStopsAt32767Entries) {
  // The list is filled straight through the control to one below the limit, which is far faster
  // than double-clicking. The first double-click then reaches the limit and the second is dropped.
  for (int i = 1; i < Form1::kMaxPickListEntries; ++i) form->List2.AddItem(u"S_OK");
  DoubleClickRow(Row(u"WM_USER"));
  ASSERT_EQ(form->List2.ListCount(), Form1::kMaxPickListEntries);
  DoubleClickRow(Row(u"WM_USER"));
  EXPECT_EQ(form->List2.ListCount(), Form1::kMaxPickListEntries);
  EXPECT_EQ(form->List2.List(Form1::kMaxPickListEntries - 1), u"WM_USER");
}

TEST_F(Browsing, ClipboardFailureShowsTheErrorBox) {
  DoubleClickRow(Row(u"WM_USER"));
  // The first pass fails the clear and the second fails the set; each must give exactly one box.
  for (bool clear : {true, false}) {
    harness.clipboard.failClear = clear;
    harness.clipboard.failSet = !clear;
    // The boxes are reset on each pass so that the count covers only this copy.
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

// The search by value, on the real table: what the box shows is checked
// against the table's own lines.
class ValueSearching : public Browsing {
 protected:
  // The names and rendered lines of the table whose value is written as one
  // of values, in list order.
  struct Expected {
    std::vector<std::u16string> names;
    std::vector<std::u16string> lines;
  };
  // Walks strAllApi line by line on CRLF and keeps each line whose text after the first '=' equals
  // one of values. A line "E_ACCESSDENIED=-2147024891" matches the value u"-2147024891".
  Expected LinesWithValue(std::initializer_list<std::u16string_view> values) const {
    Expected expected;
    const std::u16string_view all = form->strAllApi;
    for (std::size_t pos = 0; pos < all.size();) {
      std::size_t end = all.find(u"\r\n", pos);
      if (end == std::u16string_view::npos) end = all.size();
      const std::u16string_view line = all.substr(pos, end - pos);
      const std::size_t eq = line.find(u'=');
      if (std::find(values.begin(), values.end(), line.substr(eq + 1)) != values.end()) {
        expected.names.emplace_back(line.substr(0, eq));
        expected.lines.push_back(definition::RenderLine(line));
      }
      // After the last line end equals size, so pos goes past it and the loop stops.
      pos = end + 2;
    }
    return expected;
  }
  // Splits on CRLF and keeps the trailing piece: "X\r\nY" gives {"X", "Y"}, "X\r\n" gives {"X",
  // ""}, and an empty text gives {""}.
  static std::vector<std::u16string> BoxLines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    for (std::size_t pos = 0;;) {
      const std::size_t end = text.find(u"\r\n", pos);
      lines.push_back(text.substr(pos, end - pos));
      if (end == std::u16string::npos) return lines;
      pos = end + 2;
    }
  }
  // Erasing first makes the new text a whole query rather than an addition to the old one.
  void Retype(const char16_t* text) {
    ui->EraseAll("Text1");
    Type(text);
  }

  ValueSearching() : Browsing(ReadTable()) {}
  // Reads the table as raw bytes; a missing file gives an empty vector, which the check in SetUp
  // then rejects.
  static std::vector<std::uint8_t> ReadTable() {
    std::ifstream file(std::filesystem::path(QORVANE_SOURCE_DIR) / "resources" / "constants.txt",
                       std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
  void SetUp() override {
    Browsing::SetUp();
    ASSERT_GT(form->LV1.ItemCount(), 60000) << "the real table";
  }
};

TEST_F(ValueSearching, EveryNotationOfAValueListsEveryConstantWithIt) {
  // 2147942405 - 4294967296 = -2147024891, so both are decimal forms of the 32-bit pattern
  // 0x80070005.
  const Expected expected = LinesWithValue({u"-2147024891", u"2147942405"});
  ASSERT_GE(expected.names.size(), 1u);
  ASSERT_NE(std::find(expected.names.begin(), expected.names.end(), u"E_ACCESSDENIED"),
            expected.names.end());
  for (const char16_t* query : {u"-2147024891", u"&H80070005", u"0x80070005", u"&H80070005&"}) {
    // Starting from WM_USER proves that each query moves the selection itself.
    Retype(u"wm_user");
    ASSERT_EQ(Selected(), u"WM_USER");
    Retype(query);
    EXPECT_EQ(ui->Text("Text1"), query) << "the search never rewrites the box";
    EXPECT_EQ(Selected(), expected.names.front());
    EXPECT_TRUE(ui->CurrentItemVisible("LV1"));
    const std::vector<std::u16string> shown = BoxLines(form->Text2.Text());
    EXPECT_EQ(shown, expected.lines);
    // The bound on both sizes keeps a length mismatch, already reported above, from reading out of
    // range.
    for (std::size_t i = 0; i < shown.size() && i < expected.names.size(); ++i) {
      EXPECT_EQ(shown[i], form->GetFullAPI(expected.names[i])) << "as the definition box shows it";
    }
  }
}

TEST_F(ValueSearching, FiveSelectsTheFirstAndListsThemUpToTheLimit) {
  const Expected expected = LinesWithValue({u"5"});
  Type(u"5");
  EXPECT_EQ(Selected(), expected.names.front());
  std::vector<std::u16string> shown = BoxLines(form->Text2.Text());
  // Above the limit, the box holds the first kMaxListedValues lines plus one closing count line.
  if (expected.lines.size() > definition::kMaxListedValues) {
    ASSERT_EQ(shown.size(), definition::kMaxListedValues + 1);
    const std::string count = std::to_string(expected.lines.size());
    EXPECT_EQ(shown.back(), u"共 " + std::u16string(count.begin(), count.end()) +
                                u" 个常量，只显示前 1000 个");
    shown.pop_back();
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), expected.lines.begin()));
  } else {
    EXPECT_EQ(shown, expected.lines);
  }
}

TEST_F(ValueSearching, TheFoundConstantIsPickedByADoubleClick) {
  Type(u"&H80070005");
  const std::u16string first = Selected();
  ASSERT_FALSE(first.empty());
  DoubleClickRow(*form->LV1.SelectedItem());
  ASSERT_EQ(form->List2.ListCount(), 1);
  EXPECT_EQ(form->List2.List(0), first);
}

// Each text goes in whole through Replace, never key by key.
TEST_F(ValueSearching, ANumberNoConstantHasOrAPartOfOneChangesNothing) {
  Type(u"wm_user");
  // Each put in at once: typed, its first digits would be numbers that some
  // constant has.
  for (const char16_t* text :
       {u"123456789", u"-", u"&H", u"0x", u"&HG", u"5.5", u"99999999999999999999"}) {
    ui->Replace("Text1", text);
    EXPECT_EQ(Selected(), u"WM_USER");
    EXPECT_EQ(form->Text2.Text(), u"WM_USER = &H400");
  }
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// On small tables: the limit, and a name that begins as a number would.
TEST(ValueSearchLimits, MoreThan1000MatchesListTheFirst1000AndTheCount) {
  // A=1 followed by 1001 lines, V10000 to V11000, each with the value &H7&. "7" starts no name, so
  // the value search finds all 1001.
  std::string table = "A=1\r\n";
  for (int i = 0; i < 1001; ++i) table += "V" + std::to_string(10000 + i) + "=&H7&\r\n";
  WindowHarness harness(Bytes(table));
  Form1& form = harness.Load();
  const auto ui = testing::MakeWindowDriver();
  ui->Type("Text1", u"7");
  // Row 0 is A, so the first match, V10000, is row 1.
  ASSERT_EQ(form.LV1.SelectedItem(), std::optional<int>(1));
  const std::u16string text = form.Text2.Text();
  // A value the table writes in hexadecimal stands as written.
  EXPECT_TRUE(text.starts_with(u"V10000 = &H7&\r\nV10001 = &H7&\r\n"));
  // V10999 is the 1000th match; V11000 is cut off, and the count line reports 1001.
  EXPECT_TRUE(text.ends_with(u"\r\nV10999 = &H7&\r\n共 1001 个常量，只显示前 1000 个"));
  EXPECT_EQ(text.find(u"V11000"), std::u16string::npos);
}

TEST(ValueSearchLimits, OnlyTheListedLinesAreFoundAfterAFailedFill) {
  // Listing stops at "no equals", so B (also 7) and C are never listed and cannot be found.
  WindowHarness harness(Bytes("A=7\r\nno equals\r\nB=7\r\nC=8\r\n"));
  Form1& form = harness.Load();
  ASSERT_EQ(form.LV1.ItemCount(), 1) << "the fill stops at the line without \"=\"";
  const auto ui = testing::MakeWindowDriver();
  ui->Type("Text1", u"7");
  EXPECT_EQ(form.LV1.SelectedItem(), std::optional<int>(0));
  EXPECT_EQ(form.Text2.Text(), u"A = &H7");
  ui->Replace("Text1", u"8");
  EXPECT_EQ(form.Text2.Text(), u"A = &H7") << "C is not in the list";
}

TEST(ValueSearchLimits, ANameSearchThatFindsANameIsNotAValueSearch) {
  // "5" begins the name 5X, so the name search wins and FIVE=5 is never looked up by value.
  WindowHarness harness(Bytes("5X=1\r\nFIVE=5\r\n"));
  Form1& form = harness.Load();
  testing::MakeWindowDriver()->Type("Text1", u"5");
  EXPECT_EQ(form.LV1.SelectedItem(), std::optional<int>(0));
  EXPECT_EQ(form.Text2.Text(), u"5X = &H1");
}

}  // namespace
}  // namespace qorvane
