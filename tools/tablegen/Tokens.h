#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qorvane::tablegen {

// One preprocessing token. `hide` holds the ids of the macros that may no
// longer expand this token (the classic hide-set algorithm).
struct Token {
  enum class Kind : std::uint8_t { Identifier, Number, Char, String, Punctuator, Other };
  Kind kind = Kind::Other;
  bool spaceBefore = false;
  std::string text;
  std::vector<std::uint32_t> hide;
};

// Splits C source text into preprocessing tokens; comments become blanks.
std::vector<Token> tokenize(std::string_view text);

// Folds every run of blanks into one space and trims both ends.
std::string foldBlanks(std::string_view text);

// The tokens written back as text, a space where the source had blanks.
std::string spell(const std::vector<Token>& tokens);

}  // namespace qorvane::tablegen
