// The search by value: the notations of a number, the 32-bit and wider
// comparison, the lines found and the definition box's text.
#include "definition/ValueSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace qorvane::definition {
namespace {

// Wide widens each byte to one char16_t and Ascii truncates each unit back to one byte. The round
// trip is exact only for ASCII, and a multi-byte string becomes several units.
std::u16string Wide(std::string_view s) { return std::u16string(s.begin(), s.end()); }
std::string Ascii(std::u16string_view s) { return std::string(s.begin(), s.end()); }

// Every way the table may write an integer, the sign and width boundaries,
// and values that look numeric but are not whole numbers.
constexpr std::string_view kTable =
    "E_ACCESSDENIED=-2147024891\r\n"
    "E_ACCESSDENIED_HEX=&H80070005\r\n"
    "E_FAIL=2147483656\r\n"
    "E_FAIL=2147500037\r\n"
    "ERROR_ACCESS_DENIED=5\r\n"
    "ERROR_ACCESS_DENIED_L=5L\r\n"
    "FIVE_EXPR=(5)\r\n"
    "FIVE_HEX=0X5\r\n"
    "FIVE_LIST=5,02\r\n"
    "FIVE_PLUS=+5\r\n"
    "FIVE_REAL=5.0\r\n"
    "FIVE_STRING=\"5\"\r\n"
    "FIVE_VB=&h5&\r\n"
    "FIVE_ZEROS=0005\r\n"
    "INFINITE=4294967295\r\n"
    "INT64_MIN=-9223372036854775808\r\n"
    "MAX32=2147483647\r\n"
    "MIN32=-2147483648\r\n"
    "MINUS_ONE=-1\r\n"
    "MINUS_ONE_HEX=0xffffffffUL\r\n"
    "NOT_A_NUMBER=MB_ICONEXCLAMATION\r\n"
    "EIGHTY_MILLION=80070005\r\n"
    "SIGN_BIT=2147483648\r\n"
    "UINT64_MAX=18446744073709551615\r\n"
    "UNDER_MIN32=-2147483649\r\n"
    "WIDE=4294967296\r\n"
    "WIDE_NEGATIVE=-4294967296\r\n"
    "WIDE_NEGATIVE_MAX=-18446744073709551615\r\n"
    "ZERO=0\r\n"
    "ZERO_NEGATIVE=-0\r\n"
    "LAST=  12  ";  // no CR LF after the last line; blanks around the value

// The "(not a number)" entry makes a query that fails to parse show up as a mismatch in the
// compared vector rather than as an empty result. Each name is the text before the line's first
// '='.
std::vector<std::string> NamesFound(const ValueIndex& index, std::string_view query) {
  std::vector<std::string> names;
  const std::optional<WholeNumber> value = ReadWholeNumber(Wide(query));
  if (!value) return {"(not a number)"};
  for (const ValueLine& match : index.Find(*value).first) {
    names.push_back(Ascii(match.line.substr(0, match.line.find(u'='))));
  }
  return names;
}

struct QueryCase {
  const char* query;
  std::vector<std::string> names;
};

TEST(ValueIndex, FindsEveryLineWithTheValueInListOrder) {
  const std::u16string text = Wide(kTable);
  const ValueIndex index(text);
  using V = std::vector<std::string>;
  // 2^32 - 2147024891 = 2147942405 = 0x80070005. So the negative decimal line and the hex line
  // share their low 32 bits and are both found.
  const V accessDenied{"E_ACCESSDENIED", "E_ACCESSDENIED_HEX"};
  // FIVE_EXPR, FIVE_LIST, FIVE_REAL and FIVE_STRING are missing here because ReadWholeNumber
  // refuses "(5)", "5,02", "5.0" and quoted text.
  const V five{"ERROR_ACCESS_DENIED", "ERROR_ACCESS_DENIED_L", "FIVE_HEX",
               "FIVE_PLUS", "FIVE_VB", "FIVE_ZEROS"};
  // INFINITE, 4294967295, is 2^32 - 1, whose low 32 bits equal those of -1. The same holds for
  // MIN32 and SIGN_BIT in signBit, since 2^32 - 2147483648 = 2147483648.
  const V minusOne{"INFINITE", "MINUS_ONE", "MINUS_ONE_HEX"};
  const V signBit{"MIN32", "SIGN_BIT"};
  const QueryCase cases[] = {
      // One value in every notation; the sign and the suffixes do not matter.
      {"-2147024891", accessDenied},
      {"2147942405", accessDenied},
      {"&H80070005", accessDenied},
      {"&h80070005&", accessDenied},
      {"0x80070005", accessDenied},
      {"0X80070005", accessDenied},
      {"5", five},
      {"+5", five},
      {"05", five},
      {" 5 ", five},
      {"&H5", five},
      {"0x5", five},
      {"5UL", five},
      // Bare digits are decimal.
      {"80070005", {"EIGHTY_MILLION"}},
      // Within 32 bits, the low 32 bits decide.
      {"-1", minusOne},
      {"4294967295", minusOne},
      {"&HFFFFFFFF", minusOne},
      {"&HFFFFFFFF&", minusOne},
      {"2147483648", signBit},
      {"-2147483648", signBit},
      {"&H80000000", signBit},
      {"2147483647", {"MAX32"}},
      {"0", {"ZERO", "ZERO_NEGATIVE"}},
      {"-0", {"ZERO", "ZERO_NEGATIVE"}},
      // Beyond 32 bits, only the same number: not the same low 32 bits.
      {"4294967296", {"WIDE"}},
      {"&H100000000", {"WIDE"}},
      {"-4294967296", {"WIDE_NEGATIVE"}},
      {"-2147483649", {"UNDER_MIN32"}},
      {"18446744073709551615", {"UINT64_MAX"}},
      {"0xFFFFFFFFFFFFFFFF", {"UINT64_MAX"}},
      {"-18446744073709551615", {"WIDE_NEGATIVE_MAX"}},
      {"-9223372036854775808", {"INT64_MIN"}},
      {"9223372036854775808", {}},
      {"1", {}},
      // A line of a repeated name is found on its own value; the last line
      // needs no CR LF.
      {"2147500037", {"E_FAIL"}},
      {"12", {"LAST"}},
  };
  // The lambda reduces matches to item and line pairs, so the scan and the index must agree on
  // each line's position as well as its text.
  const auto places = [](const ValueMatches& matches) {
    std::vector<std::pair<std::size_t, std::u16string_view>> found;
    for (const ValueLine& match : matches.first) found.emplace_back(match.item, match.line);
    return found;
  };
  for (const QueryCase& c : cases) {
    EXPECT_EQ(NamesFound(index, c.query), c.names) << c.query;
    // One pass over the text finds what the index finds.
    const WholeNumber value = *ReadWholeNumber(Wide(c.query));
    // In these cases count equals the listed size because no query matches anywhere near the
    // listing limit.
    const ValueMatches scanned = FindValueLines(text, value);
    EXPECT_EQ(scanned.count, scanned.first.size()) << c.query;
    // Both limits are SIZE_MAX, so the index's answer is not cut by either of them.
    EXPECT_EQ(places(scanned), places(index.Find(value, SIZE_MAX, SIZE_MAX))) << c.query;
  }
}

TEST(ValueIndex, ItemsAreTheLinesCountedFromZero) {
  const std::u16string text = Wide(kTable);
  const ValueIndex index(text);
  const ValueMatches found = index.Find({.negative = false, .magnitude = 2147500037});
  ASSERT_EQ(found.count, 1u);
  ASSERT_EQ(found.first.size(), 1u);
  // Items count from 0, so the lines run E_ACCESSDENIED 0, E_ACCESSDENIED_HEX 1, and the first
  // E_FAIL 2, which makes the second E_FAIL item 3.
  EXPECT_EQ(found.first[0].item, 3u) << "the second E_FAIL line";
  EXPECT_EQ(found.first[0].line, u"E_FAIL=2147500037");
  // A line without "=" or an empty line still takes its place in the count.
  const std::u16string odd = u"A=1\r\nno equals\r\n\r\nB=1\r\nC=1\r\n";
  const ValueIndex oddIndex(odd);
  const ValueMatches ones = oddIndex.Find({.negative = false, .magnitude = 1});
  ASSERT_EQ(ones.count, 3u);
  EXPECT_EQ(ones.first[0].item, 0u);
  EXPECT_EQ(ones.first[1].item, 3u);
  // Only among the first lines, when asked.
  const ValueMatches listed = oddIndex.Find({.negative = false, .magnitude = 1}, 4);
  EXPECT_EQ(listed.count, 2u);
  EXPECT_EQ(listed.first.size(), 2u);
  EXPECT_EQ(oddIndex.Find({.negative = false, .magnitude = 1}, 0).count, 0u);
  // A zero-initialized WholeNumber is zero. Neither an empty text nor a default-constructed index
  // holds a line for it to match.
  EXPECT_EQ(ValueIndex(u"").Find({}).count, 0u);
  EXPECT_EQ(ValueIndex().Find({}).count, 0u);
}

TEST(ReadWholeNumber, RefusesAnythingButOneWholeNumber) {
  // The list checks these refusals: bare signs and prefixes, a doubled or mismatched suffix such
  // as "&H5L", "0x5&" and "5&", and a trailing tab even though surrounding spaces are accepted. It
  // also checks octal "&O", and magnitudes of 2^64 or more, which do not fit in 64 bits.
  for (const char* text :
       {"", " ", "-", "+", "&H", "&H&", "0x", "0xU", "&H5&&", "&H5L", "0x5&", "5&", "--5", "- 5",
        "5 5", "5.0", "1e3", "5,02", "(5)", "&O17", "&HG", "0x5G", "5LLL", "5UU", "5\t",
        "18446744073709551616", "-18446744073709551616", "0x10000000000000000",
        "&H10000000000000000", "wm_user", "\xEF\xBC\x95"}) {
    EXPECT_FALSE(ReadWholeNumber(Wide(text)).has_value()) << text;
  }
}

TEST(ReadWholeNumber, ReadsSignAndMagnitude) {
  EXPECT_EQ(ReadWholeNumber(u"-2147024891"), (WholeNumber{true, 2147024891}));
  EXPECT_EQ(ReadWholeNumber(u"&H80070005"), (WholeNumber{false, 0x80070005}));
  EXPECT_EQ(ReadWholeNumber(u"-0x10"), (WholeNumber{true, 16}));
  EXPECT_EQ(ReadWholeNumber(u"-0"), (WholeNumber{false, 0})) << "zero is never negative";
  // The sign is kept apart from the magnitude, so the magnitude spans the full unsigned 64-bit
  // range, and -0 reads as non-negative.
  EXPECT_EQ(ReadWholeNumber(u"18446744073709551615"), (WholeNumber{false, 18446744073709551615ULL}));
}

TEST(ListValueLines, RendersEachLineAsTheDefinitionBoxDoes) {
  const std::u16string text =
      u"WM_USER=1024\r\nX=0X400\r\nE_FAIL=-2147467259\r\nY=1024L\r\nINFINITE=4294967295\r\n";
  const ValueIndex index(text);
  // Plain decimals 1024 and -2147467259 are shown in &H notation, the second with a trailing &.
  // "0X400", "1024L" and 4294967295 are shown as written. Lines are joined by CR LF, with none
  // after the last one.
  EXPECT_EQ(ListValueLines(index.Find(*ReadWholeNumber(u"1024"))),
            u"WM_USER = &H400\r\nX = 0X400\r\nY = 1024L");
  EXPECT_EQ(ListValueLines(index.Find(*ReadWholeNumber(u"0x80004005"))), u"E_FAIL = &H80004005&");
  EXPECT_EQ(ListValueLines(index.Find(*ReadWholeNumber(u"-1"))), u"INFINITE = 4294967295");
  EXPECT_EQ(ListValueLines(index.Find(*ReadWholeNumber(u"7"))), u"");
}

// A table of n lines "N0=7" to "N<n-1>=7" after one line of another value.
std::u16string Sevens(std::size_t n) {
  // Because the A=8 line is item 0, the line N i is item i + 1.
  std::u16string text = u"A=8\r\n";
  for (std::size_t i = 0; i < n; ++i) text += u"N" + Wide(std::to_string(i)) + u"=7\r\n";
  return text;
}

TEST(ListValueLines, BeyondTheLimitListsTheFirstOnesAndTheCount) {
  const std::u16string text = Sevens(kMaxListedValues + 1);
  const ValueMatches found = ValueIndex(text).Find({.negative = false, .magnitude = 7});
  // With kMaxListedValues + 1 matching lines, count is 1001 while only kMaxListedValues lines are
  // listed. The last listed line is item 1000, which is N999.
  EXPECT_EQ(found.count, 1001u);
  ASSERT_EQ(found.first.size(), kMaxListedValues);
  EXPECT_EQ(found.first.back().item, 1000u);
  const std::u16string all = ListValueLines(found);
  // Past the limit, the count sentence for Phrase::kValuesCounted follows the listed lines after
  // one more CR LF, and the unlisted N1000 does not appear.
  EXPECT_TRUE(all.ends_with(u"\r\nN999 = &H7\r\n共 1001 个常量，只显示前 1000 个"))
      << Ascii(all.substr(all.size() - 40));
  EXPECT_EQ(all.find(u"N1000"), std::u16string::npos);
  EXPECT_TRUE(all.starts_with(u"N0 = &H7\r\nN1 = &H7\r\n"));

  const std::u16string exactlyText = Sevens(kMaxListedValues);
  const std::u16string exactly =
      ListValueLines(ValueIndex(exactlyText).Find({.negative = false, .magnitude = 7}));
  EXPECT_TRUE(exactly.ends_with(u"\r\nN999 = &H7")) << "exactly the limit: no count line";
  std::size_t breaks = 0;
  for (std::size_t at = exactly.find(u"\r\n"); at != std::u16string::npos;
       at = exactly.find(u"\r\n", at + 2)) {
    ++breaks;
  }
  // At exactly the limit, 1000 lines joined by CR LF give 999 breaks, with no count line.
  EXPECT_EQ(breaks, kMaxListedValues - 1);
}

}  // namespace
}  // namespace qorvane::definition
