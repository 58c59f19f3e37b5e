#pragma once

#include <string>
#include <string_view>

// UTF-8, the encoding of the system's texts on Linux: exception messages,
// command lines, the terminal.
namespace qorvane::runtime {

// text as UTF-8; a surrogate without its pair becomes the three bytes of its
// own code.
std::string Utf8(std::u16string_view text);

// bytes read as UTF-8; a byte that is not part of a whole, valid sequence
// stands for the character of its own value, so that nothing is lost.
std::u16string FromUtf8(std::string_view bytes);

}  // namespace qorvane::runtime
