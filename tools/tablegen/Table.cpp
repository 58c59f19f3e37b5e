#include "Table.h"

#include <algorithm>
#include <cctype>

namespace qorvane::tablegen {
namespace {

using Kind = Token::Kind;

int rank(unsigned char c) {
  if (c == '_') return 0x100;
  if (c == database::kSeparator) return 0x101;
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

bool isPunct(const Token& t, std::string_view p) { return t.kind == Kind::Punctuator && t.text == p; }

// Statements and declarations are code, not values: "if (FALSE)",
// "int result, low = -1;", a list of struct members, "(void)0".
bool isCode(const std::vector<Token>& tokens, const Symbols& symbols) {
  static constexpr std::string_view kStatements[] = {"if",   "else",     "for",   "while", "do",
                                                     "switch", "return", "goto",  "break", "continue",
                                                     "case", "default",  "typedef"};
  // A fragment ("0 };" closing an array) is as much code as a statement.
  int depth = 0;
  for (const Token& t : tokens) {
    if (isPunct(t, ";")) return true;
    if (isPunct(t, "(") || isPunct(t, "[") || isPunct(t, "{")) ++depth;
    if ((isPunct(t, ")") || isPunct(t, "]") || isPunct(t, "}")) && --depth < 0) return true;
  }
  if (depth != 0) return true;
  const Token& first = tokens.front();
  if (first.kind == Kind::Identifier) {
    for (std::string_view w : kStatements) {
      if (first.text == w) return true;
    }
    // A type followed by a name declares it ("int result, low = -1"); a
    // type followed by "(" is C++'s cast notation, UINT(-12), kept as written.
    const bool operatorWord = first.text == "sizeof" || first.text == "__extension__" ||
                              first.text == "_Alignof" || first.text == "__alignof__";
    const bool type = (isKeyword(first.text) && !operatorWord) || symbols.typedefs.count(first.text) != 0;
    if (type && tokens.size() > 1 && (tokens[1].kind == Kind::Identifier || isPunct(tokens[1], "*"))) return true;
  }
  // A cast to void that stands first: the expression is evaluated for nothing.
  for (std::size_t i = 0; i + 2 < tokens.size() && isPunct(tokens[i], "("); ++i) {
    if (tokens[i + 1].kind == Kind::Identifier && tokens[i + 1].text == "void" && isPunct(tokens[i + 2], ")")) {
      return true;
    }
  }
  return false;
}

// A string spelled as an array of characters, as some headers do for GCC:
// (const WCHAR []){'A','B',0} is L"AB".
std::optional<std::string> arrayString(const std::vector<Token>& t, const Evaluator& ev) {
  if (t.size() < 8 || !isPunct(t[0], "(")) return std::nullopt;
  std::size_t k = 1;
  std::vector<Token> type;
  while (k < t.size() && !isPunct(t[k], "[")) type.push_back(t[k++]);
  if (k + 3 >= t.size() || !isPunct(t[k + 1], "]") || !isPunct(t[k + 2], ")") || !isPunct(t[k + 3], "{")) {
    return std::nullopt;
  }
  const auto element = ev.typeName(type);
  if (!element || element->kind != CType::Kind::Integer || (element->bits != 8 && element->bits != 16)) {
    return std::nullopt;
  }
  std::string text = element->bits == 16 ? "L\"" : "\"";
  for (k += 4; k + 1 < t.size(); k += 2) {
    const Token& c = t[k];
    const bool last = c.kind == Kind::Number && c.text == "0";
    if (last) {
      if (!isPunct(t[k + 1], "}") || k + 2 != t.size()) return std::nullopt;
      return text + "\"";
    }
    if (c.kind != Kind::Char || c.text.size() < 3 || c.text.front() != '\'' || !isPunct(t[k + 1], ",")) {
      return std::nullopt;
    }
    const std::string inside = c.text.substr(1, c.text.size() - 2);
    // A character as a string spells it: only the quotes change their escape.
    if (inside == "\"") {
      text += "\\\"";
    } else if (inside == "\\'") {
      text += "'";
    } else {
      text += inside;
    }
  }
  return std::nullopt;
}

// An initialiser list: braces anywhere ({0x1, 0x2}, (GUID){...}) or a comma
// outside brackets (0xe55199d6, 0x044c, ...), which in a constant can only
// be the elements of one.
bool isAggregate(const std::vector<Token>& tokens) {
  int depth = 0;
  for (const Token& t : tokens) {
    if (isPunct(t, "{") || isPunct(t, "}")) return true;
    if (isPunct(t, "(") || isPunct(t, "[")) ++depth;
    if (isPunct(t, ")") || isPunct(t, "]")) --depth;
    if (depth == 0 && isPunct(t, ",")) return true;
  }
  return false;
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
  // Names that start with "__" belong to the compiler and its runtime
  // (versions, feature switches), not to the Windows API.
  if (name.rfind("__", 0) == 0) return std::nullopt;
  bool pastes = false;
  for (const Token& t : macro.body) {
    if (t.kind == Kind::Other) return std::nullopt;
    if (t.kind == Kind::Punctuator && t.text == "##") pastes = true;
  }
  // "##" pastes in an object-like macro too: L##"text" is the wide string.
  std::vector<Token> body = macros.replacement(macro);
  // A ";" after the value is a slip of the header ("#define X 0x07;").
  std::string written = macro.text;
  if (body.size() > 1 && isPunct(body.back(), ";")) {
    body.pop_back();
    written = foldBlanks(written.substr(0, written.rfind(';')));
  }
  TableLine line{name, {}, ValueForm::Other, written};
  if (allStrings(body)) {
    line.value = pastes ? spell(body) : written;
    line.form = ValueForm::QuotedString;
    if (!isTableValue(line.value)) return std::nullopt;
    return line;
  }
  const std::vector<Token> expanded = macros.expand(body);
  if (expanded.empty() || isCode(expanded, ev.symbols())) return std::nullopt;
  // An alias of a type (char, unsigned long, a typedef name, struct tag) is
  // no constant, and must not be evaluated as one.
  if (ev.typeName(expanded)) return std::nullopt;
  if (auto v = ev.evaluateExpanded(expanded)) {
    line.value = std::to_string(convert(*v, CType{CType::Kind::Integer, 64, true}).asSigned());
    line.form = ValueForm::Decimal;
  } else {
    bool literal = false;
    for (std::size_t i = 0; i < expanded.size(); ++i) {
      const Token& t = expanded[i];
      if (isAttributeWord(t)) return std::nullopt;
      // A name directly followed by a number is in no C expression: an
      // instruction for another processor's assembler (YIELD "hint.m 0",
      // "ssm 1 << PSR_I") or the compiler's own syntax ("__extension__ 1.0iF").
      if (t.kind == Kind::Identifier && i + 1 < expanded.size() && expanded[i + 1].kind == Kind::Number) {
        return std::nullopt;
      }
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
    } else if (auto text = arrayString(inner, ev)) {
      line.value = *text;
      line.form = ValueForm::QuotedString;
    } else if (isAggregate(expanded)) {
      // A GUID, a structure or an array: no VB Const can hold a list of
      // values, whether braced, bare or behind a macro call.
      return std::nullopt;
    } else if (body.size() == 1 && body[0].kind == Kind::Identifier) {
      // An alias of a constant that does not evaluate: take that constant's
      // value so that the line stands on its own.
      const Macro* target = macros.find(body[0].text);
      if (target == nullptr || target == &macro) return std::nullopt;
      auto resolved = tableLine(name, *target, macros, ev);
      if (!resolved) return std::nullopt;
      line.value = resolved->value;
      line.form = resolved->form;
    } else {
      // As the header writes it; after a paste that left several tokens
      // (ADO_MAJOR##.##ADO_MINOR) the text the paste gives.
      line.value = pastes ? spell(expanded) : written;
    }
  }
  if (!isTableValue(line.value)) return std::nullopt;
  return line;
}

}  // namespace qorvane::tablegen
