#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Evaluator.h"
#include "Macros.h"
#include "Tokens.h"

namespace qorvane::tablegen {

// Reads C header text (or the compiler's -E -dD output of a whole
// translation unit) the way a compiler does: conditionals are decided,
// #define and #undef update the macro table, line markers tell the current
// file, and the typedefs and enumerations of the active code are recorded
// so that casts and enumeration constants can be evaluated. #include is not
// followed.
class HeaderReader {
 public:
  // Called when a definition is about to be replaced or removed, while the
  // macros around it are still those that were in force.
  using RetireHandler = std::function<void(const std::string& name, const Macro& old)>;

  void onRetire(RetireHandler h) { retire_ = std::move(h); }

  void read(std::string_view text, const std::string& file = "");

  const MacroTable& macros() const { return macros_; }
  const Symbols& symbols() const { return symbols_; }
  Evaluator evaluator() const { return Evaluator(macros_, symbols_); }
  void define(std::string_view definition);

 private:
  void directive(std::string_view line);
  void code(std::string_view line);
  void statement();
  void typedefStatement(std::vector<Token> tokens);
  std::optional<CType> enumeration(const std::vector<Token>& tokens, std::size_t& i);
  bool active() const;

  MacroTable macros_;
  Symbols symbols_;
  std::string file_;
  RetireHandler retire_;
  // One entry per open conditional: whether its current branch is active,
  // and whether some branch of it has been taken already.
  struct Conditional {
    bool active;
    bool taken;
    bool parentActive;
  };
  std::vector<Conditional> conditionals_;
  std::vector<Token> statement_;
  int depth_ = 0;
};

}  // namespace qorvane::tablegen
