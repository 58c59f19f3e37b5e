// Every declaration the copy makes of the committed table, evaluated by a VB
// interpreter we did not write (the VBScript engine, through the script
// control, under cscript) and compared with the value the table's generator
// computed (tests/fixtures/constant_values.txt).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "definition/Definition.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::wstring& path, const std::string& text) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out << text;
  ASSERT_TRUE(out.good());
}

// The identifiers VB reserves (the reserved identifiers of the VBA language
// reference, MS-VBAL, VB6's included), which no declaration may name; VB ignores
// their case. The table names a few of them (TRUE, Unlock, ERROR, SHARED);
// the copy writes those lines as it writes any other.
bool IsVbKeyword(std::string_view name) {
  static constexpr std::array<std::string_view, 146> kReserved = {
      "abs", "addressof", "and", "any", "as", "attribute", "boolean", "byref", "byte", "byval", "call", "case",
      "cbool", "cbyte", "ccur", "cdate", "cdbl", "cdec", "cint", "clng", "clnglng", "clngptr", "close", "const",
      "csng", "cstr", "currency", "cvar", "cverr", "date", "debug", "decimal", "declare", "defbool", "defbyte",
      "defcur", "defdate", "defdbl", "defint", "deflng", "deflnglng", "deflngptr", "defobj", "defsng", "defstr",
      "defvar", "dim", "do", "doevents", "double", "each", "else", "elseif", "empty", "end", "endif", "enum",
      "eqv", "erase", "error", "event", "exit", "false", "fix", "for", "friend", "function", "get", "global",
      "gosub", "goto", "if", "imp", "implements", "in", "input", "inputb", "int", "integer", "is", "lbound",
      "len", "lenb", "let", "like", "lineinput", "lock", "long", "longlong", "longptr", "loop", "lset", "me",
      "mod", "new", "next", "not", "nothing", "null", "on", "open", "option", "optional", "or", "paramarray",
      "preserve", "print", "private", "pset", "ptrsafe", "public", "put", "raiseevent", "redim", "rem",
      "resume", "return", "rset", "scale", "seek", "select", "set", "sgn", "shared", "single", "spc", "static",
      "stop", "string", "sub", "tab", "then", "to", "true", "type", "typeof", "ubound", "unlock", "until",
      "variant", "wend", "while", "with", "withevents", "write", "xor"};
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::find(kReserved.begin(), kReserved.end(), lower) != kReserved.end();
}

// A name VB cannot declare: it starts with "_" or is a reserved word.
bool VbCannotDeclare(std::string_view name) { return name.front() == '_' || IsVbKeyword(name); }

// Runs a command line and waits for it; its exit code, or -1.
int Run(std::wstring commandLine) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                      &si, &pi)) {
    return -1;
  }
  // A hang guard only: the engine takes minutes for the whole table.
  const DWORD waited = WaitForSingleObject(pi.hProcess, 45 * 60 * 1000);
  DWORD code = static_cast<DWORD>(-1);
  if (waited == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
  if (waited != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}


struct Outcome {
  long checked = -1;
  long equal = -1;
  std::vector<std::string> problems;  // "mismatch ..." and "rejected ..." lines
};

// Declarations through the VBScript engine; the script and its inputs go to
// a temporary folder, whose paths the Windows programs read as they are.
Outcome Evaluate(const std::string& declarations, const std::string& values) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring dir = std::wstring(temp) + L"qorvane-vbscript-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  CreateDirectoryW(dir.c_str(), nullptr);
  const std::wstring script = dir + L"check.vbs", decls = dir + L"declarations.txt", vals = dir + L"values.txt",
                     result = dir + L"result.txt";
  WriteAll(script, ReadAll(std::string(QORVANE_SOURCE_DIR) + "/tests/vbscript/check_declarations.vbs"));
  WriteAll(decls, declarations);
  WriteAll(vals, values);
  DeleteFileW(result.c_str());
  const int code = Run(L"cscript.exe //nologo \"" + script + L"\" \"" + decls + L"\" \"" + vals + L"\" \"" + result +
                       L"\"");
  EXPECT_EQ(code, 0) << "cscript failed";
  Outcome o;
  std::istringstream in(ReadAll(std::string(result.begin(), result.end())));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("checked ", 0) == 0) {
      o.checked = std::stol(line.substr(8));
    } else if (line.rfind("equal ", 0) == 0) {
      o.equal = std::stol(line.substr(6));
    } else if (!line.empty()) {
      o.problems.push_back(line);
    }
  }
  for (const std::wstring& f : {script, decls, vals, result}) DeleteFileW(f.c_str());
  RemoveDirectoryW(dir.c_str());
  return o;
}

// The copy's text for every name, one declaration per line.
std::string CopiedDeclarations(const std::u16string& table, const std::vector<std::string>& names) {
  const qorvane::definition::DefinitionIndex index(table);
  std::string out;
  for (const std::string& name : names) {
    const std::u16string line = qorvane::definition::DeclarationText(
        u"Private Const ", index.GetFullAPI(std::u16string(name.begin(), name.end())));
    for (char16_t c : line) out.push_back(static_cast<char>(c));  // the table is ASCII
    out += "\r\n";
  }
  return out;
}

TEST(VbScriptDeclarations, TheEngineRejectsAndMismatchesWhatItShould) {
  // The checker itself: a wrong value, a wrong type, a string one unit off,
  // a declaration the engine does not take and a name with no computed
  // value are all reported; the right ones count as equal.
  const std::string declarations =
      "Private Const GOOD_INT = &H400\r\n"
      "Private Const GOOD_REAL = 0.25\r\n"
      "Private Const GOOD_TEXT = \"a\"\"b\" & vbNullChar & _\r\n\"c\"\r\n"
      "Private Const WRONG_INT = &H401\r\n"
      "Private Const WRONG_TYPE = \"1024\"\r\n"
      "Private Const WRONG_TEXT = \"ab\"\r\n"
      "Private Const BROKEN = 1L\r\n"
      "Private Const UNKNOWN = 1\r\n";
  const std::string values =
      "GOOD_INT\ti\t1024\nGOOD_REAL\tr\t1\t-2\nGOOD_TEXT\ts\t00610022006200000063\n"
      "WRONG_INT\ti\t1024\nWRONG_TYPE\ti\t1024\nWRONG_TEXT\ts\t00610063\nBROKEN\ti\t1\n";
  const Outcome o = Evaluate(declarations, values);
  EXPECT_EQ(o.checked, 8);
  EXPECT_EQ(o.equal, 3);
  std::vector<std::string> heads;
  for (const auto& p : o.problems) heads.push_back(p.substr(0, p.find('\t')));
  std::sort(heads.begin(), heads.end());
  EXPECT_EQ(heads, (std::vector<std::string>{"mismatch UNKNOWN", "mismatch WRONG_INT", "mismatch WRONG_TEXT",
                                             "mismatch WRONG_TYPE", "rejected BROKEN"}));
}

TEST(VbScriptDeclarations, EveryCopiedDeclarationOfTheTableMeansTheComputedValue) {
  const std::string text = ReadAll(std::string(QORVANE_SOURCE_DIR) + "/resources/constants.txt");
  const std::string values = ReadAll(std::string(QORVANE_SOURCE_DIR) + "/tests/fixtures/constant_values.txt");
  ASSERT_FALSE(text.empty());
  std::vector<std::string> names, skipped;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    const std::string name = text.substr(at, text.find('=', at) - at);
    (VbCannotDeclare(name) ? skipped : names).push_back(name);
    at = end + 2;
  }
  const Outcome o = Evaluate(CopiedDeclarations(std::u16string(text.begin(), text.end()), names), values);
  std::string problems;
  for (std::size_t k = 0; k < o.problems.size() && k < 40; ++k) problems += o.problems[k] + "\n";
  EXPECT_TRUE(o.problems.empty()) << o.problems.size() << " problems, the first:\n" << problems;
  EXPECT_EQ(o.checked, static_cast<long>(names.size()));
  EXPECT_EQ(o.equal, static_cast<long>(names.size()));
  std::size_t keywords = 0;
  for (const auto& n : skipped) keywords += n.front() == '_' ? 0 : 1;
  std::string keywordNames;
  for (const auto& n : skipped) {
    if (n.front() != '_') keywordNames += n + " ";
  }
  // What was skipped, for the record.
  std::printf("evaluated %zu declarations; skipped %zu that VB cannot declare (%zu start with \"_\", %zu are "
              "reserved words: %s)\n",
              names.size(), skipped.size(), skipped.size() - keywords, keywords, keywordNames.c_str());
}

}  // namespace
