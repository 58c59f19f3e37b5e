#pragma once

// The checks shared by the loader targets: both readers of the working file,
// run through some runtime::Files on a file holding the given bytes, against
// a split of those bytes made here.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "database/AnsiCodePage.h"
#include "runtime/RuntimeError.h"
#include "database/WorkFile.h"

namespace qorvane::fuzz {

// The lines of a file: bytes up to each CR LF, then whatever follows the
// last CR LF when that is not empty. Written as a byte-at-a-time scan so
// that it shares nothing with the readers' searches; it must agree with
// database/TableLine.h, which they use.
inline std::vector<std::string> ReferenceLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool pendingCr = false;
  for (const char b : bytes) {
    if (pendingCr && b == '\n') {
      lines.push_back(line);
      line.clear();
      pendingCr = false;
      continue;
    }
    if (pendingCr) line += '\r';
    pendingCr = b == '\r';
    if (!pendingCr) line += b;
  }
  if (pendingCr) line += '\r';
  if (!line.empty()) lines.push_back(line);
  return lines;
}

inline void CheckLoader(runtime::Files& files, std::u16string_view path, std::string_view bytes) {
  const std::u16string shown(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 200));

  // The whole file: one character a byte, and back to the same bytes.
  try {
    const std::u16string text = database::ReadWholeFile(files, path);
    if (bytes.empty()) Fail("ReadWholeFile read an empty file", shown);
    if (text.size() != bytes.size()) Fail("ReadWholeFile's length", shown);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto b = static_cast<std::uint8_t>(bytes[i]);
      if (b < 0x80 && text[i] != b) Fail("ReadWholeFile changed an ASCII byte", shown);
    }
    if (database::TextToAnsi(text) != bytes) Fail("ReadWholeFile's text does not give back the bytes", shown);
  } catch (const RuntimeError& e) {
    if (!bytes.empty() || e.Number() != errors::kSubscriptOutOfRange) {
      Fail("ReadWholeFile failed", shown, "error " + std::to_string(e.Number()));
    }
  }

  // The names, in order, up to the first line without "=", which fails (5).
  const std::vector<std::string> lines = ReferenceLines(bytes);
  std::size_t bad = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find('=') == std::string::npos) {
      bad = i;
      break;
    }
  }
  std::vector<std::u16string> names;
  int error = 0;
  try {
    database::ReadNames(files, path, [&](std::u16string_view name) { names.emplace_back(name); });
  } catch (const RuntimeError& e) {
    error = e.Number();
  }
  const int wantError = bad < lines.size() ? errors::kInvalidProcedureCall : 0;
  if (error != wantError) {
    Fail("ReadNames' outcome", shown,
         "error " + std::to_string(error) + ", want " + std::to_string(wantError));
  }
  // The reader the window uses fills a NameList: the same names, the same error.
  database::NameList list;
  int listError = 0;
  try {
    database::ReadNames(files, path, list);
  } catch (const RuntimeError& e) {
    listError = e.Number();
  }
  if (listError != error || list.Size() != names.size()) {
    Fail("ReadNames into a NameList", shown,
         "error " + std::to_string(listError) + ", " + std::to_string(list.Size()) + " names");
  }
  for (std::size_t i = 0; i < std::min(list.Size(), names.size()); ++i) {
    if (list.Text(i) != names[i]) Fail("ReadNames into a NameList", shown, "name " + std::to_string(i));
  }
  if (names.size() != bad) {
    Fail("ReadNames' count", shown,
         std::to_string(names.size()) + " names, want " + std::to_string(bad));
  }
  for (std::size_t i = 0; i < bad; ++i) {
    const std::string& line = lines[i];
    const std::string want = line.substr(0, line.find('='));
    if (database::TextToAnsi(names[i]) != want || names[i].size() != want.size()) {
      Fail("ReadNames' name", shown, "name " + std::to_string(i) + ": \"" + Show(names[i]) + "\"");
    }
  }
}

}  // namespace qorvane::fuzz
