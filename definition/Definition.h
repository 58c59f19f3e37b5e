#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A constant's definition line rendered as the right-hand side of a Visual
// Basic declaration: the name, " = " and the value, with plain numbers
// written as hexadecimal literals.
namespace qorvane::definition {

// True when value, blanks trimmed at both ends, is one number in its
// entirety: an optional sign; digits (single "," between digits as group
// separators) with an optional "." and digits, or "." and digits; then an
// optional exponent.
bool IsNumericText(std::u16string_view value);

// The number written before the first "," of a value that passes
// IsNumericText, as the nearest double; NaN when that part is not a number.
double LeadingValue(std::u16string_view value);

// x rounded to the nearest integer (halves to even), as a 32-bit
// two's-complement value in upper-case hexadecimal without leading zeros.
// Integers beyond 32 bits keep their low 32 bits; infinities and NaN give "0".
std::u16string HexText(double x);

// n in decimal digits, with "-" before a negative n: the counts and
// version numbers the window and the value search write.
std::u16string DecimalText(long long n);

// "NAME=VALUE" as "NAME = VALUE", the value rewritten as "&H..." (with "&"
// beyond -32768..32767) when it is a whole number (numeric, without
// fraction or exponent), non-zero and strictly between -2147483648 and
// 2147483647. A real stays as written.
std::u16string RenderLine(std::u16string_view line);

// The longest line VB's editor and compiler take, and the longest string
// literal a copied line is cut into, so that a piece, its quotes and " & _"
// fit on a line of their own after the longest prefix and name.
inline constexpr std::size_t kMaxLineLength = 1023;
inline constexpr std::size_t kMaxLiteralPiece = 900;

// prefix ("Private Const ") and a rendered definition as one VB statement.
// A statement longer than kMaxLineLength is split with VB's line
// continuation (" _" and CR LF) between the operands of its value, a long
// string literal cut into literals joined with "&"; without CR LF at the end.
std::u16string DeclarationText(std::u16string_view prefix, std::u16string_view rendered);

// The definition line of name, looked up by scanning allApi from its start:
// the first line whose name equals name exactly. Empty when there is none.
std::u16string_view ScanDefinitionLine(std::u16string_view allApi, std::u16string_view name);

// The lookup as an index built once over the text, with the same results as
// the scan. The text must outlive the index and stay unchanged.
class DefinitionIndex final {
 public:
  DefinitionIndex() = default;
  explicit DefinitionIndex(std::u16string_view allApi);

  std::u16string_view DefinitionLine(std::u16string_view name) const;
  // The rendered definition of name; empty when no line has the name.
  std::u16string GetFullAPI(std::u16string_view name) const;

 private:
  bool Insert(std::size_t start, std::size_t length);
  void Grow();

  std::u16string_view text_;
  std::vector<std::uint32_t> slots_;  // open addressing: line start + 1, 0 when free
};

}  // namespace qorvane::definition
