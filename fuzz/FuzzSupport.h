#pragma once

// Shared by the fuzz targets: turning fuzzed bytes into text, and stopping
// the run with a readable message when a cross-check fails.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace qorvane::fuzz {

// Printable ASCII as a narrow string, anything else as \uXXXX.
inline std::string Show(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) {
    if (c >= 0x20 && c < 0x7F && c != u'\\') {
      out += static_cast<char>(c);
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
      out += buffer;
    }
  }
  return out;
}

[[noreturn]] inline void Fail(const char* what, std::u16string_view input, const std::string& detail = {}) {
  std::fprintf(stderr, "CHECK FAILED: %s\n  input: \"%s\"\n  %s\n", what, Show(input).c_str(),
               detail.c_str());
  std::abort();
}

// One byte a character. ASCII stays itself; the upper half becomes
// U+FF00..U+FF7F, the full-width forms, whose digits, signs, "," "." and "E"
// look like the real ones and whose low byte is often an ASCII digit: both
// must count as "not a number" character.
inline std::u16string WideText(const std::uint8_t* data, std::size_t size) {
  std::u16string text(size, u'\0');
  for (std::size_t i = 0; i < size; ++i) {
    text[i] = data[i] < 0x80 ? char16_t{data[i]} : static_cast<char16_t>(0xFF00 + (data[i] - 0x80));
  }
  return text;
}

}  // namespace qorvane::fuzz
