// Format invariants of the committed constant table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string table() {
  std::ifstream in(std::string(QORVANE_SOURCE_DIR) + "/resources/constants.txt", std::ios::binary);
  EXPECT_TRUE(in.good());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "_" < "=" < digits < letters, case folded; anything else sorts first.
int weight(unsigned char c) {
  if (c == '_') return 1000;
  if (c == '=') return 1001;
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
    std::string_view rest = *text;
    while (!rest.empty()) {
      const std::size_t lf = rest.find('\n');
      lines->push_back(rest.substr(0, lf == std::string_view::npos ? rest.size() : lf + 1));
      rest.remove_prefix(lines->back().size());
    }
  }
  static void TearDownTestSuite() {
    delete lines;
    delete text;
  }
  static std::string* text;
  static std::vector<std::string_view>* lines;  // each with its line end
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

TEST_F(TableTest, EveryLineEndsWithCrLfAndNoneIsEmpty) {
  for (std::size_t i = 0; i < lines->size(); ++i) {
    const std::string_view l = (*lines)[i];
    ASSERT_GE(l.size(), 3u) << "line " << i + 1;
    ASSERT_EQ(l.substr(l.size() - 2), "\r\n") << "line " << i + 1;
    ASSERT_EQ(l.substr(0, l.size() - 2).find_first_of("\r\n"), std::string_view::npos) << "line " << i + 1;
  }
}

TEST_F(TableTest, EveryLineIsANameEqualsAValue) {
  for (std::size_t i = 0; i < lines->size(); ++i) {
    const std::string_view l = (*lines)[i].substr(0, (*lines)[i].size() - 2);
    const std::size_t eq = l.find('=');
    ASSERT_NE(eq, std::string_view::npos) << l;
    const std::string_view name = l.substr(0, eq);
    EXPECT_GE(name.size(), 3u) << l;
    EXPECT_LE(name.size(), 62u) << l;
    for (char c : name) {
      ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_') << l;
    }
    EXPECT_LT(eq + 1, l.size()) << "empty value: " << l;
  }
}

TEST_F(TableTest, LinesAreInTheTablesOrder) {
  for (std::size_t i = 1; i < lines->size(); ++i) {
    const std::string_view a = (*lines)[i - 1].substr(0, (*lines)[i - 1].size() - 2);
    const std::string_view b = (*lines)[i].substr(0, (*lines)[i].size() - 2);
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
  for (std::string_view l : *lines) {
    l.remove_suffix(2);
    const std::size_t eq = l.find('=');
    const std::string_view name = l.substr(0, eq);
    const std::string_view value = l.substr(eq + 1);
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
  for (std::string_view l : *lines) {
    l.remove_suffix(2);
    const std::string_view value = l.substr(l.find('=') + 1);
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

// A floor just under the committed table (134,670 lines, 95.7% decimal): a
// regeneration that loses a group of headers, or leaves values as text that
// the compiler used to compute, fails here.
TEST_F(TableTest, KeepsItsSizeAndDecimalShare) {
  std::size_t decimal = 0;
  for (std::string_view l : *lines) {
    std::string_view v = l.substr(l.find('=') + 1);
    v.remove_suffix(2);
    if (!v.empty() && v[0] == '-') v.remove_prefix(1);
    if (!v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      ++decimal;
    }
  }
  EXPECT_GE(lines->size(), 134500u);
  EXPECT_GE(decimal * 100, lines->size() * 95) << decimal << " of " << lines->size() << " lines are decimal";
}

}  // namespace

// The table records the headers it was made from, and they are the ones the
// generator's scripts fetch: a table made from other headers fails here.
TEST(TableSourceTest, NamesTheHeadersTheScriptsPin) {
  std::ifstream in(std::string(QORVANE_SOURCE_DIR) + "/resources/constants.headers");
  std::string recorded;
  ASSERT_TRUE(std::getline(in, recorded)) << "resources/constants.headers is missing";
  std::string pinned;
  if (FILE* p = popen(("bash " + std::string(QORVANE_SOURCE_DIR) + "/tools/headers.sh --version").c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p) != nullptr) pinned += buf;
    pclose(p);
  }
  EXPECT_EQ(recorded + "\n", pinned);
  EXPECT_EQ(recorded.rfind("mingw-w64-common ", 0), 0u) << recorded;
}
