/*
 * Turns header text into macro, typedef and enumerator records while tracking which conditional
 * branches are live. read splits the text into logical lines, sends every directive to directive
 * and each live code line to code. code collects tokens into statement_ until a top-level ";" or
 * the end of a function body, then statement parses them. statement evaluates each enumeration
 * body through enumeration and, for a typedef, resolves the base type and every declarator into
 * symbols_.typedefs. Conditions and enumerator values come from an Evaluator over the current
 * macros and symbols, so each result depends on what was read before it.
 */
#include "HeaderReader.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <unordered_map>

namespace qorvane::tablegen {
namespace {

using Kind = Token::Kind;

bool isPunct(const Token& t, std::string_view p) {
  return t.kind == Kind::Punctuator && t.text == p;
}
bool isWord(const Token& t, std::string_view w) { return t.kind == Kind::Identifier && t.text == w; }

// Drops attribute, declspec and asm groups, which say nothing about values.
std::vector<Token> withoutAttributes(const std::vector<Token>& in) {
  std::vector<Token> out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const Token& t = in[i];
    if (t.kind == Kind::Identifier &&
        (t.text == "__attribute__" || t.text == "__attribute" || t.text == "__declspec" ||
         t.text == "__asm__" || t.text == "__asm" || t.text == "asm")) {
      // The keyword is always dropped; when "(" follows, everything up to its matching ")" goes
      // too, so "__attribute__((aligned(8)))" vanishes whole, while without "(" only the word
      // itself goes.
      if (i + 1 < in.size() && isPunct(in[i + 1], "(")) {
        int depth = 0;
        std::size_t j = i + 1;
        for (; j < in.size(); ++j) {
          if (isPunct(in[j], "(")) ++depth;
          if (isPunct(in[j], ")") && --depth == 0) break;
        }
        i = j;
      }
      continue;
    }
    // Inline and storage-class words are dropped as single words, since no group follows them.
    if (t.kind == Kind::Identifier &&
        (t.text == "__extension__" || t.text == "__inline__" || t.text == "__inline" ||
         t.text == "inline" || t.text == "static" || t.text == "extern")) {
      continue;
    }
    out.push_back(t);
  }
  return out;
}

std::string unquote(const std::string& s) {
  // Removes the quotes of a string token, so "x.h" becomes x.h; any other text, a lone '"'
  // included, is returned unchanged.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

// kOther stands for a type that is neither integer nor pointer; statement gives it to struct,
// union, array and function typedefs.
constexpr CType kInt{CType::Kind::Integer, 32, true};
constexpr CType kUInt{CType::Kind::Integer, 32, false};
constexpr CType kOther{CType::Kind::Other, 0, false};

// Type words and qualifiers that may start a typedef's specifier; statement counts only the
// non-qualifiers as naming a type.
bool isSpecifierWord(const std::string& w) {
  static const char* const words[] = {"unsigned", "signed", "__signed__", "long", "int", "short",
                                      "char",     "void",   "_Bool",      "float", "double",
                                      "const",    "volatile", "__const", "__restrict", "restrict"};
  for (const char* x : words) {
    if (w == x) return true;
  }
  return false;
}

}  // namespace

// The innermost conditional's flag already includes its parents' state, so only that one is
// checked.
bool HeaderReader::active() const { return conditionals_.empty() || conditionals_.back().active; }

void HeaderReader::read(std::string_view source, const std::string& file) {
  file_ = file;
  std::string stripped;
  // Comments are stripped only when the text may hold one, which spares a copy; stripped lives to
  // the end of the function because source then views it.
  if (source.find("/*") != std::string_view::npos || source.find("//") != std::string_view::npos) {
    stripped = stripComments(source);
    source = stripped;
  }
  const std::string_view text = source;
  std::string logical;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A trailing backslash joins lines: it is dropped and the pieces gather in logical, so
    // "#define A \" then "  1" give "#define A   1".
    if (!line.empty() && line.back() == '\\') {
      logical.append(line.substr(0, line.size() - 1));
      continue;
    }
    std::string_view whole = line;
    if (!logical.empty()) {
      logical.append(line);
      whole = logical;
    }
    std::size_t i = 0;
    while (i < whole.size() && (whole[i] == ' ' || whole[i] == '\t')) ++i;
    // Directives are handled even in inactive code, since nesting must be tracked there; other
    // lines reach code only when active.
    if (i < whole.size() && whole[i] == '#') {
      directive(whole.substr(i + 1));
    } else if (active()) {
      code(whole);
    }
    logical.clear();
  }
}

void HeaderReader::define(std::string_view definition) {
  auto parsed = parseDefine(definition);
  if (!parsed) return;
  // Only a name that already has a definition is reported; the handler runs before the table
  // changes.
  if (const Macro* old = macros_.find(parsed->first); old != nullptr && retire_) {
    retire_(parsed->first, *old);
  }
  // The macro is stamped with the file named by the latest line marker.
  parsed->second.file = file_;
  macros_.define(parsed->first, std::move(parsed->second));
}

void HeaderReader::directive(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  std::size_t j = i;
  while (j < line.size() && (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '_')) ++j;
  const std::string_view word = line.substr(i, j - i);
  const std::string_view rest = line.substr(j);

  // A conditional opened inside inactive code is never evaluated and is pushed with active and
  // taken both false, so none of its branches, #else included, can become active. A condition that
  // does not parse counts as false.
  if (word == "if" || word == "ifdef" || word == "ifndef") {
    const bool parent = active();
    bool truth = false;
    if (parent) {
      if (word == "if") {
        truth = evaluator().condition(tokenize(rest)).value_or(false);
      } else {
        const std::vector<Token> t = tokenize(rest);
        // Only the first token is tested; with no name isDefined is false, so a bare #ifndef is
        // true.
        const bool isDefined = !t.empty() && macros_.find(t[0].text) != nullptr;
        truth = (word == "ifdef") == isDefined;
      }
    }
    conditionals_.push_back({parent && truth, parent && truth, parent});
    return;
  }
  if (word == "elif") {
    if (conditionals_.empty()) return;
    Conditional& c = conditionals_.back();
    // An #elif is evaluated only while the parent is active and no earlier branch was taken; after
    // a taken branch every later branch is inactive.
    if (!c.parentActive || c.taken) {
      c.active = false;
    } else {
      c.active = evaluator().condition(tokenize(rest)).value_or(false);
      c.taken = c.active;
    }
    return;
  }
  if (word == "else") {
    if (conditionals_.empty()) return;
    Conditional& c = conditionals_.back();
    // Example: after "#if 0" taken is still false, so the #else becomes active if its parent is;
    // taken is then set so a further #else stays inactive.
    c.active = c.parentActive && !c.taken;
    c.taken = true;
    return;
  }
  if (word == "endif") {
    // An #endif, #elif or #else with no open conditional is ignored.
    if (!conditionals_.empty()) conditionals_.pop_back();
    return;
  }
  // Conditionals above must be tracked in any branch; the directives below change state only in
  // active code.
  if (!active()) return;

  if (word == "define") {
    define(rest);
  } else if (word == "undef") {
    const std::vector<Token> t = tokenize(rest);
    if (t.empty()) return;
    if (const Macro* old = macros_.find(t[0].text); old != nullptr) {
      if (retire_) retire_(t[0].text, *old);
      macros_.undefine(t[0].text);
    }
  } else if (word == "line" || (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0])))) {
    // A line marker: "# 12 "file" flags" or "#line 12 "file"".
    const std::vector<Token> t = tokenize(word == "line" ? rest : line.substr(i));
    // The file changes only when a number is followed by a string, as in "# 12 "x.h" 3"; flags
    // after the string are ignored.
    if (t.size() >= 2 && t[0].kind == Kind::Number && t[1].kind == Kind::String) {
      file_ = unquote(t[1].text);
    }
  }
}

void HeaderReader::code(std::string_view line) {
  for (Token& t : tokenize(line)) {
    const bool open = isPunct(t, "{");
    const bool close = isPunct(t, "}");
    const bool semicolon = isPunct(t, ";");
    statement_.push_back(std::move(t));
    // depth_ counts the open braces of the pending statement and never drops below zero.
    if (open) ++depth_;
    if (close && depth_ > 0) --depth_;
    // A ";" outside all braces ends a declaration, so "struct S { int a; };" ends only at its last
    // ";".
    if (semicolon && depth_ == 0) {
      statement();
    } else if (close && depth_ == 0) {
      // A function body ends without ";": "... ) { ... }".
      for (std::size_t k = 0; k < statement_.size(); ++k) {
        // Only the first "{" decides: when it follows ")", the tokens are a function definition
        // that ends at this brace; a struct or enum body waits for its ";".
        if (isPunct(statement_[k], "{")) {
          if (k > 0 && isPunct(statement_[k - 1], ")")) statement();
          break;
        }
      }
    }
  }
}

void HeaderReader::statement() {
  std::vector<Token> tokens = withoutAttributes(statement_);
  statement_.clear();
  depth_ = 0;
  std::unordered_map<std::size_t, CType> enumTypes;
  // Every enumeration is evaluated, typedef or not, so plain "enum E {...};" and enumerations
  // nested in structs record their constants too; enumTypes keeps each result by the position of
  // its "enum" keyword, and enumeration moves i past the body.
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (isWord(tokens[i], "enum")) {
      const std::size_t at = i;
      if (auto t = enumeration(tokens, i)) enumTypes[at] = *t;
    }
  }
  if (tokens.empty() || !isWord(tokens[0], "typedef")) return;

  // The specifier: up to the closing brace of a definition, or the run of
  // type words and names that starts the declaration.
  std::size_t i = 1;
  std::vector<Token> spec;
  std::optional<CType> base;
  std::size_t brace = 0;
  // A "{" met before any ";", ",", "(" or "*" means the typedef defines a struct, union or enum
  // body.
  for (std::size_t k = 1; k < tokens.size(); ++k) {
    if (isPunct(tokens[k], "{")) {
      brace = k;
      break;
    }
    if (isPunct(tokens[k], ";") || isPunct(tokens[k], ",") || isPunct(tokens[k], "(") ||
        isPunct(tokens[k], "*")) {
      break;
    }
  }
  if (brace != 0) {
    int depth = 0;
    std::size_t k = brace;
    for (; k < tokens.size(); ++k) {
      if (isPunct(tokens[k], "{")) ++depth;
      if (isPunct(tokens[k], "}") && --depth == 0) break;
    }
    // A defined struct or union counts as kOther; an enum takes the type its enumeration gave,
    // unsigned int when none was recorded.
    base = kOther;
    for (std::size_t e = 1; e < brace; ++e) {
      if (isWord(tokens[e], "enum")) {
        auto it = enumTypes.find(e);
        base = it != enumTypes.end() ? it->second : kUInt;
      }
    }
    i = k + 1;
  } else {
    bool sawType = false;
    // The specifier ends at the first word that is neither a type word nor a tag; a known typedef
    // name counts only before any type word, so in "typedef unsigned long DWORD" an already known
    // DWORD is read as the declarator.
    while (i < tokens.size() && tokens[i].kind == Kind::Identifier) {
      const std::string& w = tokens[i].text;
      if (w == "struct" || w == "union" || w == "enum") {
        // A trailing "struct", "union" or "enum" leaves no tag, and the statement is dropped.
        if (i + 1 >= tokens.size()) return;
        spec.push_back(tokens[i]);
        spec.push_back(tokens[i + 1]);
        i += 2;
        sawType = true;
      } else if (isSpecifierWord(w)) {
        spec.push_back(tokens[i]);
        if (w != "const" && w != "volatile" && w != "__const" && w != "__restrict" && w != "restrict") {
          sawType = true;
        }
        ++i;
      } else if (!sawType && symbols_.typedefs.count(w) != 0) {
        spec.push_back(tokens[i]);
        sawType = true;
        ++i;
      } else {
        break;
      }
    }
    // When typeName cannot resolve the words, the typedef is still recorded, as kOther.
    base = evaluator().typeName(spec);
    if (!base) base = kOther;
  }

  // Each declarator: "NAME", "*NAME", "(*NAME)(...)", "NAME[...]", "NAME(...)".
  while (i < tokens.size()) {
    std::size_t end = i;
    int depth = 0;
    // Each declarator runs to the next "," or ";" outside parentheses and brackets, so "(*F)(int,
    // int)" stays one declarator.
    for (; end < tokens.size(); ++end) {
      if (isPunct(tokens[end], "(") || isPunct(tokens[end], "[")) ++depth;
      if (isPunct(tokens[end], ")") || isPunct(tokens[end], "]")) --depth;
      if (depth == 0 && (isPunct(tokens[end], ",") || isPunct(tokens[end], ";"))) break;
    }
    bool pointer = false;
    bool other = false;
    std::string name;
    std::size_t k = i;
    while (k < end && (isPunct(tokens[k], "*") || isWord(tokens[k], "const") || isWord(tokens[k], "volatile") ||
                       isWord(tokens[k], "__restrict"))) {
      if (isPunct(tokens[k], "*")) pointer = true;
      ++k;
    }
    if (k < end && isPunct(tokens[k], "(")) {
      // "(*NAME)(...)" or "(NAME)".
      std::size_t m = k + 1;
      // The name is the last identifier before the first ")": "(*PFN)(void)" records PFN as a
      // pointer, while "(NAME)" without "*" and "(*A)[4]" become kOther.
      for (; m < end && !isPunct(tokens[m], ")"); ++m) {
        if (isPunct(tokens[m], "*")) pointer = true;
        if (tokens[m].kind == Kind::Identifier) name = tokens[m].text;
      }
      if (m + 1 < end && isPunct(tokens[m + 1], "[")) other = true;
      if (!pointer) other = true;
    } else if (k < end && tokens[k].kind == Kind::Identifier) {
      name = tokens[k].text;
      // Anything after a plain name, such as "[4]" or "(int)", makes an array or function type, so
      // "typedef int A[4]" records A as kOther.
      if (k + 1 < end) other = true;  // array or function type
    }
    if (!name.empty()) {
      // Example: "typedef unsigned long *PULONG, U2;" gives PULONG a 32-bit unsigned pointer and
      // U2 the base type.
      CType t = pointer && !other ? CType{CType::Kind::Pointer, 32, false} : other ? kOther : *base;
      symbols_.typedefs[name] = t;
    }
    i = end + 1;
  }
}

// Reads "enum [tag] { ... }" from the "enum" at tokens[i], records each enumerator's site and
// value, and leaves i on the closing "}"; without "{" it records nothing and leaves i alone. The
// result is int when some constant is negative, else unsigned int, and is also stored under the
// tag.
std::optional<CType> HeaderReader::enumeration(const std::vector<Token>& tokens, std::size_t& i) {
  std::size_t j = i + 1;
  std::string tag;
  if (j < tokens.size() && tokens[j].kind == Kind::Identifier) tag = tokens[j++].text;
  if (j >= tokens.size() || !isPunct(tokens[j], "{")) {
    return std::nullopt;
  }
  ++j;
  std::optional<Value> previous;
  bool known = true;
  bool negative = false;
  // The Evaluator refers to symbols_, so each enumerator recorded below is visible to later
  // expressions such as "B = A + 1".
  const Evaluator ev = evaluator();
  while (j < tokens.size() && !isPunct(tokens[j], "}")) {
    // Each enumerator is a plain name followed by "=", "," or "}". Anything
    // else (a keyword, a cast where a header's macro replaced the name) is an
    // error to the compiler, which then declares nothing more from the list.
    const bool wellFormed = tokens[j].kind == Kind::Identifier && !isKeyword(tokens[j].text) &&
                            symbols_.typedefs.count(tokens[j].text) == 0 && j + 1 < tokens.size() &&
                            (isPunct(tokens[j + 1], "=") || isPunct(tokens[j + 1], ",") ||
                             isPunct(tokens[j + 1], "}"));
    if (!wellFormed) {
      while (j < tokens.size() && !isPunct(tokens[j], "}")) ++j;
      break;
    }
    const std::string name = tokens[j++].text;
    symbols_.enumeratorSites.emplace_back(name, file_);
    std::optional<Value> v;
    if (j < tokens.size() && isPunct(tokens[j], "=")) {
      ++j;
      std::vector<Token> expr;
      int depth = 0;
      // The value expression runs to the next "," or "}" outside parentheses and is macro-expanded
      // before evaluation.
      for (; j < tokens.size(); ++j) {
        if (isPunct(tokens[j], "(")) ++depth;
        if (isPunct(tokens[j], ")")) --depth;
        if (depth <= 0 && (isPunct(tokens[j], ",") || isPunct(tokens[j], "}"))) break;
        expr.push_back(tokens[j]);
      }
      v = ev.evaluateExpanded(macros_.expand(expr));
      known = v.has_value();
    } else if (known) {
      v = previous ? convert(Value{previous->raw + 1, previous->type}, previous->type)
                   : Value{0, kInt};
    }
    if (j < tokens.size() && isPunct(tokens[j], ",")) ++j;
    if (!v || !known) {
      known = false;
      previous.reset();
      // An unknown value erases any entry of the same name, so it carries no value from an earlier
      // enumeration.
      symbols_.enumerators.erase(name);
      continue;
    }
    // An enumeration constant has type int when its value fits.
    const std::int64_t s = v->type.isSigned ? v->asSigned() : static_cast<std::int64_t>(v->raw);
    // Example: unsigned long long 5 becomes int 5; unsigned 0x80000000 exceeds 0x7fffffff and
    // keeps its type; signed -1 becomes int -1.
    const bool fitsInt = (v->type.isSigned || v->raw <= 0x7fffffff) && s >= INT32_MIN && s <= INT32_MAX;
    if (fitsInt) v = convert(*v, kInt);
    if (v->type.isSigned && v->asSigned() < 0) negative = true;
    previous = v;
    symbols_.enumerators[name] = *v;
  }
  i = j;
  // negative is set only from signed values, so an unsigned constant never makes the type int.
  const CType type = negative ? kInt : kUInt;
  if (!tag.empty()) symbols_.enumTags[tag] = type;
  return type;
}

}  // namespace qorvane::tablegen
