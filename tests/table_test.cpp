// Format invariants of the committed constant table, and the line format
// itself: the readers and the tools cut odd lines as TableLine.h does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/NameList.h"
#include "database/TableLine.h"
#include "definition/Definition.h"

namespace {

using qorvane::database::kLineEnd;
using qorvane::database::kSeparator;
using qorvane::database::LineAt;
using qorvane::database::LineParts;
using qorvane::database::NameOfLine;
using qorvane::database::SplitLine;

std::string table() {
  std::ifstream in(std::string(QORVANE_SOURCE_DIR) + "/resources/constants.txt", std::ios::binary);
  EXPECT_TRUE(in.good());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The part of a line after its first separator; the whole line without one,
// which EveryLineIsANameEqualsAValue reports.
std::string_view ValueOf(std::string_view line) {
  const std::optional<LineParts<char>> parts = SplitLine(line);
  return parts ? parts->value : line;
}

// "_" < "=" < digits < letters, case folded; anything else sorts first.
int weight(unsigned char c) {
  if (c == '_') return 1000;
  if (c == kSeparator) return 1001;
  if (std::isdigit(c)) return 1010 + c;
  if (std::isalpha(c)) return 1100 + std::toupper(c);
  return c;
}

// Compares ignoring case under the table's character order: <0, 0, >0.
int compare(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const int d = weight(static_cast<unsigned char>(a[i])) - weight(static_cast<unsigned char>(b[i]));
    if (d != 0) return d;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

class TableTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    text = new std::string(table());
    lines = new std::vector<std::string_view>();
    const std::string_view all = *text;
    for (std::size_t at = 0; at < all.size(); at = LineAt(all, at).next) lines->push_back(LineAt(all, at).line);
  }
  static void TearDownTestSuite() {
    delete lines;
    delete text;
  }
  static std::string* text;
  static std::vector<std::string_view>* lines;  // without their line ends
};
std::string* TableTest::text = nullptr;
std::vector<std::string_view>* TableTest::lines = nullptr;

TEST_F(TableTest, IsSevenBitAsciiWithoutNulOrCtrlZ) {
  ASSERT_FALSE(text->empty());
  for (std::size_t i = 0; i < text->size(); ++i) {
    const auto c = static_cast<unsigned char>((*text)[i]);
    ASSERT_LT(c, 0x80) << "at byte " << i;
    ASSERT_NE(c, 0x00) << "at byte " << i;
    ASSERT_NE(c, 0x1A) << "at byte " << i;
  }
}

// The last line ends like the others, and no CR or LF stands alone in a line.
TEST_F(TableTest, EveryLineEndsWithCrLfAndNoneIsEmpty) {
  ASSERT_TRUE(text->ends_with(kLineEnd));
  for (std::size_t i = 0; i < lines->size(); ++i) {
    const std::string_view l = (*lines)[i];
    ASSERT_FALSE(l.empty()) << "line " << i + 1;
    ASSERT_EQ(l.find_first_of(kLineEnd), std::string_view::npos) << "line " << i + 1;
  }
}

TEST_F(TableTest, EveryLineIsANameEqualsAValue) {
  for (const std::string_view l : *lines) {
    const std::optional<LineParts<char>> parts = SplitLine(l);
    ASSERT_TRUE(parts) << l;
    EXPECT_GE(parts->name.size(), 3u) << l;
    EXPECT_LE(parts->name.size(), 62u) << l;
    for (char c : parts->name) {
      ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_') << l;
    }
    EXPECT_FALSE(parts->value.empty()) << "empty value: " << l;
  }
}

TEST_F(TableTest, LinesAreInTheTablesOrder) {
  for (std::size_t i = 1; i < lines->size(); ++i) {
    const std::string_view a = (*lines)[i - 1];
    const std::string_view b = (*lines)[i];
    ASSERT_LE(compare(a, b), 0) << "line " << i << " \"" << a << "\" before line " << i + 1 << " \"" << b << "\"";
  }
}

TEST_F(TableTest, NoLineRepeats) {
  std::vector<std::string_view> sorted(lines->begin(), lines->end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

// Names of the compiler and its runtime, aliases of types and code are not
// constants of the API, and no VB Const holds a list of values.
TEST_F(TableTest, HoldsNoReservedNameTypeAliasCodeOrList) {
  static const std::string_view typeWords[] = {"char",  "short",    "int",    "long",  "signed", "unsigned",
                                               "void",  "float",    "double", "const", "volatile", "_Bool",
                                               "struct", "union",   "enum",   "__int8", "__int16", "__int32",
                                               "__int64", "wchar_t", "BOOL",  "DWORD", "HANDLE", "LPVOID"};
  for (const std::string_view l : *lines) {
    const std::string_view name = NameOfLine(l);
    const std::string_view value = ValueOf(l);
    EXPECT_NE(name.substr(0, 2), "__") << l;
    // A value made only of type words ("unsigned long", "char") is an alias of a type.
    std::size_t words = 0, typeWordCount = 0;
    for (std::size_t i = 0; i < value.size();) {
      if (value[i] == ' ') {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < value.size() && value[j] != ' ') ++j;
      const std::string_view w = value.substr(i, j - i);
      ++words;
      if (std::find(std::begin(typeWords), std::end(typeWords), w) != std::end(typeWords)) ++typeWordCount;
      i = j;
    }
    EXPECT_FALSE(words > 0 && typeWordCount == words) << l;
    if (value.empty() || value.front() == '"' || value.substr(0, 2) == "L\"") continue;
    EXPECT_EQ(value.find(';'), std::string_view::npos) << l;
    EXPECT_EQ(value.find("##"), std::string_view::npos) << l;
    EXPECT_EQ(value.find('{'), std::string_view::npos) << l;
    int depth = 0;
    bool topLevelComma = false;
    for (char c : value) {
      depth += (c == '(' || c == '[') - (c == ')' || c == ']');
      topLevelComma = topLevelComma || (c == ',' && depth == 0);
    }
    EXPECT_FALSE(topLevelComma) << l;
  }
}

// Every value is in VB's own syntax, so that a copied declaration compiles:
// a decimal integer, a real with its point (and an exponent "E"), or a
// string: literals (a quote doubled inside) and VB's character constants
// joined with " & ". No C suffix, cast, prefix or escape remains.
TEST_F(TableTest, EveryValueIsInVbSyntax) {
  auto isInteger = [](std::string_view v) {
    if (!v.empty() && v[0] == '-') v.remove_prefix(1);
    return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  };
  auto isReal = [&](std::string_view v) {
    const std::size_t e = v.find('E');
    std::string_view mantissa = v.substr(0, e);
    const std::size_t point = mantissa.find('.');
    if (point == std::string_view::npos || !isInteger(mantissa.substr(0, point))) return false;
    const std::string_view fraction = mantissa.substr(point + 1);
    if (fraction.empty() || !isInteger(fraction) || fraction[0] == '-') return false;
    if (e == std::string_view::npos) return true;
    std::string_view exponent = v.substr(e + 1);
    if (exponent.empty() || (exponent[0] != '+' && exponent[0] != '-')) return false;
    exponent.remove_prefix(1);
    return isInteger(exponent) && exponent[0] != '-';
  };
  auto isString = [](std::string_view v) {
    static const std::string_view constants[] = {"vbNullChar", "vbCrLf", "vbCr", "vbLf", "vbTab"};
    for (bool first = true; !v.empty(); first = false) {
      if (!first) {
        if (v.substr(0, 3) != " & ") return false;
        v.remove_prefix(3);
      }
      if (!v.empty() && v[0] == '"') {
        std::size_t i = 1;
        for (; i < v.size(); ++i) {
          if (v[i] != '"') continue;
          if (i + 1 < v.size() && v[i + 1] == '"') {
            ++i;
          } else {
            break;
          }
        }
        if (i >= v.size()) return false;
        v.remove_prefix(i + 1);
        continue;
      }
      bool known = false;
      for (std::string_view c : constants) {
        if (v.substr(0, c.size()) == c && (v.size() == c.size() || v[c.size()] == ' ')) {
          v.remove_prefix(c.size());
          known = true;
          break;
        }
      }
      if (!known) return false;
    }
    return true;
  };
  std::size_t strings = 0, reals = 0;
  for (const std::string_view l : *lines) {
    const std::string_view value = ValueOf(l);
    if (isInteger(value)) continue;
    if (isReal(value)) {
      ++reals;
    } else if (isString(value)) {
      ++strings;
    } else {
      ADD_FAILURE() << "not a VB value: " << l;
    }
  }
  EXPECT_GT(strings, 5000u);
  EXPECT_GT(reals, 100u);
}

// A floor just under the committed table (139,706 lines, 95.8% decimal): a
// regeneration that loses a group of headers, or leaves values as text that
// the compiler used to compute, fails here.
TEST_F(TableTest, KeepsItsSizeAndDecimalShare) {
  std::size_t decimal = 0;
  for (const std::string_view l : *lines) {
    std::string_view v = ValueOf(l);
    if (!v.empty() && v[0] == '-') v.remove_prefix(1);
    if (!v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      ++decimal;
    }
  }
  EXPECT_GE(lines->size(), 139500u);
  EXPECT_GE(decimal * 100, lines->size() * 95) << decimal << " of " << lines->size() << " lines are decimal";
}

// Odd texts and the lines they hold, as TableLine.h cuts them: every reader
// and tool must cut them so.
struct OddText {
  std::string_view text;
  std::vector<std::string_view> lines;
};
const OddText kOddTexts[] = {
    {"", {}},
    {"A_1=1\r\n", {"A_1=1"}},
    {"B_1=\"%ld=%s %ld\"\r\n", {"B_1=\"%ld=%s %ld\""}},
    {"C_1=a\rb\r\nC_2=\r\r\n", {"C_1=a\rb", "C_2=\r"}},
    {"D_1=1\nD_2=2\r\n", {"D_1=1\nD_2=2"}},
    {"E_1=1\r\nE_2=2", {"E_1=1", "E_2=2"}},
    {"F_1=1\r\n\r\nF_2=2\r\n", {"F_1=1", "", "F_2=2"}},
    {"G\rH=1\r\nI\nJ=2\r\n", {"G\rH=1", "I\nJ=2"}},
    {"NO_SEPARATOR\r\n=1\r\n", {"NO_SEPARATOR", "=1"}},
    {"K_1=1\r", {"K_1=1\r"}},
};

template <typename Char>
std::vector<std::basic_string_view<Char>> LinesOf(std::basic_string_view<Char> text) {
  std::vector<std::basic_string_view<Char>> lines;
  for (std::size_t at = 0; at < text.size(); at = LineAt(text, at).next) lines.push_back(LineAt(text, at).line);
  return lines;
}

std::u16string Widened(std::string_view bytes) { return std::u16string(bytes.begin(), bytes.end()); }

TEST(TableLine, CutsOddTextsIntoTheirLines) {
  for (const OddText& odd : kOddTexts) {
    EXPECT_EQ(LinesOf(odd.text), odd.lines) << odd.text;
    const std::u16string wide = Widened(odd.text);
    std::vector<std::u16string> want;
    for (const std::string_view line : odd.lines) want.push_back(Widened(line));
    const std::vector<std::u16string_view> got = LinesOf(std::u16string_view(wide));
    EXPECT_EQ(std::vector<std::u16string>(got.begin(), got.end()), want) << odd.text;
  }
}

TEST(TableLine, SplitsALineAtItsFirstSeparator) {
  struct Case {
    std::string_view line;
    std::optional<std::string_view> name;  // none: the line has no separator
    std::string_view value;
  };
  const Case cases[] = {
      {"WM_USER=1024", "WM_USER", "1024"},
      {"BASE10_FORMAT_STR=\"%ld=%s %ld\"", "BASE10_FORMAT_STR", "\"%ld=%s %ld\""},
      {"C_1=a\rb", "C_1", "a\rb"},
      {"I\nJ=2", "I\nJ", "2"},
      {"=1", "", "1"},
      {"X_1=", "X_1", ""},
      {"NO_SEPARATOR", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const std::optional<LineParts<char>> parts = SplitLine(c.line);
    ASSERT_EQ(parts.has_value(), c.name.has_value()) << c.line;
    EXPECT_EQ(NameOfLine(c.line), c.name.value_or(c.line)) << c.line;
    if (!parts) continue;
    EXPECT_EQ(parts->name, *c.name) << c.line;
    EXPECT_EQ(parts->value, c.value) << c.line;
  }
}

// The name list's cut, fast and slow, and the definition lookup, with its
// index and by scanning, find the lines and names that TableLine.h finds.
TEST(TableLine, ReadersAgreeWithItOnOddTexts) {
  for (const OddText& odd : kOddTexts) {
    // Whole lines after the odd ones take the cut onto its fast path.
    std::vector<std::string> texts{std::string(odd.text)};
    if (odd.text.empty() || odd.text.ends_with(kLineEnd)) {
      texts.push_back(std::string(odd.text) + "PADDING_LINE_ONE=1\r\nPADDING_LINE_TWO=2\r\n");
    }
    for (const std::string& text : texts) {
      std::vector<std::string_view> names;
      bool unnamed = false;
      for (const std::string_view line : LinesOf(std::string_view(text))) {
        if (!SplitLine(line)) {
          unnamed = true;
          break;
        }
        names.push_back(NameOfLine(line));
      }
      qorvane::database::NameList list;
      bool failed = false;
      try {
        list.AppendNamesOfLines(text);
      } catch (const std::exception&) {
        failed = true;
      }
      EXPECT_EQ(failed, unnamed) << text;
      ASSERT_EQ(list.Size(), names.size()) << text;
      for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(list.Text(i), Widened(names[i])) << text;

      const std::u16string wide = Widened(text);
      const qorvane::definition::DefinitionIndex index(wide);
      std::vector<std::u16string_view> seen;
      for (const std::u16string_view line : LinesOf(std::u16string_view(wide))) {
        const std::optional<LineParts<char16_t>> parts = SplitLine(line);
        if (!parts || std::find(seen.begin(), seen.end(), parts->name) != seen.end()) continue;
        seen.push_back(parts->name);
        EXPECT_EQ(index.DefinitionLine(parts->name), line) << text;
        EXPECT_EQ(qorvane::definition::ScanDefinitionLine(wide, parts->name), line) << text;
      }
    }
  }
}

// tools/tablediff.py cuts the lines of a table file as TableLine.h does (it
// leaves out empty lines, which hold no definition).
TEST(TableLine, TablediffAgreesWithItOnOddTexts) {
#if defined(_WIN32)
  GTEST_SKIP() << "the tools run on the build machine";
#else
  const auto hex = [](std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
      out += kDigits[static_cast<unsigned char>(c) >> 4];
      out += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return out;
  };
  std::string command = "python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import tablediff\n"
                        "for path in sys.argv[2:]:\n"
                        "    print(\"table\")\n"
                        "    for name, values in tablediff.read(path).items():\n"
                        "        for value in values: print(name.encode().hex(), value.encode().hex())\n"
                        "' " QORVANE_SOURCE_DIR "/tools";
  std::string want;
  int files = 0;
  for (const OddText& odd : kOddTexts) {
    // A line without a separator is a name with an empty value to the diff.
    const std::vector<std::string_view> lines = LinesOf(odd.text);
    if (std::any_of(lines.begin(), lines.end(), [](std::string_view l) { return !l.empty() && !SplitLine(l); })) {
      continue;
    }
    const std::string path = ::testing::TempDir() + "table_line_" + std::to_string(++files) + ".txt";
    std::ofstream(path, std::ios::binary) << odd.text;
    command += " " + path;
    want += "table\n";
    for (const std::string_view line : lines) {
      if (const std::optional<LineParts<char>> parts = SplitLine(line)) {
        want += hex(parts->name) + " " + hex(parts->value) + "\n";
      }
    }
  }
  ASSERT_GT(files, 5);
  std::string got;
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, out) != nullptr) got += buffer;
  EXPECT_EQ(pclose(out), 0);
  EXPECT_EQ(got, want);
#endif
}

}  // namespace

// The table records the headers it was made from, and they are the ones the
// generator's scripts fetch: a table made from other headers fails here.
TEST(TableSourceTest, NamesTheHeadersTheScriptsPin) {
  std::ifstream in(std::string(QORVANE_SOURCE_DIR) + "/resources/constants.headers");
  std::string recorded;
  ASSERT_TRUE(std::getline(in, recorded)) << "resources/constants.headers is missing";
  // The pin as tools/headers.sh sets it ("package=...", "version=..."),
  // read from the script itself so that no shell is needed.
  std::ifstream script(std::string(QORVANE_SOURCE_DIR) + "/tools/headers.sh");
  std::string package, version;
  for (std::string line; std::getline(script, line);) {
    if (line.rfind("package=", 0) == 0 && package.empty()) package = line.substr(8);
    if (line.rfind("version=", 0) == 0 && version.empty()) version = line.substr(8);
  }
  ASSERT_FALSE(package.empty() || version.empty()) << "tools/headers.sh pins no package and version";
  EXPECT_EQ(recorded, package + " " + version);
  EXPECT_EQ(recorded.rfind("mingw-w64-common ", 0), 0u) << recorded;
}
