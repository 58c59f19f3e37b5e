#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qorvane::database {

// The ANSI code page of this program is Windows-1252. Every byte maps to one
// character: the five bytes 1252 leaves undefined map to the C1 controls of
// the same code, so bytes -> text -> bytes gives back the same bytes.
std::u16string AnsiToText(std::span<const std::uint8_t> bytes);
std::u16string AnsiToText(std::string_view bytes);
// Characters outside the code page become "?".
std::string TextToAnsi(std::u16string_view text);

}  // namespace qorvane::database
