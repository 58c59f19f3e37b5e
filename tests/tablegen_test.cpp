// The table generator's reader and evaluator on small header fixtures.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tablegen/HeaderReader.h"
#include "tablegen/Table.h"

using namespace qorvane::tablegen;

namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(QORVANE_FIXTURES) + "/tablegen/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ValuesTest : public ::testing::Test {
 protected:
  void SetUp() override { reader.read(fixture("values.h")); }
  std::optional<std::int64_t> value(const std::string& expr) const {
    return reader.evaluator().valueOf(tokenize(expr));
  }
  std::optional<TableLine> line(const std::string& definition) {
    reader.define(definition);
    const std::string name = definition.substr(0, definition.find_first_of(" ("));
    return tableLine(name, *reader.macros().find(name), reader.macros(), reader.evaluator());
  }
  HeaderReader reader;
};

TEST_F(ValuesTest, IntegerExpressionsGiveTheCompilersLongLongValue) {
  const struct {
    const char* expr;
    std::int64_t value;
  } cases[] = {
      {"0x0400", 1024},
      {"((HWND)0xffff)", 65535},
      {"((DWORD)-1)", 4294967295},
      {"0xffffffff", 4294967295},
      {"(-4)", -4},
      {"E_FAIL", -2147467259},  // HRESULT is a signed 32-bit type
      {"MAKE_HRESULT(1, 4, 0x200)", -2147220992},
      {"FSCTL_GET_COMPRESSION", 589884},
      {"INVALID_HANDLE_VALUE", -1},
      {"HKEY_CLASSES_ROOT", -2147483648},  // a 32-bit pointer widens as a signed number
      {"MB_ICONWARNING", 48},
      {"mmioFOURCC('R', 'I', 'F', 'F')", 0x46464952},
      {"1 << 31", -2147483648},
      {"0x80000000", 2147483648},
      {"2147483648", 2147483648},
      {"-1U", 4294967295},
      {"-1ULL", -1},
      {"~0", -1},
      {"~0u", 4294967295},
      {"0x7fffffff + 1", -2147483648},
      {"(BYTE)0x1234", 0x34},
      {"(SHORT)0xffff", -1},
      {"(char)200", -56},
      {"(unsigned short)-1", 65535},
      {"(unsigned long long)-1 >> 60", 15},
      {"-8 >> 1", -4},
      {"(DWORD)-8 >> 1", 2147483644},
      {"'a'", 97},
      {"'\\n'", 10},
      {"'\\xff'", -1},
      {"'abcd'", 0x61626364},
      {"0777", 511},
      {"0b101", 5},
      {"-7 / 2", -3},
      {"-7 % 2", -1},
      {"-1 < 0u", 0},
      {"-1 < 0", 1},
      {"1 ? -1 : 1u", 4294967295},  // usual arithmetic conversions of ?:
      {"0 ? 1 : 2", 2},
      {"1 || 1 / 0", 1},
      {"0 && 1 / 0", 0},
      {"sizeof(DWORD)", 4},
      {"sizeof(HWND)", 4},
      {"sizeof(long long)", 8},
      {"COLOR_GREEN", 6},
      {"COLOR_BLUE", 16},
      {"(COLOR)-1", 4294967295},  // no negative constant: GCC makes it unsigned
      {"(SIGNEDENUM)-1", -1},
      {"PASTE(0x, 10)", 16},
      {"FIRST(7, 8, 9)", 7},
      {"__MSABI_LONG(5)", 5},
      {"REST(1)", 0},  // ", ## __VA_ARGS__" drops the comma when nothing follows
  };
  for (const auto& c : cases) {
    EXPECT_EQ(value(c.expr), std::optional<std::int64_t>(c.value)) << c.expr;
  }
}

TEST_F(ValuesTest, NonConstantsDoNotEvaluate) {
  for (const char* expr : {"1.5", "1e3", "sizeof(RECT)", "UNDEFINED_NAME", "(1, 2)", "1 / 0",
                           "1 << 32", "1 << -1", "\"abc\"", "SELF", "GUID_INIT", "REST(1, 2)",
                           "(FARPROC)0 + 1", "18446744073709551616", "(float)1", "1 +"}) {
    EXPECT_EQ(value(expr), std::nullopt) << expr;
  }
}

TEST_F(ValuesTest, TableLinesFollowTheValueRules) {
  const struct {
    const char* definition;
    const char* text;  // nullptr: left out
    ValueForm form;
  } cases[] = {
      {"WM_USER 0x0400", "WM_USER=1024", ValueForm::Decimal},
      {"MB_ALIAS MB_ICONWARNING", "MB_ALIAS=48", ValueForm::Decimal},
      {"STR_A \"a\\\\b\"", "STR_A=\"a\\\\b\"", ValueForm::QuotedString},
      {"STR_W L\"wide\"", "STR_W=L\"wide\"", ValueForm::QuotedString},
      {"STR_T (TEXT(\"x\"))", "STR_T=\"x\"", ValueForm::QuotedString},
      {"REAL_V 1.0e150", "REAL_V=1.0e150", ValueForm::Other},
      {"LIST_V { 1,    2 }", "LIST_V={ 1, 2 }", ValueForm::Other},
      {"GUID_COPY GUID_ALIAS", "GUID_COPY={ 0x1, 0x2 }", ValueForm::Other},
      {"SIZE_V sizeof(RECT)", "SIZE_V=sizeof(RECT)", ValueForm::Other},
      {"FN_LIKE(x) (x + 1)", nullptr, ValueForm::Other},
      {"EMPTY_V", nullptr, ValueForm::Other},
      {"FN_ALIAS MessageBox", nullptr, ValueForm::Other},
      {"TYPE_ALIAS HWND", nullptr, ValueForm::Other},
      {"KEYWORD_ALIAS CONST", nullptr, ValueForm::Other},
      {"CALLCONV WINAPI", nullptr, ValueForm::Other},
      {"ALIGNED __attribute__((aligned(16)))", nullptr, ValueForm::Other},
      {"NO 1", nullptr, ValueForm::Other},
      {"A_NAME_LONGER_THAN_SIXTY_TWO_CHARACTERS_IS_NOT_ALLOWED_IN_THE_TABLE 1", nullptr,
       ValueForm::Other},
      {"NON_ASCII \"\xc3\xa9\"", nullptr, ValueForm::Other},
  };
  for (const auto& c : cases) {
    auto l = line(c.definition);
    if (c.text == nullptr) {
      EXPECT_EQ(l, std::nullopt) << c.definition;
      continue;
    }
    ASSERT_TRUE(l.has_value()) << c.definition;
    EXPECT_EQ(l->text(), c.text);
    EXPECT_EQ(l->form, c.form) << c.definition;
    EXPECT_EQ(formOf(l->value), c.form) << c.definition;
  }
}

TEST(ConditionsTest, BranchesAreDecidedForWindows10On32Bits) {
  HeaderReader reader;
  reader.define("_WIN32 1");
  std::vector<std::string> retired;
  reader.onRetire([&](const std::string& name, const Macro& old) { retired.push_back(name + "=" + old.text); });
  reader.read(fixture("conditions.h"), "/sdk/include/conditions.h");
  const MacroTable& m = reader.macros();
  const Evaluator ev = reader.evaluator();
  auto valueOf = [&](const char* name) -> std::optional<std::int64_t> {
    const Macro* macro = m.find(name);
    if (macro == nullptr) return std::nullopt;
    return ev.valueOf(macro->body);
  };
  EXPECT_EQ(valueOf("NTDDI_VERSION"), 0x0A000000);
  EXPECT_EQ(valueOf("VISTA_OR_LATER"), 1);
  EXPECT_EQ(valueOf("POINTER_BITS"), 32);
  EXPECT_EQ(valueOf("LIVE_ELIF"), 1);
  EXPECT_EQ(valueOf("TEXT_MODE"), 1);  // -1 > 0u holds in intmax/uintmax arithmetic
  EXPECT_EQ(valueOf("UNKNOWN_IS_ZERO"), 1);
  for (const char* dead : {"DEAD_BRANCH", "NESTED_DEAD", "DEAD_ELSE"}) {
    EXPECT_EQ(m.find(dead), nullptr) << dead;
  }
  EXPECT_EQ(ev.valueOf(tokenize("LIVE_ENUM")), 3);
  EXPECT_EQ(ev.valueOf(tokenize("(BYTE)0x1ff")), 0xff);  // the inactive typedef did not count
  EXPECT_EQ(valueOf("REDEFINED"), 2);
  EXPECT_EQ(retired, std::vector<std::string>({"REDEFINED=1"}));
  EXPECT_EQ(m.find("REDEFINED")->file, "/sdk/include/conditions.h");
  EXPECT_EQ(m.find("FROM_OTHER")->file, "/sdk/include/other.h");  // a line marker moves the file
}

TEST(ConditionsTest, ConditionsUseIntmaxArithmeticAndDefined) {
  HeaderReader reader;
  reader.read("#define ONE 1\n#define FN(x) (x * 2)\n");
  const Evaluator ev = reader.evaluator();
  const struct {
    const char* condition;
    bool truth;
  } cases[] = {
      {"defined ONE", true},        {"defined(ONE) && !defined(TWO)", true},
      {"FN(ONE) == 2", true},       {"0xffffffff + 1 == 0x100000000", true},
      {"TWO", false},               {"(1 << 40) > 0", true},
      {"ONE ? 0 : 1", false},       {"'A' == 65", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ev.condition(tokenize(c.condition)), std::optional<bool>(c.truth)) << c.condition;
  }
  EXPECT_EQ(ev.condition(tokenize("ONE +")), std::nullopt);
}

TEST(TableOrderTest, UnderscoreThenEqualsThenDigitsThenLettersIgnoringCase) {
  const std::vector<std::string> ordered = {
      "A0_REG_STR=\"a0\"", "A0_REG=16", "AB=1", "AB1=1", "aBc=2", "ABD=1", "ACL_REVISION_DS=4",
      "ACL_REVISION=2",    "AZ=1",      "B=1",
  };
  for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
    EXPECT_TRUE(tableLess(ordered[i], ordered[i + 1])) << ordered[i] << " before " << ordered[i + 1];
    EXPECT_FALSE(tableLess(ordered[i + 1], ordered[i])) << ordered[i + 1] << " after " << ordered[i];
  }
}

}  // namespace
