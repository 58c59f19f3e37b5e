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
// AnsiToText into text, reusing its storage.
void AnsiToTextInto(std::string_view bytes, std::u16string& text);
// AnsiToText within one buffer: the n bytes stand in the upper half of the
// buffer's 2n bytes (from byte n on) and become the n characters of the whole
// buffer.
void AnsiToTextInPlace(char16_t* buffer, std::size_t n);
// Characters outside the code page become "?".
std::string TextToAnsi(std::u16string_view text);

}  // namespace qorvane::database
