#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Values as a Visual Basic declaration writes them: the table holds every
// value in VB's own syntax, so that a copied "Const NAME = VALUE" compiles
// in VB and means what the header means.
namespace qorvane::tablegen {

// The text of one or more adjacent C string literals ("a" L"b"), decoded:
// escapes resolved, the literals joined, the prefix noted (any wide literal
// makes the whole string wide). Empty when the text is anything else or an
// escape is malformed.
struct CString {
  bool wide = false;
  std::vector<std::uint32_t> units;  // bytes of a narrow string, code units of a wide one
};
std::optional<CString> decodeCStrings(std::string_view text);

// The string as a VB expression of constants: printable ASCII inside
// quotes (a quote doubled), NUL, CR, LF, CR LF and tab as vbNullChar, vbCr,
// vbLf, vbCrLf and vbTab, the parts joined with " & "; the empty string is
// "". Empty when a character has no such spelling (other control
// characters, anything beyond ASCII: a narrow string's meaning above 127
// depends on the code page, and an ASCII table cannot hold the rest).
std::optional<std::string> vbString(const std::vector<std::uint32_t>& units);

// A floating-point value as a VB literal: the shortest decimal that reads
// back as the same double, with "E" for the exponent and ".0" after a whole
// number, so that it stays a real and is never taken for an integer. Empty
// for infinities and NaN, which VB cannot write.
std::optional<std::string> vbReal(double value);

// A decimal integer literal without suffix or sign: the form whose type a
// Windows compiler takes from its value alone (unsigned long up to 2^32 - 1).
bool isPlainDecimal(std::string_view text);

// A finite double as "M<TAB>E" with value M * 2^E, M an integer of at most
// 53 bits: exact, and readable by an interpreter that parses only small
// integers exactly.
std::string exactReal(double value);

// Code units as four upper-case hexadecimal digits each.
std::string hexUnits(const std::vector<std::uint32_t>& units);

// Why a value that the compiler could not turn into a number and that is no
// string has no VB form: a GUID, an attribute of a type library, or text
// that is no constant VB can hold.
std::string noVbFormReason(std::string_view cValue);

}  // namespace qorvane::tablegen
