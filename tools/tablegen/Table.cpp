#include "Table.h"

#include <algorithm>
#include <cctype>

namespace qorvane::tablegen {
namespace {

using Kind = Token::Kind;

int rank(unsigned char c) {
  if (c == '_') return 0x100;
  if (c == '=') return 0x101;
  if (c >= '0' && c <= '9') return 0x110 + (c - '0');
  if (std::isalpha(c)) return 0x120 + (std::toupper(c) - 'A');
  return c;  // other characters (only in values) come before all of these
}

bool allStrings(const std::vector<Token>& tokens) {
  if (tokens.empty()) return false;
  for (const Token& t : tokens) {
    if (t.kind != Kind::String) return false;
  }
  return true;
}

bool isAttributeWord(const Token& t) {
  return t.kind == Kind::Identifier &&
         (t.text == "__attribute__" || t.text == "__declspec" || t.text == "__asm__" ||
          t.text == "__inline__" || t.text == "__inline");
}

}  // namespace

bool isTableName(std::string_view name) {
  if (name.size() < 3 || name.size() > 62) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

bool isTableValue(std::string_view value) {
  if (value.empty()) return false;
  for (char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7e) return false;
  }
  return true;
}

bool tableLess(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int x = rank(static_cast<unsigned char>(a[i]));
    const int y = rank(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

ValueForm formOf(std::string_view value) {
  std::size_t i = value.size() > 1 && value[0] == '-' ? 1 : 0;
  if (i < value.size()) {
    bool digits = true;
    for (std::size_t k = i; k < value.size(); ++k) {
      if (!std::isdigit(static_cast<unsigned char>(value[k]))) digits = false;
    }
    if (digits) return ValueForm::Decimal;
  }
  if (allStrings(tokenize(value))) return ValueForm::QuotedString;
  return ValueForm::Other;
}

std::optional<TableLine> tableLine(const std::string& name, const Macro& macro, const MacroTable& macros,
                                   const Evaluator& ev) {
  if (!isTableName(name) || macro.functionLike || macro.body.empty()) return std::nullopt;
  for (const Token& t : macro.body) {
    if (t.kind == Kind::Other) return std::nullopt;
  }
  TableLine line{name, {}, ValueForm::Other};
  if (allStrings(macro.body)) {
    line.value = macro.text;
    line.form = ValueForm::QuotedString;
  } else if (auto v = ev.valueOf(macro.body)) {
    line.value = std::to_string(*v);
    line.form = ValueForm::Decimal;
  } else {
    const std::vector<Token> expanded = macros.expand(macro.body);
    if (expanded.empty()) return std::nullopt;
    bool literal = false;
    for (const Token& t : expanded) {
      if (isAttributeWord(t)) return std::nullopt;
      if (t.kind == Kind::Number || t.kind == Kind::Char || t.kind == Kind::String ||
          (t.kind == Kind::Identifier && t.text == "sizeof")) {
        literal = true;
      }
    }
    // Nothing but names and punctuation: an alias of a function, a type or
    // a keyword rather than a constant.
    if (!literal) return std::nullopt;
    // A string behind macros or parentheses, e.g. (TEXT("text/html")).
    std::size_t from = 0, to = expanded.size();
    while (to - from >= 3 && expanded[from].kind == Kind::Punctuator && expanded[from].text == "(" &&
           expanded[to - 1].kind == Kind::Punctuator && expanded[to - 1].text == ")") {
      ++from;
      --to;
    }
    const std::vector<Token> inner(expanded.begin() + static_cast<std::ptrdiff_t>(from),
                                   expanded.begin() + static_cast<std::ptrdiff_t>(to));
    if (allStrings(inner)) {
      line.value = spell(inner);
      line.form = ValueForm::QuotedString;
    } else if (macro.body.size() == 1 && macro.body[0].kind == Kind::Identifier) {
      // An alias of a constant that does not evaluate: take that constant's
      // value so that the line stands on its own.
      const Macro* target = macros.find(macro.body[0].text);
      if (target == nullptr || target == &macro) return std::nullopt;
      auto resolved = tableLine(name, *target, macros, ev);
      if (!resolved) return std::nullopt;
      line.value = resolved->value;
      line.form = resolved->form;
    } else {
      line.value = macro.text;
    }
  }
  if (!isTableValue(line.value)) return std::nullopt;
  return line;
}

}  // namespace qorvane::tablegen
