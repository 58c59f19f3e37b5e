// Start-up and the declaration copy on the backend's real services, with one
// injected fault per row: the error boxes, what the window holds afterwards
// and whether the working file outlives start-up. Then writes that fail over
// an old file, and on Linux a full disk and a link.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/TestNames.h"
#include "database/AnsiCodePage.h"
#include "definition/Definition.h"
#include "support/RealServicesHarness.h"

namespace qorvane {
namespace {

using platform::Fault;
using testing::RealServicesHarness;

constexpr int kEvery = 0;
constexpr int kMiddleLine = -1;  // the line in the middle of the table

enum class ListHolds { AllNames, NoName, NamesBeforeTheFault };
enum class Count { OfAllLines, Zero, NotWritten };
enum class Clip { Copied, Unchanged, Emptied };
enum class WorkFile { Gone, LeftWhole };

struct Row {
  const char* name;
  std::optional<Fault> fault;
  int nth;                            // which call fails, counted from 1; kEvery or kMiddleLine
  std::vector<std::u16string> boxes;  // the error boxes, in order
  ListHolds list;
  Count count;
  bool textLoaded;
  Clip clipboard;
  WorkFile workFile;
  bool atDriveRoot = false;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

constexpr std::u16string_view kCannotCreate = u"路径/文件访问错误";
constexpr std::u16string_view kIo = u"设备 I/O 错误";
constexpr std::u16string_view kNoClipboard = u"不能打开剪贴板";
constexpr std::u16string_view kNoResource = u"找不到资源";

// clang-format off
const Row kRows[] = {
  {"no fault", std::nullopt, 0, {},
   ListHolds::AllNames, Count::OfAllLines, true, Clip::Copied, WorkFile::Gone},
  {"resource load", Fault::ResourceLoad, 1, {std::u16string(kNoResource)},
   ListHolds::NoName, Count::Zero, false, Clip::Copied, WorkFile::Gone},
  {"folder lookup", Fault::FolderLookup, 1, {},
   ListHolds::AllNames, Count::OfAllLines, true, Clip::Copied, WorkFile::Gone, true},
  {"file create, first open", Fault::FileCreate, 1, {std::u16string(kCannotCreate)},
   ListHolds::NoName, Count::Zero, false, Clip::Copied, WorkFile::Gone},
  {"file create, every open", Fault::FileCreate, kEvery,
   {std::u16string(kCannotCreate), std::u16string(kCannotCreate)},
   ListHolds::NoName, Count::NotWritten, false, Clip::Copied, WorkFile::Gone},
  {"write", Fault::FileWrite, 1, {std::u16string(kIo)},
   ListHolds::NoName, Count::Zero, false, Clip::Copied, WorkFile::Gone},
  {"length after writing", Fault::FileLength, 1, {std::u16string(kIo)},
   ListHolds::NoName, Count::Zero, false, Clip::Copied, WorkFile::Gone},
  {"length before the whole read", Fault::FileLength, 2, {std::u16string(kIo)},
   ListHolds::AllNames, Count::OfAllLines, false, Clip::Copied, WorkFile::Gone},
  {"whole read", Fault::FileRead, 1, {std::u16string(kIo)},
   ListHolds::AllNames, Count::OfAllLines, false, Clip::Copied, WorkFile::Gone},
  {"line read, first line", Fault::LineRead, 1, {std::u16string(kIo)},
   ListHolds::NoName, Count::NotWritten, true, Clip::Copied, WorkFile::Gone},
  {"line read, a middle line", Fault::LineRead, kMiddleLine, {std::u16string(kIo)},
   ListHolds::NamesBeforeTheFault, Count::NotWritten, true, Clip::Copied, WorkFile::Gone},
  {"close after writing", Fault::FileClose, 1, {std::u16string(kIo)},
   ListHolds::NoName, Count::Zero, false, Clip::Copied, WorkFile::Gone},
  {"close after the whole read", Fault::FileClose, 2, {std::u16string(kIo)},
   ListHolds::AllNames, Count::OfAllLines, false, Clip::Copied, WorkFile::Gone},
  {"close after the line reads", Fault::FileClose, 3, {std::u16string(kIo)},
   ListHolds::AllNames, Count::NotWritten, true, Clip::Copied, WorkFile::Gone},
  {"delete before writing", Fault::FileDelete, 1, {},
   ListHolds::AllNames, Count::OfAllLines, true, Clip::Copied, WorkFile::Gone},
  {"delete at the end of start-up", Fault::FileDelete, 2, {},
   ListHolds::AllNames, Count::OfAllLines, true, Clip::Copied, WorkFile::LeftWhole},
  {"clipboard clear", Fault::ClipboardClear, 1, {std::u16string(kNoClipboard)},
   ListHolds::AllNames, Count::OfAllLines, true, Clip::Unchanged, WorkFile::Gone},
  {"clipboard set", Fault::ClipboardSet, 1, {std::u16string(kNoClipboard)},
   ListHolds::AllNames, Count::OfAllLines, true, Clip::Emptied, WorkFile::Gone},
};
// clang-format on

// The embedded table, split the way the Parts describe it.
struct Table {
  std::string bytes;
  std::u16string text;
  std::vector<std::u16string> names;  // one per line, in order
};

const Table& TheTable() {
  static const Table table = [] {
    Table t;
    t.bytes = RealServicesHarness().TableText();
    t.text = database::AnsiToText(t.bytes);
    for (std::size_t at = 0; at < t.bytes.size();) {
      std::size_t end = t.bytes.find("\r\n", at);
      if (end == std::string::npos) end = t.bytes.size();
      const std::string_view line(t.bytes.data() + at, end - at);
      t.names.push_back(database::AnsiToText(line.substr(0, line.find('='))));
      at = end + 2;
    }
    return t;
  }();
  return table;
}

std::vector<std::u16string> ListedNames(const Form1& form) {
  std::vector<std::u16string> names;
  for (int i = 0; i < form.LV1.ItemCount(); ++i) names.push_back(form.LV1.ItemText(i));
  return names;
}

class Faults : public ::testing::TestWithParam<Row> {};

TEST_P(Faults, StartUpAndCopyKeepWorkingAndReportAsTheyShould) {
  const Row& row = GetParam();
  const Table& table = TheTable();
  ASSERT_GE(table.names.size(), 3u) << "the table needs a first, a middle and a last line";
  const int middleLine = static_cast<int>(table.names.size()) / 2 + 1;

  RealServicesHarness harness;
  if (row.fault) {
    if (row.nth == kEvery) {
      harness.faults.FailEvery(*row.fault);
    } else {
      harness.faults.FailCall(*row.fault, row.nth == kMiddleLine ? middleLine : row.nth);
    }
  }
  harness.SetClipboardText(u"before the copy");

  Form1& form = harness.Load();

  // A small pick list: the first, a middle and the last name of the table.
  const std::vector<std::u16string> picks = {table.names.front(), table.names[middleLine - 1],
                                             table.names.back()};
  for (const auto& pick : picks) form.List2.AddItem(pick);
  form.Command1.Click();

  if (row.fault) {
    const int wanted = row.nth == kMiddleLine ? middleLine : std::max(row.nth, 1);
    EXPECT_GE(harness.faults.Calls(*row.fault), wanted) << "the fault was never reached";
  }

  std::vector<std::u16string> boxes;
  for (const auto& box : harness.messageBoxes.boxes) {
    boxes.push_back(box.prompt);
    EXPECT_EQ(box.title, u"错误");
    EXPECT_EQ(box.buttons, runtime::vbOKOnly | runtime::vbExclamation);
  }
  EXPECT_EQ(boxes, row.boxes);

  const std::vector<std::u16string> listed = ListedNames(form);
  switch (row.list) {
    case ListHolds::AllNames:
      EXPECT_TRUE(listed == table.names);
      break;
    case ListHolds::NoName:
      EXPECT_TRUE(listed.empty());
      break;
    case ListHolds::NamesBeforeTheFault:
      EXPECT_TRUE(listed == std::vector<std::u16string>(table.names.begin(),
                                                        table.names.begin() + (middleLine - 1)));
      break;
  }
  EXPECT_EQ(listed.size(), row.list == ListHolds::AllNames ? table.names.size()
                           : row.list == ListHolds::NoName ? 0u
                                                           : std::size_t(middleLine - 1));

  switch (row.count) {
    case Count::OfAllLines:
      EXPECT_EQ(form.SB1.PanelText(0),
                u"计数：" + definition::DecimalText(static_cast<long long>(table.names.size())));
      break;
    case Count::Zero:
      EXPECT_EQ(form.SB1.PanelText(0), u"计数：0");
      break;
    case Count::NotWritten:
      EXPECT_EQ(form.SB1.PanelText(0), u"");
      break;
  }

  if (row.textLoaded) {
    EXPECT_TRUE(form.strAllApi == table.text) << "the database text differs from the table";
  } else {
    EXPECT_TRUE(form.strAllApi.empty());
  }

  // What the copy built, looked up with the plain scan over the table.
  std::u16string copied;
  for (const auto& pick : picks) {
    copied += u"Private Const ";
    if (row.textLoaded) {
      copied += definition::RenderLine(definition::ScanDefinitionLine(table.text, pick));
    }
    copied += u"\r\n";
  }
  const std::u16string clipboard = harness.ClipboardText();
  switch (row.clipboard) {
    case Clip::Copied:
      EXPECT_TRUE(clipboard == copied);
      break;
    case Clip::Unchanged:
      EXPECT_TRUE(clipboard == u"before the copy");
      break;
    case Clip::Emptied:
      EXPECT_TRUE(clipboard.empty()) << database::TextToAnsi(clipboard);
      break;
  }
  EXPECT_EQ(form.List2.ListCount(), 3) << "the copy keeps the pick list";

  EXPECT_TRUE(form.Me.Visible());
  EXPECT_EQ(form.Me.Caption(), u"Qorvane v1.0");

  const std::filesystem::path workFile = row.atDriveRoot ? harness.DriveWorkFile() : harness.TemplatesWorkFile();
  EXPECT_TRUE(form.strTmpFile == (row.atDriveRoot ? u"\\API_235.tmp" : harness.TemplatesFolder() + u"\\API_235.tmp"))
      << database::TextToAnsi(form.strTmpFile);
  if (row.workFile == WorkFile::LeftWhole) {
    std::ifstream left(workFile, std::ios::binary);
    ASSERT_TRUE(left) << "the working file should be left behind";
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(left), {}) == table.bytes)
        << "the file left holds the table";
  } else {
    EXPECT_FALSE(std::filesystem::exists(workFile)) << "the working file outlives start-up";
  }
  EXPECT_FALSE(std::filesystem::exists(row.atDriveRoot ? harness.TemplatesWorkFile() : harness.DriveWorkFile()));
}

INSTANTIATE_TEST_SUITE_P(EachFault, Faults, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return testing::TestNameOf(info.param.name);
                         });

// An old working file, as a crashed start or another program left it: two
// names that are not in the table.
constexpr char kStaleFile[] = "STALE_ONE=1\r\nSTALE_TWO=2\r\n";

void PutStaleFile(const RealServicesHarness& harness) {
  std::filesystem::create_directories(harness.TemplatesFolderOnDisk());
  {
    std::ofstream stale(harness.TemplatesWorkFile(), std::ios::binary);
    ASSERT_TRUE(stale << kStaleFile);
  }
  // Read-only, as the user who met the fault had it.
  namespace fs = std::filesystem;
  fs::permissions(harness.TemplatesWorkFile(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

bool ListsAName(const Form1& form, std::u16string_view name) {
  const std::vector<std::u16string> names = ListedNames(form);
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The write cannot open the old file (as for anyone but root, it is
// read-only): the file goes first, so the readers find none rather than
// taking the old one for the table.
TEST(FailedWrite, AnOldReadOnlyFileIsNeverTakenForTheTable) {
  RealServicesHarness harness;
  PutStaleFile(harness);
  harness.faults.FailCall(Fault::FileCreate, 1);

  Form1& form = harness.Load();

  EXPECT_FALSE(ListsAName(form, u"STALE_ONE"));
  EXPECT_EQ(form.strAllApi.find(u"STALE_ONE"), std::u16string::npos);
  ASSERT_EQ(harness.messageBoxes.boxes.size(), 1u);
  EXPECT_EQ(harness.messageBoxes.boxes[0].prompt, kCannotCreate);
  EXPECT_EQ(form.SB1.PanelText(0), u"计数：0");
}

// Neither removed nor emptied (its folder cannot be written either): both
// readers show the error box and nothing of it reaches the window.
TEST(FailedWrite, AnOldFileThatCannotBeRemovedOrEmptiedShowsErrorsAndNoStaleData) {
  RealServicesHarness harness;
  PutStaleFile(harness);
  harness.faults.FailEvery(Fault::FileDelete);
  harness.faults.FailCall(Fault::FileCreate, 1);  // the write
  harness.faults.FailCall(Fault::FileCreate, 2);  // emptying it after

  Form1& form = harness.Load();

  EXPECT_EQ(form.LV1.ItemCount(), 0);
  EXPECT_TRUE(form.strAllApi.empty());
  const std::vector<std::u16string> boxes = {std::u16string(kCannotCreate),
                                             std::u16string(kCannotCreate)};
  std::vector<std::u16string> shown;
  for (const auto& box : harness.messageBoxes.boxes) shown.push_back(box.prompt);
  EXPECT_EQ(shown, boxes);
  EXPECT_EQ(form.SB1.PanelText(0), u"");
  EXPECT_TRUE(form.Me.Visible());
}

#if !defined(_WIN32)
// On Linux, a real full disk and a link where the working file goes.

// A real full disk: a file system too small for the table under the
// templates folder. The write is cut short, so the file goes, and the box
// says why; no part of the table reaches the list.
TEST(FailedWrite, AFullDiskLeavesNoPartOfTheTable) {
  RealServicesHarness harness;
  const std::string folder = harness.TemplatesFolderOnDisk().string();
  std::filesystem::create_directories(folder);
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here (needs root): " << std::strerror(errno);
  }
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{folder};

  Form1& form = harness.Load();

  EXPECT_EQ(form.LV1.ItemCount(), 0) << "part of the table was listed";
  EXPECT_TRUE(form.strAllApi.empty());
  ASSERT_EQ(harness.messageBoxes.boxes.size(), 1u);
  EXPECT_EQ(harness.messageBoxes.boxes[0].prompt, u"磁盘已满");
  EXPECT_EQ(form.SB1.PanelText(0), u"计数：0");
  EXPECT_FALSE(std::filesystem::exists(harness.TemplatesWorkFile()));
}

// The program's own view of a link: the same as from outside.
TEST(FailedWrite, ALinkAtThePathIsReplacedAndItsTargetKept) {
  RealServicesHarness harness;
  std::filesystem::create_directories(harness.TemplatesFolderOnDisk());
  const std::filesystem::path notes = harness.TemplatesFolderOnDisk().parent_path() / "notes.txt";
  {
    std::ofstream file(notes, std::ios::binary);
    ASSERT_TRUE(file << "the user's own notes");
  }
  std::filesystem::create_symlink(notes, harness.TemplatesWorkFile());

  Form1& form = harness.Load();

  std::ifstream file(notes, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "the user's own notes");
  EXPECT_TRUE(harness.messageBoxes.boxes.empty());
  EXPECT_TRUE(ListedNames(form) == TheTable().names);
  EXPECT_FALSE(std::filesystem::is_symlink(harness.TemplatesWorkFile()));
  EXPECT_FALSE(std::filesystem::exists(harness.TemplatesWorkFile()));
}

#endif

}  // namespace
}  // namespace qorvane
