/*
 * Tests for the lookup front end, run in memory: RunOn turns ASCII arguments into UTF-16, passes
 * them with a table text to Run (with the version fixed at "9.8" and crlf chosen as the system
 * line end), and compares the exit code and the standard output and error texts. kTable holds
 * NAME=VALUE lines ending in CR LF, and a name may be looked up by spelling, by value in several
 * notations, or by prefix. A final suite checks the UTF-8 conversions applied to command-line
 * text.
 */
#include "lookup/Lookup.h"
#include "runtime/Utf8.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qorvane::lookup {
namespace {

// Each byte becomes one UTF-16 unit and each unit one byte, which is why every argument and
// expected text here is ASCII.
std::u16string Wide(std::string_view s) { return std::u16string(s.begin(), s.end()); }
std::string Narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

// Lines in the table's order, with its traps: a name that begins another, a
// name on two lines, names that differ only in case, values in every
// notation.
constexpr std::string_view kTable =
    "_CRTIMP=POLARITY\r\n"
    "A0_REG_STR=\"a0\"\r\n"
    "A0_REG=16\r\n"
    "E_FAIL=2147483656\r\n"
    "E_FAIL=2147500037\r\n"
    "Foo=1\r\n"
    "FOO=2\r\n"
    "GWL_WNDPROC=-4\r\n"
    "HWND_BROADCAST=65535\r\n"
    "MB_ICONWARNING=MB_ICONEXCLAMATION\r\n"
    "NEG_HEX=0xFFFFFFFCL\r\n"
    "SAME=5\r\n"
    "SAME=5\r\n"
    "WM_SETTEXT=12\r\n"
    "WM_USER=1024\r\n"
    "WM_USER_PLUS=1024U\r\n";

struct Result {
  int exitCode;
  std::string out;
  std::string err;
};

Result RunOn(std::string_view table, std::vector<std::string> args, bool crlf = false) {
  std::vector<std::u16string> wide;
  for (const std::string& arg : args) wide.push_back(Wide(arg));
  // crlf stands for the system's line end; the command-line option --crlf is separate from it.
  const Outcome outcome = Run(wide, table, {.version = u"9.8", .crlf = crlf});
  return {outcome.exitCode, Narrow(outcome.out), Narrow(outcome.err)};
}

Result RunOn(std::vector<std::string> args) { return RunOn(kTable, std::move(args)); }

TEST(Lookup, NamesPrintTheirDeclarationAsTheDefinitionBoxShowsIt) {
  // Numeric values print as &H hex: 1024 as &H400, and -4 as the 32-bit &HFFFFFFFC. E_FAIL prints
  // the value of its first line in decimal, and non-numeric values such as POLARITY print as
  // written.
  const Result r = RunOn({"WM_USER", "A0_REG", "_CRTIMP", "E_FAIL", "MB_ICONWARNING", "GWL_WNDPROC"});
  EXPECT_EQ(r.exitCode, kFound);
  EXPECT_EQ(r.out,
            "WM_USER = &H400\n"
            "A0_REG = &H10\n"
            "_CRTIMP = POLARITY\n"
            "E_FAIL = 2147483656\n"
            "MB_ICONWARNING = MB_ICONEXCLAMATION\n"
            "GWL_WNDPROC = &HFFFFFFFC\n");
  EXPECT_EQ(r.err, "");
}

TEST(Lookup, ACaseOfANameFindsTheFirstNameSpelledSoOnlyWithoutAnExactOne) {
  // An exact spelling wins even over an earlier name: "FOO" gives FOO = 2, not Foo. Only "foo",
  // with no exact match, falls back to the first name spelled so with case ignored. "a0_reg" gives
  // A0_REG, so the whole name must match, not its beginning.
  EXPECT_EQ(RunOn({"FOO", "Foo", "foo", "wm_user", "a0_reg"}).out,
            "FOO = &H2\nFoo = &H1\nFoo = &H1\nWM_USER = &H400\nA0_REG = &H10\n");
}

TEST(Lookup, ANameNotFoundIsNamedOnStandardErrorAndTheOthersStillPrint) {
  // "WM_USE", the beginning of a name, finds nothing, and a trailing '=' is not stripped. One miss
  // among hits still gives kNothingFound.
  const Result r = RunOn({"WM_USER", "WM_USE", "A0_REG_STR="});
  EXPECT_EQ(r.exitCode, kNothingFound);
  EXPECT_EQ(r.out, "WM_USER = &H400\n");
  EXPECT_EQ(r.err,
            "qorvane-lookup: WM_USE: no such constant\n"
            "qorvane-lookup: A0_REG_STR=: no such constant\n");
}

TEST(Lookup, ManyNamesGiveWhatTheFirstFewGive) {
  // Past a few names the lookups go through an index instead of scans.
  std::vector<std::string> args(12, "E_FAIL");
  args.push_back("A0_REG");
  args.push_back("foo");
  const Result r = RunOn(args);
  std::string expected;
  for (int i = 0; i < 12; ++i) expected += "E_FAIL = 2147483656\n";
  EXPECT_EQ(r.out, expected + "A0_REG = &H10\nFoo = &H1\n");
}

TEST(Lookup, ManyQueriesInAnyOrderGiveWhatEachGivesAlone) {
  // Past a few numbers the values go through an index instead of scans, and
  // the lines of a later query may come before an earlier one's.
  const std::vector<std::vector<std::string>> queries = {
      {"--prefix", "wm_"}, {"-4"}, {"--prefix", "a0"}, {"foo"}, {"1024"}, {"5"}, {"&HFFFF"},
      {"wm_user"},         {"1"},  {"--prefix", "E"},  {"2"},   {"-4"},   {"FOO"}};
  // Each option is checked once. Every query is run alone with the option, and the outputs are
  // joined in query order; the run with all queries together must print exactly that text.
  for (const char* scope : {"--const", "--public", "--crlf"}) {
    std::vector<std::string> all = {scope};
    std::string expected;
    for (const std::vector<std::string>& query : queries) {
      all.insert(all.end(), query.begin(), query.end());
      std::vector<std::string> alone = query;
      alone.insert(alone.begin(), scope);
      const Result r = RunOn(alone);
      EXPECT_EQ(r.exitCode, kFound) << query.back();
      expected += r.out;
    }
    EXPECT_EQ(RunOn(all).out, expected) << scope;
  }
}

TEST(Lookup, ANumberInAnyNotationPrintsEveryConstantOfThatValue) {
  struct Case {
    const char* number;
    const char* out;
  } const cases[] = {
      {"1024", "WM_USER = &H400\nWM_USER_PLUS = 1024U\n"},
      {"&H400", "WM_USER = &H400\nWM_USER_PLUS = 1024U\n"},
      {" 0x400ul ", "WM_USER = &H400\nWM_USER_PLUS = 1024U\n"},
      {"&HFFFF", "HWND_BROADCAST = &HFFFF&\n"},
      // The same 32 bits, signed or unsigned.
      {"-4", "GWL_WNDPROC = &HFFFFFFFC\nNEG_HEX = 0xFFFFFFFCL\n"},
      {"4294967292", "GWL_WNDPROC = &HFFFFFFFC\nNEG_HEX = 0xFFFFFFFCL\n"},
      {"&HFFFFFFFC&", "GWL_WNDPROC = &HFFFFFFFC\nNEG_HEX = 0xFFFFFFFCL\n"},
      // Each line of a name by its own value.
      {"2147500037", "E_FAIL = 2147500037\n"},
      // A name on two lines of one value is declared once.
      {"5", "SAME = &H5\n"},
  };
  for (const Case& c : cases) {
    const Result r = RunOn({c.number});
    EXPECT_EQ(r.exitCode, kFound) << c.number;
    EXPECT_EQ(r.out, c.out) << c.number;
  }
  // "80070005" has no &H or 0x, so it is read as decimal, and no constant has that value.
  const Result none = RunOn({"80070005"});
  EXPECT_EQ(none.exitCode, kNothingFound);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "qorvane-lookup: 80070005: no constant has this value\n");
}

TEST(Lookup, EveryConstantOfAValueIsPrintedBeyondWhatTheWindowLists) {
  std::string table;
  // 1200 constants of one value, all of which are printed in table order.
  for (int i = 0; i < 1200; ++i) table += "C" + std::to_string(i) + "=7\r\n";
  const Result r = RunOn(table, {"7"});
  EXPECT_EQ(r.exitCode, kFound);
  std::string expected;
  for (int i = 0; i < 1200; ++i) expected += "C" + std::to_string(i) + " = &H7\n";
  EXPECT_EQ(r.out, expected);
}

TEST(Lookup, APrefixListsEachNameOnceInListOrderCaseIgnored) {
  // A0_REG_STR comes before A0_REG by list order, E_FAIL is printed once despite its two lines,
  // and Foo and FOO both appear because they are different names.
  EXPECT_EQ(RunOn({"--prefix", "a0_reg"}).out, "A0_REG_STR\nA0_REG\n");
  EXPECT_EQ(RunOn({"--prefix=e_"}).out, "E_FAIL\n");
  EXPECT_EQ(RunOn({"--prefix", "fo"}).out, "Foo\nFOO\n");
  // With whole declarations, each name's declaration is its first line's.
  EXPECT_EQ(RunOn({"--const", "--prefix", "E_"}).out, "Private Const E_FAIL = 2147483656\n");
  const Result none = RunOn({"--prefix", "WM_USERS"});
  EXPECT_EQ(none.exitCode, kNothingFound);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "qorvane-lookup: no name begins with \"WM_USERS\"\n");
}

TEST(Lookup, WholeDeclarationsAndLineEnds) {
  // --const puts "Private Const" before each line, and --public "Public Const".
  EXPECT_EQ(RunOn({"--const", "WM_USER", "HWND_BROADCAST", "MB_ICONWARNING"}).out,
            "Private Const WM_USER = &H400\n"
            "Private Const HWND_BROADCAST = &HFFFF&\n"
            "Private Const MB_ICONWARNING = MB_ICONEXCLAMATION\n");
  // Options placed after a name still apply to it, and --crlf ends each line with CR LF.
  EXPECT_EQ(RunOn({"MB_ICONWARNING", "--public", "65535", "--crlf"}).out,
            "Public Const MB_ICONWARNING = MB_ICONEXCLAMATION\r\n"
            "Public Const HWND_BROADCAST = &HFFFF&\r\n");
  // Where CR LF is the system's line end, it is so without the option.
  EXPECT_EQ(RunOn(kTable, {"--prefix", "wm_", "--const"}, true).out,
            "Private Const WM_SETTEXT = &HC\r\n"
            "Private Const WM_USER = &H400\r\n"
            "Private Const WM_USER_PLUS = 1024U\r\n");
}

TEST(Lookup, BadUsageSaysWhatIsWrongAndPrintsNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } const cases[] = {
      {{}, "nothing to look up: give a NAME, a NUMBER or --prefix TEXT"},
      {{"--const"}, "nothing to look up: give a NAME, a NUMBER or --prefix TEXT"},
      {{"WM_USER", "--prefix"}, "--prefix needs a TEXT"},
      {{"WM_USER", "--const", "--public"}, "--const and --public exclude each other"},
      {{"--hex", "WM_USER"}, "unknown option --hex"},
      {{"-", "WM_USER"}, "unknown option -"},
      {{"-x4"}, "unknown option -x4"},
  };
  for (const Case& c : cases) {
    const Result r = RunOn(c.args);
    EXPECT_EQ(r.exitCode, kBadUsage) << c.message;
    EXPECT_EQ(r.out, "") << c.message;
    EXPECT_EQ(r.err, std::string("qorvane-lookup: ") + c.message +
                         "\nTry \"qorvane-lookup --help\".\n");
  }
}

TEST(Lookup, SignedNumbersAreNoOptionsAndTwoDashesEndTheOptions) {
  EXPECT_EQ(RunOn({"-4"}).out, "GWL_WNDPROC = &HFFFFFFFC\nNEG_HEX = 0xFFFFFFFCL\n");
  // After "--", "--const" is looked up as a name and reported as not found.
  const Result r = RunOn({"--", "--const", "WM_USER"});
  EXPECT_EQ(r.exitCode, kNothingFound);
  EXPECT_EQ(r.out, "WM_USER = &H400\n");
  EXPECT_EQ(r.err, "qorvane-lookup: --const: no such constant\n");
}

TEST(Lookup, HelpAndVersionPrintAndLookNothingUp) {
  // --help prints only the help text and exits with kFound; it wins over the name before it and
  // over the unknown option after it.
  const Result help = RunOn({"WM_USER", "--help", "--bogus"});
  EXPECT_EQ(help.exitCode, kFound);
  EXPECT_EQ(help.out, Narrow(HelpText()));
  EXPECT_EQ(help.err, "");
  const std::size_t firstEnd = help.out.find('\n');
  // With crlf the first help line ends in CR LF, one byte longer, so firstEnd + 2 characters cover
  // that line and its line end.
  EXPECT_EQ(RunOn(kTable, {"--help"}, true).out.substr(0, firstEnd + 2),
            help.out.substr(0, firstEnd) + "\r\n");
  const Result version = RunOn({"--version"});
  EXPECT_EQ(version.exitCode, kFound);
  EXPECT_EQ(version.out, "qorvane-lookup 9.8\n");
}

TEST(Lookup, ATableThatCannotBeReadFailsWithoutAPartialAnswer) {
  // The second line has no '=', so the whole table is rejected with kFailed and nothing is
  // printed, not even A, which precedes the bad line.
  const Result r = RunOn("A=1\r\nno equals sign\r\nB=2\r\n", {"A", "--prefix", "B"});
  EXPECT_EQ(r.exitCode, kFailed);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "qorvane-lookup: the table cannot be read (error 5)\n");
}

// The command line's text on Linux: what is not valid UTF-8 still reaches the
// error message byte for byte, as characters of the same values.
TEST(Utf8, ArgumentsReadAndWrittenBack) {
  // Valid UTF-8 decodes to UTF-16, U+1F600 as a surrogate pair. Each byte of an invalid sequence
  // becomes one character with that byte's value.
  struct Case {
    std::string bytes;
    std::u16string text;
  } const cases[] = {
      {"WM_USER", u"WM_USER"},
      {"\xE5\xB8\xB8\xE9\x87\x8F", u"常量"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xC3\xA9", u"é"},
      // Overlong, a surrogate, beyond U+10FFFF, cut short, a stray trail byte.
      {"\xC0\xAF", u"\u00C0\u00AF"},
      {"\xED\xA0\x80", u"\u00ED\u00A0\u0080"},
      {"\xF4\x90\x80\x80", u"\u00F4\u0090\u0080\u0080"},
      {"A\xE5\xB8", u"A\u00E5\u00B8"},
      {"\x80Z", u"\u0080Z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runtime::FromUtf8(c.bytes), c.text) << c.bytes;
  }
  // Only the four valid cases are written back to UTF-8 and compared.
  for (const Case& c : std::span(cases).first(4)) {
    EXPECT_EQ(runtime::Utf8(c.text), c.bytes) << c.bytes;
  }
}

}  // namespace
}  // namespace qorvane::lookup
