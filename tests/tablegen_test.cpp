// The table generator's reader and evaluator on small header fixtures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tablegen/Guards.h"
#include "tablegen/HeaderReader.h"
#include "tablegen/Precedence.h"
#include "tablegen/Prerequisites.h"
#include "tablegen/Probe.h"
#include "tablegen/Table.h"
#include "tablegen/VbValue.h"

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
      {"AFTER_ENUM", 8},  // a broken enumeration does not stop the next one
      {"L'>'", 62},
      {"L'\\xff'", 255},  // wchar_t is unsigned
      {"U'A'", 65},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(value(c.expr), std::optional<std::int64_t>(c.value)) << c.expr;
  }
}

TEST_F(ValuesTest, NonConstantsDoNotEvaluate) {
  for (const char* expr : {"1.5", "1e3", "sizeof(RECT)", "UNDEFINED_NAME", "(1, 2)", "1 / 0",
                           "1 << 32", "1 << -1", "\"abc\"", "SELF", "GUID_INIT", "REST(1, 2)",
                           "(FARPROC)0 + 1", "18446744073709551616", "(float)1", "1 +",
                           // type words and typedef names, even those a broken enumeration names
                           "char", "long", "unsigned", "void", "DWORD", "__int8", "__LONG32", "VOID",
                           "AFTER_BROKEN"}) {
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
      // blanks fold outside string literals only
      {"STR_BLANKS \"a  b   \"", "STR_BLANKS=\"a  b   \"", ValueForm::QuotedString},
      {"REAL_CHAR (1.0  *   '  ')", "REAL_CHAR=(1.0 * '  ')", ValueForm::Other},
      {"STR_T (TEXT(\"x\"))", "STR_T=\"x\"", ValueForm::QuotedString},
      {"REAL_V 1.0e150", "REAL_V=1.0e150", ValueForm::Other},
      // lists of values (GUIDs, structures, arrays) fit no VB Const
      {"LIST_V { 1,    2 }", nullptr, ValueForm::Other},
      {"GUID_COPY GUID_ALIAS", nullptr, ValueForm::Other},
      {"BARE_LIST 0xe55199d6, 0x044c, 0xa4", nullptr, ValueForm::Other},
      {"CALL_LIST FIRST(GUID_INIT)", nullptr, ValueForm::Other},
      {"TYPED_LIST (GUID){ 0x1, 0x2 }", nullptr, ValueForm::Other},
      {"SIZE_V sizeof(RECT)", "SIZE_V=sizeof(RECT)", ValueForm::Other},
      {"FN_LIKE(x) (x + 1)", nullptr, ValueForm::Other},
      {"EMPTY_V", nullptr, ValueForm::Other},
      {"FN_ALIAS MessageBox", nullptr, ValueForm::Other},
      {"TYPE_ALIAS HWND", nullptr, ValueForm::Other},
      {"KEYWORD_ALIAS CONST", nullptr, ValueForm::Other},
      {"CALLCONV WINAPI", nullptr, ValueForm::Other},
      {"ALIGNED __attribute__((aligned(16)))", nullptr, ValueForm::Other},
      {"NO 1", nullptr, ValueForm::Other},
      // aliases of types are left out, never evaluated
      {"__int8 char", nullptr, ValueForm::Other},
      {"INT8_ALIAS __int8", nullptr, ValueForm::Other},
      {"LONG32_ALIAS __LONG32", nullptr, ValueForm::Other},
      {"ULONG_ALIAS unsigned __LONG32", nullptr, ValueForm::Other},
      {"RPC_MGR_EPV void", nullptr, ValueForm::Other},
      {"VOID_ALIAS VOID", nullptr, ValueForm::Other},
      {"DWORD_ALIAS DWORD", nullptr, ValueForm::Other},
      {"RECT_ALIAS struct tagRECT", nullptr, ValueForm::Other},
      {"INLINE_ALIAS __inline", nullptr, ValueForm::Other},
      // names of the compiler and its runtime
      {"__MINGW_GCC_VERSION 120000", nullptr, ValueForm::Other},
      {"__W32API_VERSION 3.14", nullptr, ValueForm::Other},
      {"__FLAGCONSTRAINT \"=@ccc\"", nullptr, ValueForm::Other},
      {"_ONE_UNDERSCORE 7", "_ONE_UNDERSCORE=7", ValueForm::Decimal},
      // "##" pastes in object-like macros
      {"WIDE_PASTE L##\"<%PATH%>\"", "WIDE_PASTE=L\"<%PATH%>\"", ValueForm::QuotedString},
      {"ADO_VERSION ADO_MAJOR ##. ##ADO_MINOR", "ADO_VERSION=6.1", ValueForm::Other},
      {"NUMBER_PASTE 0x##10", "NUMBER_PASTE=16", ValueForm::Decimal},
      // a ";" after a value is the header's slip; statements and declarations are code
      {"SEMI_TYPO 0x07;", "SEMI_TYPO=7", ValueForm::Decimal},
      {"IF_DEBUG if (0)", nullptr, ValueForm::Other},
      {"SIZE_TYPO sizeof(RECT);", "SIZE_TYPO=sizeof(RECT)", ValueForm::Other},
      {"LIST_END 0 };", nullptr, ValueForm::Other},
      {"LIST_BEGIN { 1,", nullptr, ValueForm::Other},
      {"NOP_FUNCTION (void)0", nullptr, ValueForm::Other},
      {"LOOKUP_SETUP int result,low=-1;", nullptr, ValueForm::Other},
      {"HEADER_LAYOUT WORD VendorID; WORD DeviceID;", nullptr, ValueForm::Other},
      {"FN_CAST DWORD(-12)", "FN_CAST=DWORD(-12)", ValueForm::Other},  // C++ cast notation
      // assembler instructions and compiler syntax: a name followed by a number
      {"YIELD hint.m 0", nullptr, ValueForm::Other},
      {"FAST_ENABLE ssm 1 << PSR_I", nullptr, ValueForm::Other},
      {"COMPLEX_I (__extension__ 1.0iF)", nullptr, ValueForm::Other},
      // character constants and strings spelled as character arrays
      {"WIDE_CHAR (L'>')", "WIDE_CHAR=62", ValueForm::Decimal},
      {"WIDE_SLASH ((WCHAR)L'\\\\')", "WIDE_SLASH=92", ValueForm::Decimal},
      {"CLASS_NAME (const WCHAR []){'E','D','I','T',0}", "CLASS_NAME=L\"EDIT\"", ValueForm::QuotedString},
      {"NARROW_NAME (const char []){'a','\\'','\"',0}", "NARROW_NAME=\"a'\\\"\"", ValueForm::QuotedString},
      {"NOT_A_STRING (const WCHAR []){'a',1}", nullptr, ValueForm::Other},
      {"A_NAME_LONGER_THAN_SIXTY_TWO_CHARACTERS_IS_NOT_ALLOWED_IN_THE_TABLE 1", nullptr,
       ValueForm::Other},
      {"NON_ASCII \"\xc3\xa9\"", nullptr, ValueForm::Other},
  };
  for (const auto& c : cases) {
    auto l = line(c.definition);
    if (c.text == nullptr) {
      EXPECT_FALSE(l.has_value()) << c.definition << " gave " << (l ? l->text() : "");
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

TEST(GuardsTest, GuardsMarkersAndSwitchesAreToldFromConstants) {
  NameUses uses;
  uses.scan(fixture("guards.h"));
  uses.scan("#ifdef GL_ARB_sample\n#endif\n#ifndef SAMPLE_FORMAT_DEFINED\n#endif\n");
  const struct {
    const char* name;
    bool guard;
  } cases[] = {
      {"_SAMPLE_H_", true},             // header guard
      {"GL_ARB_sample", true},          // defined under a test of itself, not an API constant's form
      {"_SAMPLE_INFO", true},           // the same, inside "!defined(RC_INVOKED) && !defined(...)"
      {"SAMPLE_FORMAT_DEFINED", true},  // named as a marker
      {"HAVE_SAMPLE", true},
      {"GL_VERSION_1_1", true},
      {"MM_SAMPLE_MAPPER", false},  // a real constant that guards its group
      {"MM_OTHER_MAPPER", false},
      {"GL_SAMPLE_BUFFERS_ARB", false},
      {"_USED_SWITCH", false},       // an #if uses its value
      {"_VALUE_USED_H", false},      // another definition uses its value
      {"CODE_USED_DEFINED", false},  // code uses its value
      {"_EITHER_ONE", false},        // "||": the test does not ask for it to be undefined
      {"NEVER_SEEN", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(uses.isGuard(c.name), c.guard) << c.name;
  }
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

// The compiler's answers come back from the assembly of arrays
// `const long long _qN[3] = {value, sizeof, type class}`.
TEST(ProbeTest, ReadsTheProbeArraysFromTheAssembly) {
  const std::string text =
      "\t.globl\t__q0\n\t.section .rdata,\"dr\"\n\t.align 8\n__q0:\n"
      "\t.long\t-1\n\t.long\t0\n\t.long\t4\n\t.long\t0\n\t.long\t1\n\t.long\t0\n"
      "\t.globl\t__q7\n\t.align 8\n__q7:\n\t.space 8\n\t.long\t8\n\t.long\t0\n\t.long\t1\n\t.long\t0\n"
      "__q9:\n\t.long\t5\n"              // cut short: not a probe's answer
      "__qx:\n\t.long\t1\n"
      // C++ mangles a const of internal linkage
      "__ZL4_q12:\n\t.long\t-2\n\t.long\t-1\n\t.long\t8\n\t.long\t0\n\t.long\t1\n\t.long\t0\n"
      "__ZLx_q13:\n\t.long\t1\n\t.long\t0\n\t.long\t4\n\t.long\t0\n\t.long\t1\n\t.long\t0\n"
      "\t.ident\t\"GCC\"\n";
  const auto values = parseProbeAssembly(text);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values.at(12).value, -2);
  EXPECT_EQ(values.at(12).size, 8);
  EXPECT_EQ(values.at(0).value, 4294967295LL);
  EXPECT_EQ(values.at(0).size, 4);
  EXPECT_EQ(values.at(0).typeClass, 1);
  EXPECT_EQ(values.at(7).value, 0);
  EXPECT_EQ(values.at(7).size, 8);
}

TEST(ProbeTest, ErrorsArePlacedOnTheirLineOrTheIncludeThatLedThere) {
  const std::string src = "/w/probe/3.c";
  const std::string log =
      "/w/probe/3.c:5:39: error: 'GUID_X' undeclared here (not in a function)\n"
      "In file included from /usr/include/a.h:3,\n"
      "                 from /w/probe/3.c:2:\n"
      "/usr/include/b.h:50:9: error: unknown type name 'XID'\n"
      "/usr/include/b.h:51:9: error: unknown type name 'XID'\n"
      "/w/probe/3.c:9:1: note: in expansion\n"
      "/w/probe/3.c:12:3: error: initializer element is not constant\n";
  const ProbeErrors e = parseProbeErrors(log, src);
  EXPECT_EQ(e.lines, (std::vector<int>{5, 12}));
  EXPECT_EQ(e.includes, (std::vector<int>{2, 2}));
  EXPECT_FALSE(e.elsewhere);
  EXPECT_EQ(e.undeclared, (std::set<std::string>{"GUID_X"}));
  EXPECT_TRUE(parseProbeErrors("<command-line>: error: bad option\n", src).elsewhere);
}

// An error in a macro's body belongs to the probe that expanded the macro,
// whatever include chain was printed last; an error in a file the context
// included (not the unit's own #include) cannot be placed.
TEST(ProbeTest, ErrorsInAMacrosBodyGoToTheLineThatExpandedIt) {
  const std::string src = "/w/probe/4.c";
  const std::string log =
      "In file included from /i/ddk/ntddk.h:38,\n"
      "                 from /w/ctx/ddk.h:1:\n"
      "/i/ddk/ntddk.h:1210:50: error: 'FILE_DEVICE_AVIO' undeclared here (not in a function)\n"
      "/i/ddk/wdm.h:5608:6: note: in definition of macro 'CTL_CODE'\n"
      "/w/probe/4.c:350:41: note: in expansion of macro 'IOCTL_AVIO_ALLOCATE_STREAM'\n"
      "/i/ddk/ntddk.h:2984:41: error: expected ')' before ';' token\n"
      "/w/probe/4.c:566:41: note: in expansion of macro 'PAUSE_PROCESSOR'\n"
      "/w/probe/4.c:566:40: note: to match this '('\n"
      "/i/ddk/wdm.h:7936:24: error: invalid use of void expression\n";
  const ProbeErrors e = parseProbeErrors(log, src);
  EXPECT_EQ(e.lines, (std::vector<int>{350, 566}));
  EXPECT_TRUE(e.includes.empty());
  EXPECT_TRUE(e.elsewhere);  // wdm.h:7936, with no expansion note and no chain from the unit
  EXPECT_EQ(e.undeclared, (std::set<std::string>{"FILE_DEVICE_AVIO"}));
}

// A value of a type of 32 bits or fewer is written as a VB Long holds it.
TEST(ProbeTest, ThirtyTwoBitValuesAreWrittenAsSignedLongs) {
  const struct {
    std::int64_t value;
    int size;
    std::int64_t written;
  } cases[] = {
      {4294967295LL, 4, -1},                   // INFINITE
      {2147483648LL, 4, -2147483648LL},        // GENERIC_READ
      {4294967294LL, 4, -2},                   // NM_CLICK
      {-2147467259LL, 4, -2147467259LL},       // E_FAIL
      {65535, 2, 65535},                       // an unsigned short stays positive
      {-1, 1, -1},
      {4294967296LL, 8, 4294967296LL},         // 64-bit values stay
      {-1, 8, -1},
      {INT64_MIN, 8, INT64_MIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((Probed{c.value, c.size, 1}.written()), c.written) << c.value << " of size " << c.size;
  }
  // GCC widens an enumeration with members above INT_MAX and below 0 to 64
  // bits; a Windows compiler keeps it an int, so the members that fit 32
  // bits are Longs (ADO's adCreateStructDoc, mtsadmin.h's HRESULTs). So is a
  // value the caller knows a Windows compiler types in 32 bits.
  EXPECT_EQ((Probed{2147483648LL, 8, 3}.written()), -2147483648LL);
  EXPECT_EQ((Probed{4294967295LL, 8, 3}.written()), -1);
  EXPECT_EQ((Probed{-1, 8, 3}.written()), -1);
  EXPECT_EQ((Probed{4294967296LL, 8, 3}.written()), 4294967296LL);  // beyond 32 bits: as it is
  EXPECT_EQ((Probed{3418522649LL, 8, 1}.written(true)), 3418522649LL - 4294967296LL);
  EXPECT_EQ((Probed{3418522649LL, 8, 1}.written()), 3418522649LL);
  EXPECT_TRUE((Probed{0, 4, 5}.isInteger()));    // a pointer, e.g. HWND_BROADCAST
  EXPECT_FALSE((Probed{1, 8, 8}.isInteger()));   // a double cast to long long
}

// A floating-point probe's value comes back as the long double beside the
// array, three words of the 80-bit format.
TEST(ProbeTest, ReadsTheRealBesideTheArray) {
  const std::string text =
      "__q0:\n\t.long\t0\n\t.long\t0\n\t.long\t4\n\t.long\t0\n\t.long\t8\n\t.long\t0\n"
      "\t.align 16\n__r0:\n\t.long\t0\n\t.long\t-858993408\n\t.long\t16379\n"  // 0.1f
      "__ZL3_r1:\n\t.long\t0\n\t.long\t-1073741824\n\t.long\t49152\n"        // -3.0 in C++
      "__ZL3_q1:\n\t.long\t-3\n\t.long\t-1\n\t.long\t8\n\t.long\t0\n\t.long\t8\n\t.long\t0\n"
      "__q2:\n\t.long\t7\n\t.long\t0\n\t.long\t4\n\t.long\t0\n\t.long\t1\n\t.long\t0\n"
      "__r2:\n\t.space 12\n";
  const auto values = parseProbeAssembly(text);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_TRUE(values.at(0).isReal());
  EXPECT_EQ(static_cast<float>(values.at(0).real), 0.1f);
  EXPECT_EQ(static_cast<double>(values.at(0).real), static_cast<double>(0.1f));
  EXPECT_EQ(values.at(1).real, -3.0L);
  EXPECT_FALSE(values.at(2).isReal());
  EXPECT_EQ(values.at(2).real, 0.0L);
}

// Strings: the header's literals decoded and written as VB writes a string.
TEST(VbValueTest, StringsAreDecodedFromCAndWrittenAsVbLiterals) {
  const struct {
    const char* c;
    const char* vb;  // nullptr: no VB form
    std::size_t units;
  } cases[] = {
      {R"("abc")", R"("abc")", 3},
      {R"(L"EDIT")", R"("EDIT")", 4},
      {R"("\\Device\\Beep")", R"("\Device\Beep")", 12},
      {R"("MIME\\Database" "\\Charset")", R"("MIME\Database\Charset")", 21},
      {R"("say \"hi\"")", R"("say ""hi""")", 8},
      {R"("M\0\0\0")", R"("M" & vbNullChar & vbNullChar & vbNullChar)", 4},
      {R"("a\r\nb\tc\rd\ne")", R"("a" & vbCrLf & "b" & vbTab & "c" & vbCr & "d" & vbLf & "e")", 10},
      {R"("\x41\102" "C")", R"("ABC")", 3},  // hex and octal escapes, each literal on its own
      {R"("\x4" "1")", nullptr, 2},           // not \x41: a control character and "1"
      {R"("")", R"("")", 0},
      {R"("\0")", "vbNullChar", 1},
      {R"(L"a" "b")", R"("ab")", 2},
      {R"("Microsoft\256")", nullptr, 10},  // a byte above 127: its meaning depends on the code page
      {R"(L"\x2019")", nullptr, 1},
      {R"("\a")", nullptr, 1},
  };
  for (const auto& c : cases) {
    const auto decoded = decodeCStrings(c.c);
    ASSERT_TRUE(decoded.has_value()) << c.c;
    EXPECT_EQ(decoded->units.size(), c.units) << c.c;
    const auto vb = vbString(decoded->units);
    if (c.vb == nullptr) {
      EXPECT_FALSE(vb.has_value()) << c.c << " gave " << vb.value_or("");
    } else {
      EXPECT_EQ(vb.value_or("(none)"), c.vb) << c.c;
    }
  }
  EXPECT_TRUE(decodeCStrings(R"(L"EDIT")")->wide);
  EXPECT_FALSE(decodeCStrings(R"("EDIT")")->wide);
  for (const char* notString : {"1", R"("a" X)", R"("\x")", R"("\q")", R"("\xFFF")", ""}) {
    EXPECT_FALSE(decodeCStrings(notString).has_value()) << notString;
  }
  EXPECT_EQ(hexUnits({0x4D, 0, 0xFFFF}), "004D0000FFFF");
}

// Reals: the shortest text that reads back as the same double, always with
// a point or an exponent, so that it is never taken for a whole number.
TEST(VbValueTest, RealsAreWrittenAsVbReadsThem) {
  const struct {
    double value;
    const char* vb;
  } cases[] = {
      {3.14159265358979323846, "3.141592653589793"},
      {6.1, "6.1"},
      {1.0, "1.0"},
      {-1.0, "-1.0"},
      {0.0, "0.0"},
      {1.0e150, "1.0E+150"},
      {2.2204460492503131e-16, "2.220446049250313E-16"},
      {1.7976931348623157e308, "1.7976931348623157E+308"},
      {static_cast<double>(0.1f), "0.10000000149011612"},  // a float as the double that holds it
  };
  for (const auto& c : cases) {
    const auto vb = vbReal(c.value);
    ASSERT_TRUE(vb.has_value()) << c.vb;
    EXPECT_EQ(*vb, c.vb);
    EXPECT_EQ(std::stod(*vb), c.value) << c.vb;  // and it reads back exactly
  }
  EXPECT_FALSE(vbReal(std::numeric_limits<double>::infinity()).has_value());
  EXPECT_FALSE(vbReal(std::numeric_limits<double>::quiet_NaN()).has_value());

  // The test's form of a real: M * 2^E exactly.
  for (double x : {3.141592653589793, 0.1, -2.5, 1.0e150, 2.2250738585072014e-308, 0.0, 1024.0}) {
    const std::string e = exactReal(x);
    const long long m = std::stoll(e.substr(0, e.find('\t')));
    const int p = std::stoi(e.substr(e.find('\t') + 1));
    EXPECT_LT(std::llabs(m), 1LL << 53) << e;
    EXPECT_EQ(std::ldexp(static_cast<double>(m), p), x) << e;
  }
  EXPECT_EQ(exactReal(1024.0), "1\t10");
}

TEST(VbValueTest, WhatHasNoVbFormIsToldWhy) {
  EXPECT_TRUE(isPlainDecimal("3418522649"));
  EXPECT_TRUE(isPlainDecimal("0"));
  for (const char* s : {"0x10", "10U", "-1", "010", "", "1.0"}) EXPECT_FALSE(isPlainDecimal(s)) << s;
  EXPECT_EQ(noVbFormReason("GUID_BUILDER (CLSID_CADOCommand, 00000507, 0000, 0010, 80, 00, 00, AA, 00, 6d, 2e, A4)"),
            "GUID");
  EXPECT_EQ(noVbFormReason("uuid(22813728-8bd3-11d0-B4EF-00a0c9138ca4)"), "GUID");
  EXPECT_EQ(noVbFormReason("47065EDC-D7FE-4B03-919C-C4A50B749605"), "GUID");
  EXPECT_EQ(noVbFormReason("custom(TLBATTR_QUEUEABLE,0)"), "type library attribute");
  EXPECT_EQ(noVbFormReason("MAKE_HRESULT(1, FACILITY_OPC, 0x14)"), "no constant the compiler can evaluate");
  EXPECT_EQ(noVbFormReason("h_addr_list[0]"), "no constant the compiler can evaluate");
}

TEST(PrecedenceTest, TheCurrentApiWinsThenTheMajorityThenByteOrder) {
  const struct {
    std::vector<Option> options;
    const char* header;
  } cases[] = {
      {{{"winsock.h", "2"}, {"ws2ipdef.h", "9"}}, "ws2ipdef.h"},
      {{{"d3d8.h", "220"}, {"d3d9.h", "32"}}, "d3d9.h"},
      {{{"d3d9.h", "32"}, {"d3d10.h", "1"}, {"d3d11.h", "7"}}, "d3d11.h"},
      {{{"ddk/ntddk.h", "1"}, {"winnt.h", "2"}}, "winnt.h"},
      {{{"ntddstor.h", "17"}, {"winioctl.h", "20"}}, "winioctl.h"},  // BusTypeMax
      {{{"GL/glext.h", "1"}, {"wingdi.h", "2"}}, "wingdi.h"},
      {{{"a.h", "1"}, {"b.h", "2"}, {"c.h", "2"}}, "b.h"},
      {{{"b.h", "1"}, {"a.h", "2"}}, "a.h"},
      // The API VB programs use wins: INTERNET_SCHEME_HTTP.
      {{{"winhttp.h", "1"}, {"wininet.h", "3"}}, "wininet.h"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.options[choose(c.options)].header, c.header) << c.options[0].header;
  }
}

// The oracle checks a header that needs a prerequisite in the same prelude
// the generator measured it in: tools/oracle.sh's prelude for "sdk+KEY" is
// the generator's, key by key, and every such header has one key.
// What a shell command writes to its standard output.
std::string OutputOf(const std::string& cmd) {
  std::string out;
  if (FILE* f = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, f) != nullptr) out += buf;
    pclose(f);
  }
  return out;
}

TEST(PrerequisiteTest, TheOracleHasTheGeneratorsPreludes) {
  const std::string script = std::string(QORVANE_SOURCE_DIR) + "/tools/oracle.sh";
  std::set<std::string> seen;
  for (const auto& p : prerequisites()) {
    std::string expected;
    for (const auto& d : preludeDefines(p.defines)) expected += "#define " + d + "\n";
    expected += p.declarations;
    expected += "#include <windows.h>\n#include <winsock2.h>\n#include <ws2tcpip.h>\n";
    for (const auto& h : p.includes) expected += "#include <" + h + ">\n";
    expected += p.language + "\n";
    // The oracle's functions, without running the oracle: the prelude, then
    // the language it is compiled in.
    const std::string cmd = "bash -c 'source <(sed -n \"/^prerequisite_defines() {/,/^# The preludes/p; /^prelude() {/,/^}/p; /^prelude_includes() {/,/^}/p; /^lang_of() {/,/^}/p\" " +
                            quoteShell(script) + "); prelude sdk+" + p.key + "; lang_of sdk+" + p.key + "' 2>&1";
    const std::string got = OutputOf(cmd);
    EXPECT_EQ(got, expected) << p.key;
    for (const auto& h : p.headers) {
      EXPECT_TRUE(seen.insert(h).second) << h << " has two prerequisites";
      EXPECT_EQ(prerequisiteOf(h), &p) << h;
    }
  }
  EXPECT_EQ(prerequisiteOf("windows.h"), nullptr);
  // A prerequisite that sets a version of its own replaces the target's.
  EXPECT_EQ(preludeDefines({"UM_NDIS630"}), (std::vector<std::string>{"OEMRESOURCE", "NTDDI_VERSION 0x0A00000C", "UM_NDIS630"}));
  EXPECT_EQ(preludeDefines({"_WIN32_WINNT 0x0502", "NTDDI_VERSION 0x05020000"}),
            (std::vector<std::string>{"OEMRESOURCE", "_WIN32_WINNT 0x0502", "NTDDI_VERSION 0x05020000"}));
  // A context at an older target ("sdk@WIN7", "sdk+wininet@WIN7") starts
  // with that target's defines, then the prerequisite's.
  const std::string sdk = "#include <windows.h>\n#include <winsock2.h>\n#include <ws2tcpip.h>\n";
  for (const auto& t : olderTargets()) {
    std::string plain, wininet;
    for (const auto& d : preludeDefines(t.defines)) plain += "#define " + d + "\n";
    std::vector<std::string> own = t.defines;
    own.push_back("SECURITY_WIN32");
    for (const auto& d : preludeDefines(own)) wininet += "#define " + d + "\n";
    const std::string cmd = "bash -c 'source <(sed -n \"/^prerequisite_defines() {/,/^# The preludes/p; /^prelude() {/,/^}/p; /^prelude_includes() {/,/^}/p\" " +
                            quoteShell(script) + "); prelude sdk@" + t.tag + "; prelude sdk+wininet@" + t.tag + "' 2>&1";
    const std::string got = OutputOf(cmd);
    EXPECT_EQ(got, plain + sdk + wininet + sdk + "#include <wininet.h>\n") << t.tag;
  }
}

}  // namespace
