#pragma once

#include <span>
#include <string>
#include <string_view>

// qorvane-lookup: the window's lookups from the command line, over the same
// table and with the same rules. Standard C++; the program's main only turns
// its arguments into text and writes what this gives back.
namespace qorvane::lookup {

inline constexpr int kFound = 0;
inline constexpr int kNothingFound = 1;
inline constexpr int kBadUsage = 2;
// The table could not be taken in (a damaged table, no memory).
inline constexpr int kFailed = 3;

struct Outcome {
  int exitCode = kFound;
  std::u16string out;  // for standard output
  std::u16string err;  // for standard error, one message a line
};

struct Settings {
  std::u16string_view version;  // what --version prints after the program's name
  bool crlf = false;            // lines end with CR LF even without --crlf
};

// Runs one command line (args without the program's name) against a table in
// the format of the built-in one: its bytes in the ANSI code page, lines
// ended by CR LF.
Outcome Run(std::span<const std::u16string> args, std::string_view table, const Settings& settings);

// The usage text that --help prints.
std::u16string_view HelpText();

}  // namespace qorvane::lookup
