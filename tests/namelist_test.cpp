#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/AnsiCodePage.h"
#include "database/NameList.h"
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
