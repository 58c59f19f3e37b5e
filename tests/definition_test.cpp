/*
 * Tests the conversion of "NAME=value" lines of a CR LF separated constant table into "NAME =
 * value" declarations, and the two ways of finding a name's line: the linear ScanDefinitionLine
 * and the prebuilt DefinitionIndex. The lookup tests compare the two by data pointer, so both must
 * return views into the caller's text rather than copies. The DeclarationText tests split long
 * declarations over continued lines. A small evaluator of VB string values then checks that the
 * split text still means the same string.
 */
#include "definition/Definition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qorvane::definition {
namespace {

// Each UTF-16 unit is converted to one char, so only ASCII text comes back unchanged; all test
// data here is ASCII.
std::string Ascii(std::u16string_view s) { return std::string(s.begin(), s.end()); }
// Each char becomes one UTF-16 unit, the reverse of Ascii for ASCII input.
std::u16string Wide(std::string_view s) { return std::u16string(s.begin(), s.end()); }

// One input table line and the exact text RenderLine must give for it.
struct RenderCase {
  const char* line;
  const char* result;
};

// The rows pin the ranges. Whole numbers from -32768 to 32767 become plain &H literals, and 32768
// to 2147483646 or -32769 to -2147483647 get a trailing "&". A number outside
// -2147483647..2147483646 keeps its decimal text. A negative value is written as 32-bit two's
// complement, for example -4 gives &HFFFFFFFC. A value with "," keeps only the part before the
// first comma, so "5,02" gives &H5.
TEST(RenderLine, RewritesWholeNumbersAsHexLiterals) {
  const RenderCase cases[] = {
      // The table's own lines.
      {"WM_USER=1024", "WM_USER = &H400"},
      {"WM_SETTEXT=12", "WM_SETTEXT = &HC"},
      {"HWND_BROADCAST=65535", "HWND_BROADCAST = &HFFFF&"},
      {"WS_OVERLAPPEDWINDOW=13565952", "WS_OVERLAPPEDWINDOW = &HCF0000&"},
      {"GWL_WNDPROC=-4", "GWL_WNDPROC = &HFFFFFFFC"},
      {"AMF_AUTOMATICGAIN=-1.0", "AMF_AUTOMATICGAIN = -1.0"},
      {"S_OK=0", "S_OK = 0"},
      {"INFINITE=4294967295", "INFINITE = 4294967295"},
      {"ERROR_SUCCESS=0L", "ERROR_SUCCESS = 0L"},
      {"ISO_EXP_DATA_NUSE=01", "ISO_EXP_DATA_NUSE = &H1"},
      {"ADO_VERSION=6.1", "ADO_VERSION = 6.1"},
      {"M_PI=3.141592653589793", "M_PI = 3.141592653589793"},
      {"DBL_EPSILON=2.220446049250313E-16", "DBL_EPSILON = 2.220446049250313E-16"},
      {"VER_DDK_PRODUCTVERSION=5,02", "VER_DDK_PRODUCTVERSION = &H5"},
      {"GLU_TESS_MAX_COORD=1.0e150", "GLU_TESS_MAX_COORD = 1.0e150"},
      {"MB_ICONWARNING=MB_ICONEXCLAMATION", "MB_ICONWARNING = MB_ICONEXCLAMATION"},
      {"BASE10_FORMAT_STR=\"%ld=%s %ld\"", "BASE10_FORMAT_STR = \"%ld=%s %ld\""},
      {"CStdAsyncStubBuffer_METHODS=0,0,0,0,0,0,0,0,0,0",
       "CStdAsyncStubBuffer_METHODS = 0,0,0,0,0,0,0,0,0,0"},
      {"X=0X0001", "X = 0X0001"},
      {"X=32768U", "X = 32768U"},
      {"X=8 + 1", "X = 8 + 1"},
      {"X=(-37)", "X = (-37)"},
      {"X=L\"a\"", "X = L\"a\""},
      // The suffix and range boundaries.
      {"X=32767", "X = &H7FFF"},
      {"X=32768", "X = &H8000&"},
      {"X=-32768", "X = &HFFFF8000"},
      {"X=-32769", "X = &HFFFF7FFF&"},
      {"X=2147483646", "X = &H7FFFFFFE&"},
      {"X=2147483647", "X = 2147483647"},
      {"X=-2147483647", "X = &H80000001&"},
      {"X=-2147483648", "X = -2147483648"},
      {"X=9223372036854775807", "X = 9223372036854775807"},
      {"X=-9223372036854775808", "X = -9223372036854775808"},
      // Only whole numbers become hexadecimal: a real, with a point or an
      // exponent, keeps its fraction as written.
      {"X=32767.4", "X = 32767.4"},
      {"X=2.5", "X = 2.5"},
      {"X=0.5", "X = 0.5"},
      {"X=1.0", "X = 1.0"},
      {"X=2147483646.9", "X = 2147483646.9"},
      // Zeros stay as written.
      {"X=-0", "X = -0"},
      {"X=0.0", "X = 0.0"},
      {"X=0,5", "X = 0,5"},
      // Group separators: the value before the first "," counts.
      {"X=1,024", "X = &H1"},
      {"X=1,,2", "X = 1,,2"},
      {"X=,1", "X = ,1"},
      {"X=1,", "X = 1,"},
      {"X=1.5,2", "X = 1.5,2"},
      // Exponents.
      {"X=1e3", "X = 1e3"},
      {"X=1E+3", "X = 1E+3"},
      {"X=1.e2", "X = 1.e2"},
      {"X=1e10", "X = 1e10"},
      {"X=1e400", "X = 1e400"},
      {"X=-1e400", "X = -1e400"},
      {"X=1e-400", "X = 1e-400"},
      {"X=1e", "X = 1e"},
      {"X=1e+", "X = 1e+"},
      {"X=e5", "X = e5"},
      // Signs and points on their own.
      {"X=+5", "X = &H5"},
      {"X=1.", "X = 1."},
      {"X=.75", "X = .75"},
      {"X=.", "X = ."},
      {"X=-", "X = -"},
      {"X=+", "X = +"},
      {"X=+-1", "X = +-1"},
      {"X=1.2.3", "X = 1.2.3"},
      // Blanks around the number are trimmed, and the rewrite replaces them.
      {"X= 1024 ", "X = &H400"},
      {"X=  -4", "X = &HFFFFFFFC"},
      {"X=1 024", "X = 1 024"},
      {"X=\t1", "X = \t1"},
      {"X= ", "X =  "},
      {"X=", "X = "},
      // Only the first "=" splits.
      {"X==5", "X = =5"},
      {"X=5=5", "X = 5=5"},
  };
  // Streaming the input line names the failing row among the many cases.
  for (const RenderCase& c : cases) {
    EXPECT_EQ(Ascii(RenderLine(Wide(c.line))), c.result) << c.line;
  }
}

// The rows show that blanks around the number are trimmed but a tab is not, so "0\t" fails. A
// comma list of whole numbers like "0,0,...,0" passes while an empty part ("0,,0", "0,", ",0")
// fails. An exponent may be out of range ("1e400") but must have digits, and suffixes and hex
// prefixes ("0L", "0X0") are rejected.
TEST(IsNumericText, AcceptsOnlyAWholeNumber) {
  struct Case {
    const char* value;
    bool numeric;
  };
  // Rows where rendering alone cannot tell: zero values and out-of-range values.
  const Case cases[] = {
      {"0", true},          {"0,0,0,0,0,0,0,0,0,0", true},
      {"00", true},         {" 0 ", true},
      {"-0.0e-0", true},    {"1e400", true},
      {".0", true},         {"0.", true},
      {"4294967295", true}, {"0L", false},
      {"0X0", false},       {"", false},
      {" ", false},         {"0 0", false},
      {"0,", false},        {",0", false},
      {"0,,0", false},      {"0.0,0", false},
      {"0e", false},        {"0e+", false},
      {".", false},         {"-.", false},
      {"-", false},         {"0\t", false},
  };
  // The value is quoted so that leading or trailing blanks show in a failure.
  for (const Case& c : cases) {
    EXPECT_EQ(IsNumericText(Wide(c.value)), c.numeric) << '"' << c.value << '"';
  }
}

// Besides reading the text before the first comma, the rows require correct rounding, overflow to
// a signed infinity and underflow to a signed zero.
TEST(LeadingValue, ReadsTheNumberBeforeTheFirstCommaCorrectlyRounded) {
  EXPECT_EQ(LeadingValue(u"2.2204460492503131e-016"), 2.2204460492503131e-16);
  EXPECT_EQ(LeadingValue(u"0.1"), 0.1);
  EXPECT_EQ(LeadingValue(u"+0.3"), 0.3);
  EXPECT_EQ(LeadingValue(u" -1.0 "), -1.0);
  EXPECT_EQ(LeadingValue(u"5,02"), 5.0);
  EXPECT_EQ(LeadingValue(u"12,345,678"), 12.0);
  EXPECT_EQ(LeadingValue(u"1."), 1.0);
  EXPECT_EQ(LeadingValue(u".5"), 0.5);
  // 9007199254740993 is 2^53 + 1, exactly halfway between the doubles 2^53 and 2^53 + 2, so it
  // rounds to the even one, 2^53.
  EXPECT_EQ(LeadingValue(u"9007199254740993"), 9007199254740992.0);  // ties to even
  EXPECT_EQ(LeadingValue(u"1.0e150"), 1.0e150);
  EXPECT_EQ(LeadingValue(u"1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(LeadingValue(u"-0.001e-400"), 0.0);
  // EXPECT_EQ treats -0.0 and 0.0 as equal, so only signbit shows that the sign of an underflowed
  // negative value survives.
  EXPECT_TRUE(std::signbit(LeadingValue(u"-0.001e-400")));
  // An exponent with more digits than any integer type holds must still saturate to -infinity and
  // must not wrap into a small exponent.
  EXPECT_EQ(LeadingValue(u"-1000e99999999999999999999"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(LeadingValue(u"0.0001e-320"), 0.0);
}

// HexText rounds half to even, then writes the low 32 bits in two's complement as uppercase hex
// without leading zeros. For example -1.5 rounds to -2, which gives FFFFFFFE, and -3.5 rounds to
// -4, which gives FFFFFFFC. 2.5000000000000004 lies just above the half, so it becomes 3.
TEST(HexText, RoundsHalvesToEvenAndWritesThirtyTwoBits) {
  EXPECT_EQ(Ascii(HexText(0)), "0");
  EXPECT_EQ(Ascii(HexText(-0.0)), "0");
  EXPECT_EQ(Ascii(HexText(1024)), "400");
  EXPECT_EQ(Ascii(HexText(-4)), "FFFFFFFC");
  EXPECT_EQ(Ascii(HexText(-2147483648.0)), "80000000");
  EXPECT_EQ(Ascii(HexText(2147483647.0)), "7FFFFFFF");
  EXPECT_EQ(Ascii(HexText(1.5)), "2");
  EXPECT_EQ(Ascii(HexText(2.5)), "2");
  EXPECT_EQ(Ascii(HexText(2.5000000000000004)), "3");
  EXPECT_EQ(Ascii(HexText(2.4999999999999996)), "2");
  EXPECT_EQ(Ascii(HexText(-1.5)), "FFFFFFFE");
  EXPECT_EQ(Ascii(HexText(-3.5)), "FFFFFFFC");
}

// A small table with the traps of the lookup: names that start other names,
// a repeated name, names inside values and lines that are not CR LF ended.
constexpr std::u16string_view kFixture =
    u"_CRTIMP=POLARITY\r\n"
    u"A0_REG_STR=\"a0\"\r\n"
    u"A0_REG=16\r\n"
    u"ACL_REVISION_DS=4\r\n"
    u"ACL_REVISION=2\r\n"
    u"BASE10_FORMAT_STR=\"%ld=%s %ld\"\r\n"
    u"E_FAIL=2147483656\r\n"
    u"E_FAIL=2147500037\r\n"
    u"HIDDEN_ALIAS=WM_USER=7\r\n"
    u"LF_ONLY=1\nWM_APP=3\r\n"
    u"CR_ONLY=1\r\rWM_APP=4\r\n"
    u"XWM_APP=5\r\n"
    u"MB_ICONEXCLAMATION=48\r\n"
    u"MB_ICONWARNING=MB_ICONEXCLAMATION\r\n"
    u"S_OK=0\r\n"
    u"NO_EQUALS_SIGN\r\n"
    u"WM_USER=1024\r\n"
    u"WM_APP=32768\r\n"
    u"wm_user=99\r\n"
    u"LAST=-4";

// A name, the raw table line expected for it (empty when none matches) and the GetFullAPI text
// expected for it.
struct LookupCase {
  const char16_t* name;
  const char* line;
  const char* result;
};

// A name matches only at the start of a line and only when "=" follows it. So "ACL" and "REVISION"
// find nothing, and WM_APP inside the LF_ONLY, CR_ONLY or XWM_APP lines is skipped. The match is
// case sensitive, and the first of the repeated E_FAIL lines wins. Lines end only at CR LF, so
// LF_ONLY's line keeps its bare LF and the following text. A name may itself contain "=" or CR LF:
// the match runs through the raw text, but the returned line still stops at the first CR LF.
const LookupCase kLookups[] = {
    {u"_CRTIMP", "_CRTIMP=POLARITY", "_CRTIMP = POLARITY"},
    {u"A0_REG", "A0_REG=16", "A0_REG = &H10"},
    {u"ACL_REVISION", "ACL_REVISION=2", "ACL_REVISION = &H2"},
    {u"E_FAIL", "E_FAIL=2147483656", "E_FAIL = 2147483656"},
    {u"BASE10_FORMAT_STR", "BASE10_FORMAT_STR=\"%ld=%s %ld\"",
     "BASE10_FORMAT_STR = \"%ld=%s %ld\""},
    {u"WM_USER", "WM_USER=1024", "WM_USER = &H400"},
    {u"wm_user", "wm_user=99", "wm_user = &H63"},
    {u"WM_APP", "WM_APP=32768", "WM_APP = &H8000&"},
    {u"MB_ICONWARNING", "MB_ICONWARNING=MB_ICONEXCLAMATION", "MB_ICONWARNING = MB_ICONEXCLAMATION"},
    {u"LF_ONLY", "LF_ONLY=1\nWM_APP=3", "LF_ONLY = 1\nWM_APP=3"},
    {u"LAST", "LAST=-4", "LAST = &HFFFFFFFC"},
    {u"REVISION", "", ""},
    {u"ACL", "", ""},
    {u"S_O", "", ""},
    {u"NO_EQUALS_SIGN", "", ""},
    {u"Wm_User", "", ""},
    {u"MISSING", "", ""},
    {u"", "", ""},
    // Names no list holds: the index must still agree with the scan.
    {u"HIDDEN_ALIAS=WM_USER", "HIDDEN_ALIAS=WM_USER=7", "HIDDEN_ALIAS = WM_USER=7"},
    {u"NO_EQUALS_SIGN\r\nWM_USER", "NO_EQUALS_SIGN", "NO_EQUALS_SIGN"},
    {u"S_OK=0\r\nNO_EQUALS_SIGN\r\nWM_USER", "S_OK=0", "S_OK = 0"},
};

// Every row is checked, not-found rows included, where the expected line is empty.
TEST(ScanDefinitionLine, FindsTheFirstLineOfTheName) {
  for (const LookupCase& c : kLookups) {
    EXPECT_EQ(Ascii(ScanDefinitionLine(kFixture, c.name)), c.line) << Ascii(c.name);
  }
}

TEST(DefinitionIndex, FindsWhatTheScanFinds) {
  const DefinitionIndex index(kFixture);
  for (const LookupCase& c : kLookups) {
    const std::u16string_view line = index.DefinitionLine(c.name);
    EXPECT_EQ(Ascii(line), c.line) << Ascii(c.name);
    // Equal data pointers show that the index returns a view of the same table line the scan
    // finds, and not an equal copy.
    EXPECT_EQ(line.data(), ScanDefinitionLine(kFixture, c.name).data()) << Ascii(c.name);
    EXPECT_EQ(Ascii(index.GetFullAPI(c.name)), c.result) << Ascii(c.name);
  }
}

// Text with only empty lines has no line that begins with "=", so even the empty name finds
// nothing. "=1" is a line whose name is empty, so the empty name finds it and renders it as " =
// &H1".
TEST(DefinitionIndex, EmptyAndUnsetTextsHaveNoDefinitions) {
  EXPECT_EQ(DefinitionIndex().GetFullAPI(u"WM_USER"), u"");
  EXPECT_EQ(DefinitionIndex(u"").GetFullAPI(u"WM_USER"), u"");
  EXPECT_EQ(DefinitionIndex(u"\r\n\r\n").GetFullAPI(u""), u"");
  EXPECT_EQ(Ascii(DefinitionIndex(u"=1\r\n").GetFullAPI(u"")), " = &H1");
}

// The string a VB value of literals and vb constants joined with "&" means,
// with its line continuations; "?" for anything else.
std::string VbStringValue(std::string_view v) {
  std::string out;
  std::size_t i = 0;
  // Blanks, "&", "_" and line breaks all pass as separators, so a " & _" continuation at a line
  // end does not change the value.
  auto skip = [&] {
    while (i < v.size() && (v[i] == ' ' || v[i] == '&' || v[i] == '_' || v[i] == '\r' || v[i] == '\n')) ++i;
  };
  for (skip(); i < v.size(); skip()) {
    if (v[i] == '"') {
      for (++i; i < v.size(); ++i) {
        // A quote ends the literal only when another quote does not follow it; a doubled quote
        // stands for one quote character.
        if (v[i] == '"' && (i + 1 >= v.size() || v[i + 1] != '"')) break;
        // Skips the first quote of a doubled pair, so the second one is added as a literal quote.
        if (v[i] == '"') ++i;
        out += v[i];
      }
      // Steps past the closing quote.
      ++i;
    } else if (v.substr(i, 10) == "vbNullChar") {
      // vbNullChar adds one NUL character to the value.
      out += '\0';
      i += 10;
    } else {
      // Any other token makes the value unknown; the caller asserts that the value is not "?"
      // before it compares.
      return "?";
    }
  }
  return out;
}

TEST(DeclarationText, SplitsOnlyALineTooLongForVbKeepingItsValue) {
  EXPECT_EQ(Ascii(DeclarationText(u"Private Const ", u"WM_USER = &H400")), "Private Const WM_USER = &H400");
  // A line of exactly VB's limit stays whole.
  const std::string fits = "X = \"" + std::string(kMaxLineLength - 20, 'a') + "\"";
  EXPECT_EQ(Ascii(DeclarationText(u"Public Const ", Wide(fits))), "Public Const " + fits.substr(0, kMaxLineLength - 13));

  // Long strings: one literal with doubled quotes at every place a cut
  // could fall, and literals joined with vb constants.
  std::string quotes;
  while (quotes.size() < 3000) quotes += "ab\"\"c";
  const std::string cases[] = {
      "\"" + quotes + "\"",
      "\"" + std::string(1500, 'x') + "\" & vbNullChar & \"" + std::string(1500, 'y') + "\" & vbNullChar",
      "vbNullChar & \"" + std::string(5000, 'z') + "\"",
  };
  for (const std::string& value : cases) {
    const std::string copied = Ascii(DeclarationText(u"Private Const ", Wide("LONG_NAME = " + value)));
    // rfind at position 0 returning 0 means the text begins with the prefix.
    ASSERT_EQ(copied.rfind("Private Const LONG_NAME = ", 0), 0u);
    std::size_t lines = 0;
    // "<=" also counts a final line after the last CR LF. Setting at to end + 2 moves past the
    // size and ends the loop.
    for (std::size_t at = 0; at <= copied.size(); ++lines) {
      const std::size_t end = std::min(copied.find("\r\n", at), copied.size());
      const std::string_view line(copied.data() + at, end - at);
      EXPECT_LE(line.size(), kMaxLineLength);
      // Every line but the last continues the statement after a "&".
      if (end < copied.size()) {
        // Each line except the last must end with " & _" so the statement continues.
        EXPECT_TRUE(line.size() >= 4 && line.substr(line.size() - 4) == " & _") << line;
      }
      at = end + 2;
    }
    EXPECT_GT(lines, 1u);
    EXPECT_LE(lines - 1, 24u);  // VB's limit of continuations in one statement
    const std::string value0 = VbStringValue(value);
    ASSERT_NE(value0, "?");
    // The split text must still mean the original string, so no cut may break a literal or a
    // doubled quote.
    EXPECT_EQ(VbStringValue(std::string_view(copied).substr(std::string("Private Const LONG_NAME = ").size())), value0);
  }
}

// Every name of the table the program carries, looked up through the index,
// against the first line of that name found by splitting the text into lines.
// The scan costs a pass over the text per name, too slow for every name of a
// full table, so it checks a spread of the names and of the repeated names.
TEST(DefinitionIndex, AgreesWithTheScanOnTheCommittedTable) {
  // The table is read in binary mode, so its CR LF line ends reach the splitter unchanged.
  std::ifstream file(QORVANE_SOURCE_DIR "/resources/constants.txt", std::ios::binary);
  ASSERT_TRUE(file) << "cannot open the constant table";
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::u16string text(bytes.size(), u'\0');
  // Each byte is widened as unsigned char to one code unit, so bytes above 0x7F become
  // U+0080..U+00FF instead of being sign-extended.
  for (std::size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<unsigned char>(bytes[i]);
  const std::u16string_view all(text);

  std::vector<std::u16string_view> names;  // one per line, in table order
  std::unordered_map<std::u16string_view, std::u16string_view> firstLine;
  std::vector<std::u16string_view> repeated;  // second lines of a name
  for (std::size_t pos = 0; pos < all.size();) {
    std::size_t end = all.find(u"\r\n", pos);
    if (end == std::u16string_view::npos) end = all.size();
    const std::u16string_view line = all.substr(pos, end - pos);
    pos = end + 2;
    ASSERT_NE(line.find(u'='), std::u16string_view::npos) << Ascii(line);
    const std::u16string_view name = line.substr(0, line.find(u'='));
    names.push_back(name);
    // try_emplace inserts only a name's first line; a later line with the same name fails to
    // insert and goes to repeated.
    if (!firstLine.try_emplace(name, line).second) repeated.push_back(name);
  }
  ASSERT_GE(names.size(), 15u);

  const DefinitionIndex index(all);
  for (const std::u16string_view name : names) {
    const std::u16string_view found = index.DefinitionLine(name);
    // The index must point at the very first line of each name, which the pointer and size
    // comparisons check.
    ASSERT_EQ(found.data(), firstLine[name].data()) << Ascii(name);
    ASSERT_EQ(found.size(), firstLine[name].size()) << Ascii(name);
  }

  std::vector<std::u16string_view> sample{names.back()};
  // The step is names.size() / 200 + 1, so about 200 names are spread over the table. With 20000
  // names, for example, the step is 101, which picks 199 names. The last name is added separately
  // because the stride may miss it.
  for (std::size_t i = 0; i < names.size(); i += names.size() / 200 + 1) sample.push_back(names[i]);
  for (std::size_t i = 0; i < repeated.size(); i += repeated.size() / 100 + 1) {
    sample.push_back(repeated[i]);
  }
  for (const std::u16string_view name : sample) {
    const std::u16string_view line = ScanDefinitionLine(all, name);
    ASSERT_EQ(line.data(), firstLine[name].data()) << Ascii(name);
    ASSERT_EQ(line.size(), firstLine[name].size()) << Ascii(name);
  }
  // The names are either missing or differ from table names only in case or by a suffix. The index
  // and the scan must agree on these too, and they are compared by data pointer.
  for (const std::u16string_view name : {u"NOT_A_CONSTANT", u"wm_user", u"WM_USER_"}) {
    EXPECT_EQ(index.DefinitionLine(name).data(), ScanDefinitionLine(all, name).data());
  }
}

}  // namespace
}  // namespace qorvane::definition
