// Tables that break the format's promises, fed through start-up (the real
// working file on disk, the readers and the name list) and the lookup. Each
// has a defined outcome, listed in docs/robustness.md.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "support/TestNames.h"
#include "definition/Definition.h"
#include "support/WindowDriver.h"
#include "support/WindowHarness.h"

namespace qorvane {
namespace {

using namespace std::string_literals;
using testing::WindowHarness;

// One GetFullAPI call and the exact text it must return; an empty result means the name is not
// found.
struct Lookup {
  std::u16string name;
  std::u16string result;  // GetFullAPI
};

// One text typed into the search box, and what the name list and definition box must show once the
// window has settled.
struct Search {
  std::u16string typed;
  std::u16string selected;  // the name list's selected item afterwards
  std::u16string shown;     // the definition box afterwards
};

// A malformed table with each outcome the test checks: boxes are the message-box prompts in order,
// names the name list's items in order, countPanel the status bar's first panel, then lookups and
// searches. In the first table, the line NO_EQUALS must give one invalid-call box, only A_ONE may
// be listed and the panel must stay empty.
struct BadTable {
  const char* name;
  std::string text;
  std::vector<std::u16string> boxes;
  std::vector<std::u16string> names;
  std::u16string countPanel;
  std::vector<Lookup> lookups;
  std::vector<Search> searches;  // typed one after the other
};

// Gives gtest the table's name to print for a failing parameter, so the megabyte texts are not
// dumped.
void PrintTo(const BadTable& table, std::ostream* os) { *os << table.name; }

// The Chinese descriptions of errors 5 and 9, as the message boxes must word them.
const std::u16string kNoEquals = u"无效的过程调用或参数";
const std::u16string kBadIndex = u"下标越界";

// 1 << 20 is 1,048,576 characters each: a value and a name far longer than any real line.
const std::string kMegabyte(1 << 20, '9');
const std::string kMegaName(1 << 20, 'N');
// Grows from LONG_ to exactly 200 characters, each added letter chosen by the current length: at
// length 5 it appends 'A' + 5 % 26, that is F, so the name reads LONG_FGH and on.
const std::string kLongName = [] {
  std::string name = "LONG_";
  while (name.size() < 200) name += static_cast<char>('A' + name.size() % 26);
  return name;
}();

// Widens each char to one char16_t with no decoding; here it is given only ASCII texts.
std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Each entry lists the name, file text, boxes, names, count panel, lookups and searches in that
// order, and {} means none are expected. The long name's 199-character prefix must not be found,
// while its 150-character prefix must select it by search.
std::vector<BadTable> Tables() {
  return {
      {"line without equals sign",
       "A_ONE=1\r\nNO_EQUALS\r\nZ_LAST=3\r\n",
       {kNoEquals},
       {u"A_ONE"},
       u"",
       {{u"A_ONE", u"A_ONE = &H1"}, {u"Z_LAST", u"Z_LAST = &H3"}, {u"NO_EQUALS", u""}},
       {{u"z_", u"", u""}}},
      {"empty file", "", {kBadIndex}, {}, u"计数：0", {{u"A_ONE", u""}}, {}},
      {"bare CR LF", "\r\n\r\n\r\n", {kNoEquals}, {}, u"", {{u"", u""}, {u"A_ONE", u""}}, {}},
      {"LF line ends",
       "A_ONE=1\nA_TWO=2\n",
       {},
       {u"A_ONE"},
       u"计数：1",
       {{u"A_ONE", u"A_ONE = 1\nA_TWO=2\n"}, {u"A_TWO", u""}},
       {{u"a_t", u"", u""}}},
      {"CR line ends",
       "A_ONE=1\rA_TWO=2\r",
       {},
       {u"A_ONE"},
       u"计数：1",
       {{u"A_ONE", u"A_ONE = 1\rA_TWO=2\r"}, {u"A_TWO", u""}},
       {}},
      {"no final CR LF",
       "A_ONE=1\r\nA_TWO=2",
       {},
       {u"A_ONE", u"A_TWO"},
       u"计数：2",
       {{u"A_ONE", u"A_ONE = &H1"}, {u"A_TWO", u"A_TWO = &H2"}},
       {{u"a_tw", u"A_TWO", u"A_TWO = &H2"}}},
      {"1 MB line",
       "A_ONE=1\r\nHUGE=" + kMegabyte + "\r\nZ_LAST=3\r\n",
       {},
       {u"A_ONE", u"HUGE", u"Z_LAST"},
       u"计数：3",
       {{u"HUGE", u"HUGE = " + Wide(kMegabyte)}, {u"Z_LAST", u"Z_LAST = &H3"}},
       {{u"hu", u"HUGE", u"HUGE = " + Wide(kMegabyte)}, {u"z", u"Z_LAST", u"Z_LAST = &H3"}}},
      {"1 MB name",
       "A_ONE=1\r\n" + kMegaName + "=5\r\nZ_LAST=3\r\n",
       {},
       {u"A_ONE", Wide(kMegaName), u"Z_LAST"},
       u"计数：3",
       {{Wide(kMegaName), Wide(kMegaName) + u" = &H5"}, {u"Z_LAST", u"Z_LAST = &H3"}},
       {{u"nn", Wide(kMegaName), Wide(kMegaName) + u" = &H5"}, {u"z", u"Z_LAST", u"Z_LAST = &H3"}}},
      {"bytes above 0x7F",
       "CAF\xC9=\x80\x81\xFF\r\nNAMED=\xE9t\xE9\r\nZ_LAST=3\r\n",
       {},
       {u"CAFÉ", u"NAMED", u"Z_LAST"},
       u"计数：3",
       {{u"CAFÉ", u"CAFÉ = €\u0081ÿ"}, {u"NAMED", u"NAMED = été"}, {u"Z_LAST", u"Z_LAST = &H3"}},
       {{u"café", u"CAFÉ", u"CAFÉ = €\u0081ÿ"}}},
      {"NUL inside a line",
       "A\0B=1\r\nC_NUL=1\0002\r\nZ_LAST=3\r\n"s,
       {},
       {u"A\0B"s, u"C_NUL", u"Z_LAST"},
       u"计数：3",
       {{u"A\0B"s, u"A\0B = &H1"s}, {u"A", u""}, {u"C_NUL", u"C_NUL = 1\0002"s}},
       {{u"c_", u"C_NUL", u"C_NUL = 1\0002"s}}},
      {"Ctrl-Z inside a line",
       "A_ONE=1\x1A"
       "2\r\nZ_\x1A=3\r\nZ_LAST=4\r\n",
       {},
       {u"A_ONE", u"Z_\x1A", u"Z_LAST"},
       u"计数：3",
       {{u"A_ONE",
         u"A_ONE = 1\x1A"
         u"2"},
        {u"Z_\x1A", u"Z_\x1A = &H3"},
        {u"Z_LAST", u"Z_LAST = &H4"}},
       {{u"z_l", u"Z_LAST", u"Z_LAST = &H4"}}},
      {"name of 200 characters",
       "A_ONE=1\r\n" + kLongName + "=70000\r\n",
       {},
       {u"A_ONE", Wide(kLongName)},
       u"计数：2",
       {{Wide(kLongName), Wide(kLongName) + u" = &H11170&"}, {Wide(kLongName.substr(0, 199)), u""}},
       {{Wide(kLongName.substr(0, 150)), Wide(kLongName), Wide(kLongName) + u" = &H11170&"}}},
  };
}

// The name list's item texts from first to last.
std::vector<std::u16string> ListedNames(const Form1& form) {
  std::vector<std::u16string> names;
  for (int i = 0; i < form.LV1.ItemCount(); ++i) names.push_back(form.LV1.ItemText(i));
  return names;
}

// Empty when nothing is selected, so an expected empty selection compares equal.
std::u16string SelectedName(const Form1& form) {
  const auto item = form.LV1.SelectedItem();
  return item ? form.LV1.ItemText(*item) : u"";
}

// The lookup the scan gives: the definition line of the first line that has
// the name, rendered.
std::u16string Scanned(const std::u16string& allApi, std::u16string_view name) {
  // An empty line means the scan found nothing, which maps to the same empty text GetFullAPI must
  // give for a missing name.
  const std::u16string_view line = definition::ScanDefinitionLine(allApi, name);
  return line.empty() ? std::u16string() : definition::RenderLine(line);
}

using Clock = std::chrono::steady_clock;
// Measured on the steady clock, which a change to the system time cannot move.
long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class BadTables : public ::testing::TestWithParam<BadTable> {};

// Loads the window from the table's bytes and checks the boxes, the list, the count panel, the
// database size and that no working file remains. Then it checks each lookup, the index against
// the scan, and each search.
TEST_P(BadTables, LoadAndLookUpAsDefined) {
  const BadTable& table = GetParam();
  const Clock::time_point start = Clock::now();
  // The table's bytes go to the harness unchanged, NULs and bytes above 0x7F included.
  WindowHarness harness(std::vector<std::uint8_t>(table.text.begin(), table.text.end()));
  Form1& form = harness.Load();

  std::vector<std::u16string> boxes;
  // Only the prompts are compared, in the order the boxes were shown.
  for (const auto& box : harness.messageBoxes.boxes) boxes.push_back(box.prompt);
  EXPECT_EQ(boxes, table.boxes);
  EXPECT_EQ(ListedNames(form), table.names);
  EXPECT_EQ(form.SB1.PanelText(0), table.countPanel);
  // The whole file is the database text, byte for byte, whatever it holds.
  EXPECT_EQ(form.strAllApi.size(), table.text.size());
  EXPECT_TRUE(form.Me.Visible());
  // Start-up must leave no working file on disk, whatever the table held.
  EXPECT_FALSE(std::filesystem::exists(harness.WorkFile()));

  for (const Lookup& lookup : table.lookups) {
    EXPECT_EQ(form.GetFullAPI(lookup.name), lookup.result);
  }
  // The index answers as the plain scan does, for every listed name.
  for (const std::u16string& name : ListedNames(form)) {
    // Covers every listed name, so the index and the scan must agree even where no lookup is
    // written out.
    EXPECT_EQ(form.GetFullAPI(name), Scanned(form.strAllApi, name));
  }

  const auto ui = testing::MakeWindowDriver();
  // Searches run one after another on the same form, so each starts from what the one before left
  // selected.
  for (const Search& search : table.searches) {
    form.Text1.SetText(search.typed);
    // The expectations are read only after Settle returns.
    ui->Settle();
    EXPECT_EQ(SelectedName(form), search.selected);
    // Where a text box's text ends at a NUL, the definition box shows what
    // comes before it.
    EXPECT_EQ(form.Text2.Text(), ui->TextEndsAtNul() ? search.shown.substr(0, search.shown.find(u'\0')) : search.shown);
  }
  // A hang guard only, far above any real run, the 1 MB name's on two cores
  // loaded by the rest of the suite included.
  EXPECT_LT(MsSince(start), 120000) << "hang guard: ms for one table";
}

// gtest parameter names allow only letters, digits and underscores, so each table's name, with its
// spaces, goes through TestNameOf.
INSTANTIATE_TEST_SUITE_P(Each, BadTables, ::testing::ValuesIn(Tables()),
                         [](const ::testing::TestParamInfo<BadTable>& info) {
                           return testing::TestNameOf(info.param.name);
                         });

// A million lines, fifteen times the real table: start-up still lists them
// all, and the last one is found by the lookup and by the search.
TEST(BadTablesLarge, AMillionLinesLoadWhole) {
  // The lines run from K0000000=0 to K0999999=999999.
  constexpr int kLines = 1'000'000;
  std::string text;
  // Each line is 11 bytes plus its value's digits, at most 17 with six digits, so 18 bytes per
  // line is enough for the whole text.
  text.reserve(kLines * 18);
  char line[32];
  for (int i = 0; i < kLines; ++i) {
    // snprintf returns the length written without the NUL, at most 17 here, so the 32-byte buffer
    // never truncates.
    text.append(line,
                static_cast<std::size_t>(std::snprintf(line, sizeof line, "K%07d=%d\r\n", i, i)));
  }

  Clock::time_point start = Clock::now();
  WindowHarness harness(std::vector<std::uint8_t>(text.begin(), text.end()));
  Form1& form = harness.Load();
  // Times the harness's construction and Load together; the time is printed, not asserted.
  const long long loadMs = MsSince(start);

  EXPECT_TRUE(harness.messageBoxes.boxes.empty());
  ASSERT_EQ(form.LV1.ItemCount(), kLines);
  EXPECT_EQ(form.SB1.PanelText(0), u"计数：1000000");
  EXPECT_EQ(form.LV1.ItemText(0), u"K0000000");
  EXPECT_EQ(form.LV1.ItemText(kLines - 1), u"K0999999");
  EXPECT_EQ(form.strAllApi.size(), text.size());
  // 999999 is 0xF423F, the value the rendered definition must show.
  EXPECT_EQ(form.GetFullAPI(u"K0999999"), u"K0999999 = &HF423F&");
  EXPECT_EQ(form.GetFullAPI(u"K0000000"), u"K0000000 = 0");
  // A name in the middle is checked against the scan rather than against a fixed text.
  EXPECT_EQ(form.GetFullAPI(u"K0500000"), Scanned(form.strAllApi, u"K0500000"));

  start = Clock::now();
  form.Text1.SetText(u"k0999999");
  testing::MakeWindowDriver()->Settle();
  // Covers the typed text and the settle that follows it.
  const long long searchMs = MsSince(start);
  EXPECT_EQ(SelectedName(form), u"K0999999");
  EXPECT_EQ(form.Text2.Text(), u"K0999999 = &HF423F&");
  EXPECT_FALSE(std::filesystem::exists(harness.WorkFile()));
  // The timings go to standard output to be read by hand; no limit is set on them.
  std::printf("a million lines: start-up %lld ms, search for the last name %lld ms\n", loadMs, searchMs);
}

}  // namespace
}  // namespace qorvane
