#include "database/AnsiCodePage.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qorvane::database {
namespace {

// 0x80..0x9F of Windows-1252. The bytes it leaves undefined keep their own
// code (the C1 control), so that every byte survives the trip to text.
constexpr std::array<char16_t, 32> kHigh = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178'};

char16_t CharOf(std::uint8_t byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : char16_t{byte};
}

char ByteOf(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Widens n bytes into n characters; the two ranges must not overlap. Bytes
// below 0x80 (all of the table) take the plain loop, which the compiler
// vectorises; any others are mapped afterwards.
void Widen(const std::uint8_t* __restrict in, std::size_t n, char16_t* __restrict out) {
  std::uint8_t high = 0;
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = in[i];
    high |= in[i];
  }
  if (high & 0x80) {
    for (std::size_t i = 0; i < n; ++i) out[i] = CharOf(in[i]);
  }
}

}  // namespace

std::u16string AnsiToText(std::span<const std::uint8_t> bytes) {
  std::u16string text(bytes.size(), u'\0');
  Widen(bytes.data(), bytes.size(), text.data());
  return text;
}

std::u16string AnsiToText(std::string_view bytes) {
  return AnsiToText(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void AnsiToTextInto(std::string_view bytes, std::u16string& text) {
  text.resize(bytes.size());
  Widen(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), text.data());
}

void AnsiToTextInPlace(char16_t* buffer, std::size_t n) {
  const std::uint8_t* const bytes = reinterpret_cast<const std::uint8_t*>(buffer) + n;
  // Block by block from the front, each through a copy: the characters of a
  // block end at byte 2 * (its end), which never passes n + (its end), so
  // only bytes already copied are overwritten.
  constexpr std::size_t kBlock = 4096;
  std::uint8_t copy[kBlock];
  for (std::size_t at = 0; at < n; at += kBlock) {
    const std::size_t count = std::min(kBlock, n - at);
    std::memcpy(copy, bytes + at, count);
    Widen(copy, count, buffer + at);
  }
}

std::string TextToAnsi(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A character beyond the 16-bit range is one character: one "?".
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      ++i;
    }
    bytes += ByteOf(c);
  }
  return bytes;
}

}  // namespace qorvane::database

