// Start-up: the working file, the database text, the name list and its
// count, the title and the controls' start-up state; failures on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/WindowDriver.h"
#include "support/WindowHarness.h"

namespace qorvane {
namespace {

using testing::ReadFixture;
using testing::WindowHarness;

std::u16string Latin1(const std::vector<std::uint8_t>& bytes) {
  return std::u16string(bytes.begin(), bytes.end());
}

std::vector<std::u16string> Names(const Form1& form) {
  std::vector<std::u16string> names;
  for (int i = 0; i < form.LV1.ItemCount(); ++i) names.push_back(form.LV1.ItemText(i));
  return names;
}

TEST(Startup, LoadsTheTableIntoTextListAndCount) {
  WindowHarness harness;
  Form1& form = harness.Load();

  const std::vector<std::uint8_t> table = ReadFixture("small_table.txt");
  EXPECT_EQ(form.strAllApi, Latin1(table)) << "the alignment NULs must not reach the text";
  const std::vector<std::u16string> expected = {
      u"_CRTIMP",     u"A0_REG_STR",        u"A0_REG",      u"ACL_REVISION_DS",
      u"ACL_REVISION", u"BASE10_FORMAT_STR", u"E_FAIL",      u"E_FAIL",
      u"GWL_WNDPROC",  u"HWND_BROADCAST",    u"MB_ICONEXCLAMATION", u"MB_ICONWARNING",
      u"S_OK",         u"WM_SETTEXT",        u"WM_USER"};
  EXPECT_EQ(Names(form), expected);
  EXPECT_EQ(form.SB1.PanelText(0), u"计数：15");
  EXPECT_TRUE(harness.messageBoxes.boxes.empty());
  EXPECT_FALSE(std::filesystem::exists(harness.WorkFile())) << "the working file outlives start-up";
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
  EXPECT_EQ(form.LV1.ColumnHeaderWidth(0), 3735);
  EXPECT_TRUE(form.Me.Visible());
}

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
  EXPECT_EQ(harness.messageBoxes.boxes[0].buttons, runtime::vbOKOnly | runtime::vbExclamation);
  EXPECT_TRUE(form.strAllApi.empty());
  EXPECT_EQ(form.SB1.PanelText(0), u"计数：0");
  EXPECT_TRUE(form.Me.Visible());
}

TEST(Startup, LineWithoutEqualsStopsTheListWithAnError) {
  const std::string text = "A_ONE=1\r\nA_TWO=2\r\nNO_EQUALS_HERE\r\nZ_LAST=3\r\n";
  WindowHarness harness(std::vector<std::uint8_t>(text.begin(), text.end()));
  Form1& form = harness.Load();
  ASSERT_EQ(harness.messageBoxes.boxes.size(), 1u);
  EXPECT_EQ(harness.messageBoxes.boxes[0].prompt, u"无效的过程调用或参数");
  EXPECT_EQ(Names(form), (std::vector<std::u16string>{u"A_ONE", u"A_TWO"}));
  EXPECT_EQ(form.SB1.PanelText(0), u"") << "the count is not written after a failure";
  EXPECT_EQ(form.GetFullAPI(u"Z_LAST"), u"Z_LAST = &H3") << "the text itself loaded whole";
  EXPECT_FALSE(std::filesystem::exists(harness.WorkFile()));
}

TEST(Startup, WithoutTemplatesFolderTheFileGoesToTheDriveRoot) {
  WindowHarness harness;
  harness.shell.fail = true;
  Form1& form = harness.Load();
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

}  // namespace
}  // namespace qorvane
