#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "database/AnsiCodePage.h"
#include "database/NameList.h"
#include "database/WorkFile.h"
#include "runtime/RuntimeError.h"
#include "support/RaisedNumber.h"

namespace qorvane::database {
namespace {

using qorvane::testing::RaisedNumber;

NameList ListOf(std::initializer_list<std::u16string_view> names) {
  NameList list;
  for (const auto name : names) list.Append(name);
  return list;
}

TEST(NameList, KeepsNamesInOrderWithRepeats) {
  NameList list = ListOf({u"WM_USER", u"S_OK", u"WM_USER", u"", u"N\u00E9"});
  ASSERT_EQ(list.Size(), 5u);
  EXPECT_EQ(list.Text(0), u"WM_USER");
  EXPECT_EQ(list.Text(1), u"S_OK");
  EXPECT_EQ(list.Text(2), u"WM_USER");
  EXPECT_EQ(list.Text(3), u"");
  EXPECT_EQ(list.Text(4), u"N\u00E9");
  EXPECT_EQ(RaisedNumber([&] { list.Text(5); }), errors::kSubscriptOutOfRange);
  // A name beyond Latin-1 turns the store to 16-bit units; the others read
  // back the same.
  list.Append(u"计数");
  list.Append(u"A");
  EXPECT_EQ(list.Text(4), u"N\u00E9");
  EXPECT_EQ(list.Text(5), u"计数");
  EXPECT_EQ(list.Text(6), u"A");
  list.Clear();
  EXPECT_EQ(list.Size(), 0u);
  EXPECT_EQ(list.Find(u""), std::nullopt);
}

// Room reserved for a file, none, too little, plenty or more than any
// memory holds, after a first name: the names read back the same, and the
// store still widens.
TEST(NameList, RoomReservedForAFileChangesNoName) {
  for (const std::size_t bytes : {std::size_t{0}, std::size_t{5}, std::size_t{100000},
                                  std::numeric_limits<std::size_t>::max()}) {
    NameList list;
    list.AppendAnsi("FIRST");
    list.ReserveForFile(bytes);
    for (int i = 0; i < 3000; ++i) list.AppendAnsi("N" + std::to_string(i));
    list.Append(u"计数");
    ASSERT_EQ(list.Size(), 3002u) << bytes;
    EXPECT_EQ(list.Text(0), u"FIRST") << bytes;
    EXPECT_EQ(list.Text(3000), u"N2999") << bytes;
    EXPECT_EQ(list.Text(3001), u"计数") << bytes;
    EXPECT_EQ(list.Find(u"n29"), std::optional<std::size_t>(30)) << bytes;
  }
}

// Every byte of the code page, alone and inside a name, before and after the
// store widens: the same names as the text the file reader makes.
TEST(NameList, AppendAnsiAddsTheNameTheCodePageGives) {
  for (const bool widened : {false, true}) {
    NameList list;
    if (widened) list.Append(u"\u4E00");
    std::vector<std::u16string> expected;
    for (int byte = 0; byte < 256; ++byte) {
      const std::string name{'X', static_cast<char>(byte), 'Y'};
      list.AppendAnsi(name);
      expected.push_back(AnsiToText(name));
    }
    const std::size_t first = widened ? 1 : 0;
    ASSERT_EQ(list.Size(), first + expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(list.Text(first + i), expected[i]) << "byte " << i << (widened ? " widened" : "");
    }
  }
}

// The names cut from runs of lines are the names of the lines one by one,
// whatever the lengths of names and values around the 16-byte blocks the cut
// reads, and whatever bytes stand in them: a lone CR or LF, a second "=",
// bytes beyond ASCII, a line near the end of the run.
TEST(NameList, AppendNamesOfLinesAddsEachLinesName) {
  std::vector<std::string> lines;
  for (std::size_t name = 0; name <= 34; ++name) {
    for (std::size_t value = 0; value <= 34; value += 3) {
      lines.push_back(std::string(name, static_cast<char>('A' + name % 26)) + "=" + std::string(value, '7'));
    }
  }
  using namespace std::string_literals;
  for (const std::string& odd : std::initializer_list<std::string>{"A\rB=1", "A\nB=1", "A=1\r", "A=1\n", "A=1\r\r", "A=B=C", "=", "==",
                          "N\xE9=2", "X\x80Y=3", "\xFF=4", "A=\x80", "LONG_NAME_WITH_\x85_LATE=1",
                          "A\0B=1"s, "A=\n\n\r"s}) {
    lines.push_back(odd);
  }
  const auto byLine = [](const std::vector<std::string>& cut, bool widened) {
    NameList list;
    if (widened) list.Append(u"\u4E00");
    for (const auto& line : cut) list.AppendAnsi(NameOf(line));
    return list;
  };
  for (const bool widened : {false, true}) {
    // The whole run at once, then each line on its own (every line near the
    // end of its run), then the odd lines amid plain ones.
    std::vector<std::vector<std::string>> runs = {lines};
    for (const auto& line : lines) runs.push_back({line});
    for (std::size_t i = lines.size() - 15; i < lines.size(); ++i) {
      runs.push_back({"PLAIN_NAME_ONE=1", lines[i], "PLAIN_NAME_TWO=2", "PLAIN_NAME_THREE=3"});
    }
    for (const auto& run : runs) {
      std::string text;
      for (const auto& line : run) text += line + "\r\n";
      NameList list;
      if (widened) list.Append(u"\u4E00");
      list.AppendNamesOfLines(text);
      const NameList expected = byLine(run, widened);
      ASSERT_EQ(list.Size(), expected.Size()) << text;
      for (std::size_t i = 0; i < list.Size(); ++i) ASSERT_EQ(list.Text(i), expected.Text(i)) << text;
    }
  }
}

TEST(NameList, AppendNamesOfLinesStopsAtALineWithoutEquals) {
  const std::string head = "FIRST_NAME_OF_THE_RUN=1\r\nSECOND_NAME_OF_THE_RUN=2\r\n";
  for (const std::string broken : {"NO_EQUALS_ON_THIS_LINE\r\nAFTER=3\r\n", "NO_EQUALS\r\nA=1=\r\n",
                                   "\r\nAFTER_AN_EMPTY_LINE=1\r\n", "LAST_LINE_WITHOUT\r\n"}) {
    NameList list;
    list.AppendNamesOfLines("EARLIER=0\r\n");
    EXPECT_EQ(RaisedNumber([&] { list.AppendNamesOfLines(head + broken + head); }), errors::kInvalidProcedureCall);
    ASSERT_EQ(list.Size(), 3u) << broken;
    EXPECT_EQ(list.Text(2), u"SECOND_NAME_OF_THE_RUN");
    // The store goes on from there.
    list.AppendNamesOfLines("NEXT=1\r\n");
    EXPECT_EQ(list.Text(3), u"NEXT");
  }
}

TEST(NameList, FindIsTheFirstCaseInsensitivePrefixMatch) {
  struct Case {
    std::u16string_view text;
    std::optional<std::size_t> found;
  };
  const Case cases[] = {
      {u"a0_reg", 1},  // A0_REG_STR comes before A0_REG
      {u"A0_REG_", 1},  // the shorter A0_REG cannot match
      {u"A0_REG_STRX", std::nullopt},
      {u"Wm_uSeR", 3},
      {u"wm_user_", 4},
      {u"_c", 0},
      {u"zz", std::nullopt},
      {u"", 0},
      {u"är", 5},  // Latin-1 letters fold too
      {u"ÄRGER", 5},
      {u"µ", 6},  // the micro sign folds to Greek mu
      {u"\u039C", 6},
      {u"ss", 7},  // the long s folds to s, but the sharp s does not unfold to ss
      {u"\u1E9E", 8},
  };
  NameList list = ListOf(
      {u"_CRTIMP", u"A0_REG_STR", u"A0_REG", u"wm_user", u"WM_USER_X", u"Ärger", u"µs", u"\u017Fs", u"\u00DF"});
  for (const Case& c : cases) EXPECT_EQ(list.Find(c.text), c.found) << std::string(c.text.begin(), c.text.end());
  // Widened, every answer stays.
  list.Append(u"计数");
  list.Append(u"\u212Aelvin");
  list.Append(u"\U00010400X");  // Deseret capital long I
  for (const Case& c : cases) EXPECT_EQ(list.Find(c.text), c.found) << "after widening";
  EXPECT_EQ(list.Find(u"计"), 9u);
  EXPECT_EQ(list.Find(u"kel"), 10u);  // the Kelvin sign folds to k
  EXPECT_EQ(list.Find(u"\U00010428x"), 11u);  // its small letter, beyond 16 bits
  EXPECT_EQ(list.Find(u"\xD801"), 11u);  // half a pair is a start too
  EXPECT_EQ(list.Find(u"\U00010428xy"), std::nullopt);
  EXPECT_EQ(NameList().Find(u""), std::nullopt);
  EXPECT_EQ(NameList().Find(u"a"), std::nullopt);
  // From a later name on, the next that begins so; none past the end.
  EXPECT_EQ(list.Find(u"a0_reg", 2), 2u);
  EXPECT_EQ(list.Find(u"A0_REG_", 2), std::nullopt);
  EXPECT_EQ(list.Find(u"wm_user", 4), 4u);
  EXPECT_EQ(list.Find(u"wm_user", 5), std::nullopt);
  EXPECT_EQ(list.Find(u"", 11), 11u);
  EXPECT_EQ(list.Find(u"", 12), std::nullopt);
  EXPECT_EQ(list.Find(u"a", SIZE_MAX), std::nullopt);
}

// Every start of every name, in both cases, finds what a plain scan finds.
TEST(NameList, FindAgreesWithAPlainScanOverEveryStart) {
  std::vector<std::u16string> names;
  for (int i = 0; i < 40; ++i) {
    names.push_back(u"WM_SETTING_" + std::u16string(static_cast<std::size_t>(i % 7), u'X') +
                    static_cast<char16_t>(u'A' + i % 26));
  }
  names.insert(names.begin() + 17, {u"WM_SET", u"WM_SETTING_", u"WM", u"A", u"WM_SETTING_XXA", u""});
  names.push_back(std::u16string(300, u'Q') + u"1");
  NameList list;
  for (const auto& name : names) list.Append(name);
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  const auto scan = [&](const std::u16string& text) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::u16string& name = names[i];
      if (name.size() < text.size()) continue;
      std::size_t j = 0;
      while (j < text.size() && lower(name[j]) == lower(text[j])) ++j;
      if (j == text.size()) return i;
    }
    return std::nullopt;
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    ASSERT_EQ(list.Text(i), names[i]);
    for (std::size_t n = 0; n <= names[i].size() + 1; ++n) {
      std::u16string text = names[i].substr(0, n) + (n > names[i].size() ? u"Y" : u"");
      EXPECT_EQ(list.Find(text), scan(text)) << i << " " << n;
      for (char16_t& c : text) c = lower(c);
      EXPECT_EQ(list.Find(text), scan(text)) << i << " " << n << " lower";
    }
  }
}

TEST(CaseFolding, FoldsSimplyAndPairsSurrogates) {
  EXPECT_EQ(FoldCase(U'A'), U'a');
  EXPECT_EQ(FoldCase(U'a'), U'a');
  EXPECT_EQ(FoldCase(U'\u0100'), U'\u0101');  // capitals and small letters alternate
  EXPECT_EQ(FoldCase(U'\u0101'), U'\u0101');
  EXPECT_EQ(FoldCase(U'\u00DF'), U'\u00DF');  // full folding only: kept
  EXPECT_EQ(FoldCase(U'\u03A3'), U'\u03C3');
  EXPECT_EQ(FoldCase(U'\u03C2'), U'\u03C3');  // final sigma
  EXPECT_EQ(FoldCase(U'\U0001E900'), U'\U0001E922');
  EXPECT_EQ(FoldCase(U'\U0010FFFF'), U'\U0010FFFF');
  EXPECT_TRUE(StartsWithIgnoringCase(u"\U00010400\U00010401", u"\U00010428"));
  EXPECT_FALSE(StartsWithIgnoringCase(u"\U00010400", u"\U00010429"));
  // A low surrogate alone is itself, whatever follows.
  EXPECT_TRUE(StartsWithIgnoringCase(u"\xDC00\xDC00", u"\xDC00"));
  EXPECT_FALSE(StartsWithIgnoringCase(u"a", u"ab"));
  EXPECT_TRUE(StartsWithIgnoringCase(u"", u""));
}

}  // namespace
}  // namespace qorvane::database
