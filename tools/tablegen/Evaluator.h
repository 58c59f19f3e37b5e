#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Macros.h"
#include "Tokens.h"

namespace qorvane::tablegen {

// A scalar type of the 32-bit Windows C model: int and long have 32 bits,
// long long 64, pointers 32.
struct CType {
  enum class Kind : std::uint8_t { Integer, Bool, Pointer, Other };
  Kind kind = Kind::Integer;
  int bits = 32;
  bool isSigned = true;
};

// An integer value: `raw` holds it as a 64-bit two's complement number,
// already truncated and extended to its type.
struct Value {
  std::uint64_t raw = 0;
  CType type;
  std::int64_t asSigned() const { return static_cast<std::int64_t>(raw); }
};

// Typedef names and enumeration constants seen in the code so far.
struct Symbols {
  std::unordered_map<std::string, CType> typedefs;
  std::unordered_map<std::string, CType> enumTags;
  std::unordered_map<std::string, Value> enumerators;
  // Every enumerator of the active code with the file that declares it, in
  // order, whether or not its value could be worked out here.
  std::vector<std::pair<std::string, std::string>> enumeratorSites;
};

// Converts v to type t the way the compiler does (GCC extends a pointer
// that is narrower than the target as a signed number).
Value convert(Value v, CType t);

class Evaluator {
 public:
  Evaluator(const MacroTable& macros, const Symbols& symbols) : macros_(macros), symbols_(symbols) {}

  // The value of (long long)(tokens) as a C compiler for 32-bit Windows
  // computes it, when the tokens form an integer constant expression.
  std::optional<std::int64_t> valueOf(const std::vector<Token>& tokens) const;

  // Like valueOf, but on tokens that are already macro-expanded, keeping the
  // expression's own type.
  std::optional<Value> evaluateExpanded(const std::vector<Token>& tokens) const;

  // The truth of an #if / #elif condition: "defined" is decided first, then
  // macros expand, remaining identifiers count as 0 and arithmetic is done in
  // intmax_t / uintmax_t. Empty when the condition does not parse.
  std::optional<bool> condition(const std::vector<Token>& tokens) const;

  // The scalar type a type name (the tokens between a cast's parentheses)
  // denotes, or empty when the tokens are not a type name.
  std::optional<CType> typeName(const std::vector<Token>& tokens) const;

  const Symbols& symbols() const { return symbols_; }

 private:
  const MacroTable& macros_;
  const Symbols& symbols_;
};

// A keyword of C or of GCC's dialect (type words, qualifiers, storage
// classes, attributes): never a value, whatever an enumeration seems to say.
bool isKeyword(std::string_view word);

// Parses an integer literal (any base, any of the suffixes u, l, ll) into a
// value of the type C gives it; empty for floating and malformed literals.
// In preprocessor mode every literal is intmax_t or uintmax_t.
std::optional<Value> parseIntegerLiteral(const std::string& text, bool preprocessor = false);

}  // namespace qorvane::tablegen
