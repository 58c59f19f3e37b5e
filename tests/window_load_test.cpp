// Start-up: the working file, the database text, the name list and its
// count, the title and the controls' start-up state; failures on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Utf8.h"
#include "support/WindowDriver.h"
#include "support/WindowHarness.h"

namespace qorvane {
namespace {

using testing::ReadFixture;
using testing::WindowHarness;

// Widens each byte unchanged into one UTF-16 unit, so byte 0xE9 becomes U+00E9; this is how the
// fixture's bytes are expected to appear in strAllApi.
std::u16string Latin1(const std::vector<std::uint8_t>& bytes) {
  return std::u16string(bytes.begin(), bytes.end());
}

// Collects LV1's item texts in list order.
std::vector<std::u16string> Names(const Form1& form) {
  std::vector<std::u16string> names;
  for (int i = 0; i < form.LV1.ItemCount(); ++i) names.push_back(form.LV1.ItemText(i));
  return names;
}

TEST(Startup, LoadsTheTableIntoTextListAndCount) {
  WindowHarness harness;
  Form1& form = harness.Load();

  const std::vector<std::uint8_t> table = ReadFixture("small_table.txt");
  // The whole fixture must arrive byte for byte in the loaded text.
  EXPECT_EQ(form.strAllApi, Latin1(table)) << "the alignment NULs must not reach the text";
  // Fifteen names with E_FAIL listed twice, so duplicate names stay in the list and are counted in
  // the 15 of the status bar.
  const std::vector<std::u16string> expected = {
      u"_CRTIMP",     u"A0_REG_STR",        u"A0_REG",      u"ACL_REVISION_DS",
      u"ACL_REVISION", u"BASE10_FORMAT_STR", u"E_FAIL",      u"E_FAIL",
      u"GWL_WNDPROC",  u"HWND_BROADCAST",    u"MB_ICONEXCLAMATION", u"MB_ICONWARNING",
      u"S_OK",         u"WM_SETTEXT",        u"WM_USER"};
  EXPECT_EQ(Names(form), expected);
  EXPECT_EQ(form.SB1.PanelText(0), u"计数：15");
  EXPECT_TRUE(harness.messageBoxes.boxes.empty());
  EXPECT_FALSE(std::filesystem::exists(harness.WorkFile())) << "the working file outlives start-up";
  // The working file's path must contain no NUL and end with the file name.
  EXPECT_EQ(form.strTmpFile.find(u'\0'), std::u16string::npos);
  EXPECT_TRUE(form.strTmpFile.ends_with(u"\\API_235.tmp"));
}

TEST(Startup, SetsTitleOptionColumnAndShowsTheWindow) {
  WindowHarness harness;
  Form1& form = harness.Load();
  EXPECT_EQ(form.Me.Caption(), u"Qorvane v1.0");
  EXPECT_TRUE(form.Option1.Value());
  EXPECT_FALSE(form.Option2.Value());
  EXPECT_EQ(form.LV1.ColumnHeaderCount(), 1);
  // The column starts at 3735 twips; only a splitter drag sets it from LV1's width.
  EXPECT_EQ(form.LV1.ColumnHeaderWidth(0), 3735);
  EXPECT_TRUE(form.Me.Visible());
}

// A previous working file of 100000 bytes is already there; the loaded text still equals the
// fixture exactly, so the old contents are replaced whole rather than overwritten only in part.
TEST(Startup, ReplacesALongerPreviousWorkingFileWhole) {
  WindowHarness harness;
  {
    std::ofstream old(harness.WorkFile(), std::ios::binary);
    old << std::string(100000, 'x');
    ASSERT_TRUE(old.flush());
  }
  Form1& form = harness.Load();
  EXPECT_EQ(form.strAllApi, Latin1(ReadFixture("small_table.txt")));
  EXPECT_EQ(form.LV1.ItemCount(), 15);
  EXPECT_TRUE(harness.messageBoxes.boxes.empty());
}

TEST(Startup, SecondInstanceEndsAtOnce) {
  WindowHarness harness;
  harness.app.another = true;
  Form1& form = harness.Create();
  // Form_Load returns false for a second instance after asking about the working file's path; the
  // window then stays hidden, with no caption, no items and no file left behind.
  EXPECT_FALSE(form.Form_Load());
  EXPECT_TRUE(harness.app.workFile.ends_with(u"Templates\\API_235.tmp"))
      << "the instance is asked about the working file";
  testing::MakeWindowDriver()->Settle();
  EXPECT_FALSE(form.Me.Visible());
  EXPECT_TRUE(harness.messageBoxes.boxes.empty());
  EXPECT_FALSE(std::filesystem::exists(harness.WorkFile()));
  EXPECT_TRUE(form.Me.Caption().empty());
  EXPECT_EQ(form.LV1.ItemCount(), 0);
}

TEST(Startup, SecondInstanceMakesNoWindowWhenStartedAsTheProgramDoes) {
  WindowHarness harness;
  harness.app.another = true;
  // When started as the program starts, a second instance makes no window at all.
  EXPECT_EQ(LoadMainWindow(harness.Environment()), nullptr);
  EXPECT_TRUE(harness.app.workFile.ends_with(u"Templates\\API_235.tmp"));
  EXPECT_TRUE(harness.messageBoxes.boxes.empty());
  EXPECT_FALSE(std::filesystem::exists(harness.WorkFile()));
}

TEST(Startup, EmptyTableGivesTheReadErrorThenACountOfZero) {
  WindowHarness harness(std::vector<std::uint8_t>{});
  Form1& form = harness.Load();
  ASSERT_EQ(harness.messageBoxes.boxes.size(), 1u);
  EXPECT_EQ(harness.messageBoxes.boxes[0].prompt, u"下标越界");
  EXPECT_EQ(harness.messageBoxes.boxes[0].title, u"错误");
  // An empty table gives one box with the OK button and the exclamation icon, and the window still
  // opens with a count of 0.
  EXPECT_EQ(harness.messageBoxes.boxes[0].buttons, runtime::vbOKOnly | runtime::vbExclamation);
  EXPECT_TRUE(form.strAllApi.empty());
  EXPECT_EQ(form.SB1.PanelText(0), u"计数：0");
  EXPECT_TRUE(form.Me.Visible());
}

TEST(Startup, LineWithoutEqualsStopsTheListWithAnError) {
  // The third line has no equals sign, so the list keeps only the two names before it.
  const std::string text = "A_ONE=1\r\nA_TWO=2\r\nNO_EQUALS_HERE\r\nZ_LAST=3\r\n";
  WindowHarness harness(std::vector<std::uint8_t>(text.begin(), text.end()));
  Form1& form = harness.Load();
  ASSERT_EQ(harness.messageBoxes.boxes.size(), 1u);
  EXPECT_EQ(harness.messageBoxes.boxes[0].prompt, u"无效的过程调用或参数");
  EXPECT_EQ(Names(form), (std::vector<std::u16string>{u"A_ONE", u"A_TWO"}));
  EXPECT_EQ(form.SB1.PanelText(0), u"") << "the count is not written after a failure";
  // Z_LAST comes after the bad line, yet its definition is found with the value 3 shown as &H3, so
  // only the list stopped, not the text.
  EXPECT_EQ(form.GetFullAPI(u"Z_LAST"), u"Z_LAST = &H3") << "the text itself loaded whole";
  EXPECT_FALSE(std::filesystem::exists(harness.WorkFile()));
}

TEST(Startup, WithoutTemplatesFolderTheFileGoesToTheDriveRoot) {
  WindowHarness harness;
  harness.shell.fail = true;
  Form1& form = harness.Load();
  // When the templates folder cannot be found, the path becomes a root-relative name, and no file
  // is left at the drive root.
  EXPECT_EQ(form.strTmpFile, u"\\API_235.tmp");
  EXPECT_EQ(form.LV1.ItemCount(), 15);
  EXPECT_TRUE(harness.messageBoxes.boxes.empty());
  EXPECT_FALSE(std::filesystem::exists(harness.DriveRoot() / "API_235.tmp"));
}

TEST(Startup, MissingResourceShowsTheWindowWithItsErrorAndEmptyList) {
  WindowHarness harness;
  harness.resources.fail = true;
  Form1& form = harness.Load();
  ASSERT_EQ(harness.messageBoxes.boxes.size(), 1u);
  EXPECT_EQ(harness.messageBoxes.boxes[0].prompt, u"找不到资源");
  EXPECT_EQ(form.LV1.ItemCount(), 0);
  EXPECT_EQ(form.SB1.PanelText(0), u"计数：0");
  EXPECT_TRUE(form.Me.Visible());
  EXPECT_FALSE(std::filesystem::exists(harness.WorkFile()));
}

// The window in each of its languages: the captions, the status bar, the
// search by value's count line and the error box.
TEST(Languages, TheWindowShowsEveryTextInItsLanguage) {
  // One language's expected captions by control, its two status panels, the search count line, and
  // the error box's title and text.
  struct Case {
    runtime::Language language;
    std::vector<std::pair<const char*, std::u16string>> captions;
    std::u16string count, hint, countLine, errorTitle, errorText;
  };
  const Case cases[] = {
      {runtime::Language::Chinese,
       {{"Frame1", u"所有常量"}, {"Frame2", u"定义"}, {"Command1", u"复制"}, {"Command2", u"清除"},
        {"Command3", u"删除"}, {"Option1", u"Private"}, {"Option2", u"Public"}},
       u"计数：1001", u"双击名称加入列表", u"共 1001 个常量，只显示前 1000 个", u"错误", u"下标越界"},
      {runtime::Language::English,
       {{"Frame1", u"All constants"}, {"Frame2", u"Definition"}, {"Command1", u"Copy"},
        {"Command2", u"Clear"}, {"Command3", u"Delete"}, {"Option1", u"Private"}, {"Option2", u"Public"}},
       u"Count: 1001", u"Double-click a name to add it",
       u"1001 constants in all, the first 1000 shown", u"Error", u"Subscript out of range"},
  };
  std::string table;
  // 1001 lines from V1000 to V2000, all with the value 7, one more than the 1000 the search shows;
  // typing 7 matches all of them, so the box ends at V1999 followed by the count line.
  for (int i = 0; i < 1001; ++i) table += "V" + std::to_string(1000 + i) + "=7\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language == runtime::Language::English ? "English" : "Chinese");
    {
      WindowHarness harness(std::vector<std::uint8_t>(table.begin(), table.end()));
      harness.language = c.language;
      Form1& form = harness.Load();
      const auto ui = testing::MakeWindowDriver();
      for (const auto& [control, caption] : c.captions) EXPECT_EQ(ui->Caption(control), caption) << control;
      EXPECT_EQ(form.SB1.PanelText(0), c.count);
      EXPECT_EQ(form.SB1.PanelText(1), c.hint);
      EXPECT_EQ(form.Me.Caption(), u"Qorvane v1.0");
      ui->Type("Text1", u"7");
      const std::u16string box = form.Text2.Text();
      EXPECT_TRUE(box.starts_with(u"V1000 = &H7\r\n")) << runtime::Utf8(box.substr(0, 40));
      EXPECT_TRUE(box.ends_with(u"V1999 = &H7\r\n" + c.countLine)) << runtime::Utf8(box.substr(box.size() - 80));
      EXPECT_TRUE(harness.messageBoxes.boxes.empty());
    }
    // A separate harness with an empty table, in the same language, produces the error box in that
    // language.
    WindowHarness harness(std::vector<std::uint8_t>{});
    harness.language = c.language;
    harness.Load();
    ASSERT_EQ(harness.messageBoxes.boxes.size(), 1u);
    EXPECT_EQ(harness.messageBoxes.boxes[0].title, c.errorTitle);
    EXPECT_EQ(harness.messageBoxes.boxes[0].prompt, c.errorText);
  }
}

}  // namespace
}  // namespace qorvane
