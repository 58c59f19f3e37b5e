#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Tokens.h"

namespace qorvane::tablegen {

struct Macro {
  bool functionLike = false;
  bool variadic = false;  // the last parameter takes the rest of the arguments
  std::vector<std::string> params;
  std::vector<Token> body;
  std::string text;  // the replacement list as written, blanks folded
  std::string file;  // where it was defined
};

// Parses the part of a #define line after "define": the name, the optional
// parameter list and the replacement list. Empty when there is no name.
std::optional<std::pair<std::string, Macro>> parseDefine(std::string_view rest);

// The macros in force at one point of a translation unit, and their
// expansion as the C preprocessor does it.
class MacroTable {
 public:
  void define(const std::string& name, Macro macro);
  void undefine(const std::string& name);
  const Macro* find(const std::string& name) const;
  const std::unordered_map<std::string, Macro>& all() const { return macros_; }

  // Fully expands the tokens. Expansion stops (and the result is empty) when
  // it grows beyond a sane size.
  std::vector<Token> expand(std::vector<Token> tokens) const;

 private:
  std::uint32_t id(const std::string& name) const;
  std::vector<Token> substitute(const Macro& m, const std::vector<std::vector<Token>>& args,
                                const std::vector<std::uint32_t>& hide) const;

  std::unordered_map<std::string, Macro> macros_;
  mutable std::unordered_map<std::string, std::uint32_t> ids_;
};

}  // namespace qorvane::tablegen
