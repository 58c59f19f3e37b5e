/*
 * Evaluates C integer constant expressions over tokens, using the integers of a 32-bit target: int
 * and long are 32 bits, long long is 64 and pointers are 32. Each Value keeps its bits in a
 * uint64_t normalized to its type (sign-extended when signed), so arithmetic runs on raw bits and
 * make truncates the result. Parser descends from conditional through binary (precedence climbing)
 * and unary to primary. condition evaluates #if lines with every operand widened to 64 bits and
 * unknown identifiers as 0. valueOf evaluates expanded macro bodies and accepts casts, sizeof and
 * enumerators.
 */
#include "Evaluator.h"

#include <cctype>
#include <limits>

namespace qorvane::tablegen {
namespace {

using Kind = Token::Kind;

// These are the integer types that literals and arithmetic produce; long needs no entry because it
// has int's width here.
constexpr CType kInt{CType::Kind::Integer, 32, true};
constexpr CType kUInt{CType::Kind::Integer, 32, false};
constexpr CType kLongLong{CType::Kind::Integer, 64, true};
constexpr CType kULongLong{CType::Kind::Integer, 64, false};

// Keeps only the type's low bits and, for a signed type whose top bit is set, fills the bits above
// with ones. Example: raw 0xFFFFFFFF as int is masked, its top bit is set, and it becomes all
// ones, which is -1; as unsigned int it stays 4294967295. Pointers are treated as signed 32-bit,
// and bool becomes 0 or 1.
std::uint64_t normalize(std::uint64_t raw, const CType& t) {
  if (t.kind == CType::Kind::Bool) return raw != 0 ? 1 : 0;
  const int bits = t.kind == CType::Kind::Pointer ? 32 : t.bits;
  const bool isSigned = t.kind == CType::Kind::Pointer ? true : t.isSigned;
  // A shift by 64 would be undefined, and a 64-bit type needs no masking.
  if (bits >= 64) return raw;
  const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
  raw &= mask;
  if (isSigned && (raw >> (bits - 1)) != 0) raw |= ~mask;
  return raw;
}

Value make(std::uint64_t raw, CType t) { return Value{normalize(raw, t), t}; }

bool isPunct(const Token& t, std::string_view p) {
  return t.kind == Kind::Punctuator && t.text == p;
}

// Parses a character constant as GCC does for a 32-bit target: each
// character is a signed char, several characters are shifted together.
std::optional<Value> parseChar(const std::string& text) {
  // A valid constant has at least one character between quotes; a prefixed form such as L'x' fails
  // here.
  if (text.size() < 3 || text.front() != '\'' || text.back() != '\'') return std::nullopt;
  std::vector<int> chars;
  for (std::size_t i = 1; i + 1 < text.size();) {
    char c = text[i];
    if (c != '\\') {
      chars.push_back(static_cast<unsigned char>(c));
      ++i;
      continue;
    }
    // The backslash must be followed by at least one character before the closing quote.
    if (i + 2 >= text.size()) return std::nullopt;
    const char e = text[i + 1];
    i += 2;
    switch (e) {
      case 'n': chars.push_back('\n'); break;
      case 't': chars.push_back('\t'); break;
      case 'r': chars.push_back('\r'); break;
      case 'a': chars.push_back('\a'); break;
      case 'b': chars.push_back('\b'); break;
      case 'f': chars.push_back('\f'); break;
      case 'v': chars.push_back('\v'); break;
      case 'e': chars.push_back(27); break;
      case '\\': case '\'': case '"': case '?': chars.push_back(e); break;
      case 'x': {
        int v = 0;
        std::size_t digits = 0;
        // The bound i + 1 < text.size() stops before the closing quote, and values over 255 are
        // rejected, not truncated.
        while (i + 1 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i]))) {
          const char d = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
          v = v * 16 + (d <= '9' ? d - '0' : d - 'a' + 10);
          ++i;
          ++digits;
        }
        if (digits == 0 || v > 255) return std::nullopt;
        chars.push_back(v);
        break;
      }
      default: {
        if (e < '0' || e > '7') return std::nullopt;
        int v = e - '0';
        // At most three octal digits in all (the first is already read), so '\101' gives 65 and
        // '\400' (256) fails.
        for (int k = 0; k < 2 && i + 1 < text.size() && text[i] >= '0' && text[i] <= '7'; ++k) {
          v = v * 8 + (text[i] - '0');
          ++i;
        }
        if (v > 255) return std::nullopt;
        chars.push_back(v);
      }
    }
  }
  // An empty constant fails, and so does one with more than four characters, which is wider than
  // int.
  if (chars.empty() || chars.size() > 4) return std::nullopt;
  // A single character is sign-extended as a signed char, so '\xff' gives -1.
  if (chars.size() == 1) {
    return make(static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(chars[0]))),
                kInt);
  }
  // Several characters are packed with the first one highest: 'ab' gives 0x6162 = 24930.
  std::uint64_t v = 0;
  for (int c : chars) v = (v << 8) | static_cast<std::uint64_t>(c & 0xff);
  return make(v, kInt);
}

// Recursive-descent parser over expanded tokens. While `skip_` is non-zero
// the operands are parsed but not required to evaluate (the unevaluated side
// of && || ?:).
class Parser {
 public:
  Parser(const std::vector<Token>& tokens, const Evaluator& ev, const Symbols& symbols, bool pp)
      : t_(tokens), ev_(ev), symbols_(symbols), pp_(pp) {}

  // The whole token list must form one expression; any tokens left over mean failure.
  std::optional<Value> parseAll() {
    auto v = conditional();
    if (!v || pos_ != t_.size()) return std::nullopt;
    return v;
  }

 private:
  const Token* peek(std::size_t ahead = 0) const {
    return pos_ + ahead < t_.size() ? &t_[pos_ + ahead] : nullptr;
  }
  bool accept(std::string_view p) {
    if (const Token* t = peek(); t && isPunct(*t, p)) {
      ++pos_;
      return true;
    }
    return false;
  }

  // In #if every operand widens to the 64-bit type of its signedness. Elsewhere bool and types
  // narrower than int become int, as in C's integer promotions.
  CType promote(CType t) const {
    if (pp_) return t.isSigned ? kLongLong : kULongLong;
    if (t.kind == CType::Kind::Bool || t.bits < 32) return kInt;
    return t;
  }
  // Applies the usual arithmetic conversions for this target. Pointers have no common type. After
  // promotion a 64-bit operand wins, and the result is unsigned if any 64-bit operand is unsigned.
  // Otherwise both operands are 32-bit, and any unsigned one makes the result unsigned int.
  // Example: -1 < 1u compares 4294967295 with 1 and is false.
  std::optional<CType> common(CType a, CType b) const {
    if (a.kind == CType::Kind::Pointer || b.kind == CType::Kind::Pointer) return std::nullopt;
    a = promote(a);
    b = promote(b);
    if (a.bits == 64 || b.bits == 64) {
      if ((a.bits == 64 && !a.isSigned) || (b.bits == 64 && !b.isSigned)) return kULongLong;
      return kLongLong;
    }
    return (a.isSigned && b.isSigned) ? kInt : kUInt;
  }
  // C gives comparisons and logical operators the type int, but in #if they are 64-bit to match
  // every other operand there.
  Value boolean(bool b) const { return make(b ? 1 : 0, pp_ ? kLongLong : kInt); }

  // On a skipped side such an error stands for 0, so with x true, 'x ? 1 : 1/0' still evaluates to
  // 1. Elsewhere the error fails the whole expression. Errors in parsing itself return nullopt
  // whether or not skip_ is set.
  std::optional<Value> fail() {
    if (skip_ > 0) return boolean(false);
    return std::nullopt;
  }

  std::optional<Value> conditional() {
    auto c = binary(0);
    if (!c) return std::nullopt;
    if (!accept("?")) return c;
    // The condition decides which branch is counted as skipped. Both branches are still parsed so
    // that the position moves past them.
    const bool truth = c->raw != 0;
    if (!truth) ++skip_;
    auto a = conditional();
    if (!truth) --skip_;
    if (!a || !accept(":")) return std::nullopt;
    if (truth) ++skip_;
    auto b = conditional();
    if (truth) --skip_;
    if (!b) return std::nullopt;
    // Two pointer branches are returned as they are; a pointer against an integer is an error.
    if (a->type.kind == CType::Kind::Pointer || b->type.kind == CType::Kind::Pointer) {
      if (a->type.kind != b->type.kind) return fail();
      return truth ? a : b;
    }
    auto t = common(a->type, b->type);
    if (!t) return fail();
    // The chosen branch takes the common type of both branches, so 'c ? -1 : 0u' with c true gives
    // 4294967295.
    return convert(truth ? *a : *b, *t);
  }

  // Higher levels bind tighter. Anything else, including ? : and ), gets -1, which ends a run of
  // binary operators.
  static int precedence(const Token& t) {
    if (t.kind != Kind::Punctuator) return -1;
    const std::string& p = t.text;
    if (p == "||") return 1;
    if (p == "&&") return 2;
    if (p == "|") return 3;
    if (p == "^") return 4;
    if (p == "&") return 5;
    if (p == "==" || p == "!=") return 6;
    if (p == "<" || p == ">" || p == "<=" || p == ">=") return 7;
    if (p == "<<" || p == ">>") return 8;
    if (p == "+" || p == "-") return 9;
    if (p == "*" || p == "/" || p == "%") return 10;
    return -1;
  }

  // Operators at minPrec or above are taken, and each right side is parsed one level higher, which
  // makes every level left-associative: 8 - 2 - 1 is (8 - 2) - 1 = 5.
  std::optional<Value> binary(int minPrec) {
    auto left = unary();
    if (!left) return std::nullopt;
    while (true) {
      const Token* op = peek();
      if (op == nullptr) break;
      const int prec = precedence(*op);
      if (prec < 0 || prec < minPrec) break;
      const std::string p = op->text;
      ++pos_;
      std::optional<Value> right;
      if (p == "&&" || p == "||") {
        // A 0 left operand alone decides &&, and a nonzero one decides ||. The right side is then
        // parsed under skip and its value ignored.
        const bool decided = (p == "&&") ? left->raw == 0 : left->raw != 0;
        if (decided) ++skip_;
        right = binary(prec + 1);
        if (decided) --skip_;
        if (!right) return std::nullopt;
        left = decided ? boolean(p == "||") : boolean(right->raw != 0);
        continue;
      }
      right = binary(prec + 1);
      if (!right) return std::nullopt;
      left = apply(p, *left, *right);
      if (!left) return std::nullopt;
    }
    return left;
  }

  std::optional<Value> apply(const std::string& p, Value a, Value b) {
    // Shifts do not use the common type. The result has the promoted left type, and the count must
    // be nonnegative and below that type's width, else fail. So 1 << 32 fails on int, while 1LL <<
    // 32 gives 4294967296 (in #if both are 64-bit).
    if (p == "<<" || p == ">>") {
      if (a.type.kind == CType::Kind::Pointer || b.type.kind == CType::Kind::Pointer) return fail();
      const CType t = promote(a.type);
      const Value l = convert(a, t);
      const Value r = convert(b, promote(b.type));
      const bool negative = r.type.isSigned && r.asSigned() < 0;
      if (negative || r.raw >= static_cast<std::uint64_t>(t.bits)) return fail();
      if (p == "<<") return make(l.raw << r.raw, t);
      // A signed right shift is arithmetic, so -8 >> 1 gives -4.
      if (t.isSigned) return make(static_cast<std::uint64_t>(l.asSigned() >> r.raw), t);
      return make(l.raw >> r.raw, t);
    }
    auto t = common(a.type, b.type);
    if (!t) return fail();
    const Value l = convert(a, *t);
    const Value r = convert(b, *t);
    const bool s = t->isSigned;
    // Comparisons follow the common type's signedness, on raw bits already normalized to it.
    if (p == "==") return boolean(l.raw == r.raw);
    if (p == "!=") return boolean(l.raw != r.raw);
    if (p == "<") return boolean(s ? l.asSigned() < r.asSigned() : l.raw < r.raw);
    if (p == ">") return boolean(s ? l.asSigned() > r.asSigned() : l.raw > r.raw);
    if (p == "<=") return boolean(s ? l.asSigned() <= r.asSigned() : l.raw <= r.raw);
    if (p == ">=") return boolean(s ? l.asSigned() >= r.asSigned() : l.raw >= r.raw);
    // The arithmetic wraps on 64 bits and make then truncates to the type: 0x7fffffff + 1 as int
    // gives -2147483648.
    if (p == "+") return make(l.raw + r.raw, *t);
    if (p == "-") return make(l.raw - r.raw, *t);
    if (p == "*") return make(l.raw * r.raw, *t);
    if (p == "&") return make(l.raw & r.raw, *t);
    if (p == "|") return make(l.raw | r.raw, *t);
    if (p == "^") return make(l.raw ^ r.raw, *t);
    if (p == "/" || p == "%") {
      // Division by zero fails, and so does the one signed 64-bit quotient that overflows.
      if (r.raw == 0) return fail();
      if (s) {
        const std::int64_t x = l.asSigned();
        const std::int64_t y = r.asSigned();
        if (x == std::numeric_limits<std::int64_t>::min() && y == -1) return fail();
        return make(static_cast<std::uint64_t>(p == "/" ? x / y : x % y), *t);
      }
      return make(p == "/" ? l.raw / r.raw : l.raw % r.raw, *t);
    }
    return std::nullopt;
  }

  // The length of a parenthesised type name starting at pos_ ("(" included),
  // or 0 when the parentheses hold something else.
  std::size_t castLength(CType& type) const {
    // Casts are recognised only outside #if. A nested '(' ends the search, so parentheses holding
    // parentheses are never a cast. If typeName rejects the inner tokens, the parentheses are a
    // grouped expression instead. Example: '(unsigned short)' at pos_ gives 4.
    if (pp_ || !peek() || !isPunct(*peek(), "(")) return 0;
    std::size_t end = pos_ + 1;
    while (end < t_.size() && !isPunct(t_[end], ")") && !isPunct(t_[end], "(")) ++end;
    if (end >= t_.size() || !isPunct(t_[end], ")")) return 0;
    std::vector<Token> inner(t_.begin() + static_cast<std::ptrdiff_t>(pos_ + 1),
                             t_.begin() + static_cast<std::ptrdiff_t>(end));
    auto t = ev_.typeName(inner);
    if (!t) return 0;
    type = *t;
    return end + 1 - pos_;
  }

  std::optional<Value> unary() {
    const Token* t = peek();
    if (t == nullptr) return std::nullopt;
    // __extension__ is dropped before a unary operand.
    if (t->kind == Kind::Identifier && t->text == "__extension__") {
      ++pos_;
      return unary();
    }
    if (t->kind == Kind::Punctuator) {
      const std::string p = t->text;
      if (p == "-" || p == "+" || p == "~" || p == "!") {
        ++pos_;
        auto v = unary();
        if (!v) return std::nullopt;
        // On a pointer only ! is allowed, and it gives 1 when the pointer's raw value is 0.
        if (v->type.kind == CType::Kind::Pointer) {
          if (p == "!") return boolean(v->raw == 0);
          return fail();
        }
        if (p == "!") return boolean(v->raw == 0);
        const CType pt = promote(v->type);
        const Value x = convert(*v, pt);
        // Negation is two's complement on the promoted value: -1 normalizes to int -1, while -1u
        // gives 4294967295.
        if (p == "-") return make(~x.raw + 1, pt);
        if (p == "~") return make(~x.raw, pt);
        return x;
      }
      if (p == "(") {
        CType type;
        if (const std::size_t len = castLength(type); len > 0) {
          pos_ += len;
          auto v = unary();
          if (!v) return std::nullopt;
          // A cast to void, a floating type or a struct or union gives no integer value.
          if (type.kind == CType::Kind::Other) return fail();
          return convert(*v, type);
        }
        ++pos_;
        auto v = conditional();
        if (!v || !accept(")")) return std::nullopt;
        return v;
      }
    }
    if (t->kind == Kind::Identifier && t->text == "sizeof" && !pp_) {
      ++pos_;
      CType type;
      const std::size_t len = castLength(type);
      if (len == 0) return std::nullopt;
      pos_ += len;
      if (type.kind == CType::Kind::Other) return fail();
      // sizeof accepts only a parenthesised type name; a pointer counts 4 bytes and _Bool 1, and
      // the result is unsigned int.
      const int bits = type.kind == CType::Kind::Pointer ? 32 : type.kind == CType::Kind::Bool ? 8 : type.bits;
      return make(static_cast<std::uint64_t>(bits / 8), kUInt);
    }
    return primary();
  }

  std::optional<Value> primary() {
    // unary has already checked that a token exists at pos_.
    const Token& t = t_[pos_];
    ++pos_;
    switch (t.kind) {
      case Kind::Number: {
        auto v = parseIntegerLiteral(t.text, pp_);
        if (!v) return std::nullopt;
        return v;
      }
      case Kind::Char: {
        if (t.text.front() != '\'') return std::nullopt;
        auto v = parseChar(t.text);
        // In #if a character constant is widened to long long like every other operand.
        if (v && pp_) return convert(*v, kLongLong);
        return v;
      }
      case Kind::Identifier: {
        // In #if an identifier left after expansion counts as 0.
        if (pp_) return boolean(false);
        // Outside #if an identifier must be a known enumerator, or the expression fails.
        auto it = symbols_.enumerators.find(t.text);
        if (it != symbols_.enumerators.end()) return it->second;
        return std::nullopt;
      }
      default:
        return std::nullopt;
    }
  }

  const std::vector<Token>& t_;
  const Evaluator& ev_;
  const Symbols& symbols_;
  bool pp_;
  std::size_t pos_ = 0;
  // Counts the nested unevaluated sides currently being parsed; fail tolerates errors while it is
  // above zero.
  int skip_ = 0;
};

}  // namespace

// Other types leave the value unchanged. Conversion to _Bool tests for nonzero rather than
// truncating, so 256 becomes 1, not 0. Every other type is truncated and sign-extended by make.
Value convert(Value v, CType t) {
  if (t.kind == CType::Kind::Other) return v;
  if (t.kind == CType::Kind::Bool) return Value{v.raw != 0 ? 1u : 0u, t};
  return make(v.raw, t);
}

std::optional<Value> parseIntegerLiteral(const std::string& text, bool preprocessor) {
  std::size_t end = text.size();
  bool unsignedSuffix = false;
  int longs = 0;
  // Suffixes are read from the end, with at most one u placed anywhere among the ls, so 10ul, 10lu
  // and 10ull are all accepted. A second u ends the loop and then fails as a digit.
  while (end > 0) {
    const char c = text[end - 1];
    if ((c == 'u' || c == 'U') && !unsignedSuffix) {
      unsignedSuffix = true;
      --end;
    } else if (c == 'l' || c == 'L') {
      ++longs;
      --end;
    } else {
      break;
    }
  }
  // Three ls fail, and so does a literal that is all suffix.
  if (longs > 2 || end == 0) return std::nullopt;
  std::string digits = text.substr(0, end);
  int base = 10;
  std::size_t start = 0;
  // The 0x and 0b prefixes come first, then a leading 0 for octal; a lone '0' stays decimal. A
  // bare '0x' leaves no digits and fails the next check.
  if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    start = 2;
  } else if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'b' || digits[1] == 'B')) {
    base = 2;
    start = 2;
  } else if (digits.size() > 1 && digits[0] == '0') {
    base = 8;
    start = 1;
  }
  if (start >= digits.size()) return std::nullopt;
  std::uint64_t v = 0;
  for (std::size_t i = start; i < digits.size(); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(digits[i])));
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    // A digit at or beyond the base fails, so 08 is rejected, and so are a to f in decimal.
    if (d >= base) return std::nullopt;
    // Rejects a value that would pass 64 bits, before the multiplication.
    if (v > (std::numeric_limits<std::uint64_t>::max() - static_cast<std::uint64_t>(d)) /
                static_cast<std::uint64_t>(base)) {
      return std::nullopt;
    }
    v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  // In #if only the 64-bit types exist; the literal is unsigned when suffixed u or when it is
  // above the long long range.
  if (preprocessor) {
    const bool u = unsignedSuffix || v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return Value{v, u ? kULongLong : kLongLong};
  }
  // Candidate types in order; long has the width of int on this target.
  const bool decimal = base == 10;
  constexpr std::uint64_t kIntMax = 0x7fffffff;
  constexpr std::uint64_t kUIntMax = 0xffffffff;
  constexpr std::uint64_t kLLMax = 0x7fffffffffffffff;
  std::vector<CType> candidates;
  // A decimal literal without u tries only signed types; others also try the unsigned type of each
  // width, and ll skips the 32-bit types. Examples: 0xFFFFFFFF is unsigned int, 4294967295 is long
  // long, and 2147483648u is unsigned int.
  if (longs < 2) {
    if (!unsignedSuffix) candidates.push_back(kInt);
    if (unsignedSuffix || !decimal) candidates.push_back(kUInt);
  }
  if (!unsignedSuffix) candidates.push_back(kLongLong);
  if (unsignedSuffix || !decimal) candidates.push_back(kULongLong);
  for (const CType& t : candidates) {
    const std::uint64_t max = t.bits == 32 ? (t.isSigned ? kIntMax : kUIntMax)
                                           : (t.isSigned ? kLLMax : ~std::uint64_t{0});
    if (v <= max) return Value{v, t};
  }
  // No candidate holds the value, as with a decimal literal above the long long range and no u.
  return std::nullopt;
}

// Reads a type name from its specifier words, taking typedefs and enum tags from the symbols. Any
// * makes it a 32-bit pointer, after which only qualifiers may follow. A typedef or enum tag may
// not combine with builtin words or with a second name. Examples: 'unsigned long long' is unsigned
// 64-bit, 'long' is 32-bit, 'char' is signed 8-bit, and 'enum E' is E's recorded type, or unsigned
// int when E is unknown.
std::optional<CType> Evaluator::typeName(const std::vector<Token>& tokens) const {
  int longs = 0;
  bool isUnsigned = false;
  bool isSigned = false;
  bool sawInt = false;
  int base = 0;  // 8, 16 for char and short
  bool isVoid = false;
  bool isBool = false;
  bool isFloat = false;
  bool pointer = false;
  bool aggregate = false;
  std::optional<CType> named;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (isPunct(t, "*")) {
      pointer = true;
      continue;
    }
    // Any other kind of token, such as a number or a bracket, means the tokens are not a type
    // name.
    if (t.kind != Kind::Identifier) return std::nullopt;
    const std::string& w = t.text;
    if (pointer && w != "const" && w != "volatile" && w != "__restrict" && w != "restrict") {
      return std::nullopt;
    }
    if (w == "const" || w == "volatile" || w == "__const" || w == "__volatile__" ||
        w == "__restrict" || w == "restrict" || w == "__extension__") {
      continue;
    }
    if (w == "unsigned" || w == "__unsigned") {
      isUnsigned = true;
    } else if (w == "signed" || w == "__signed__" || w == "__signed") {
      isSigned = true;
    } else if (w == "long") {
      ++longs;
    } else if (w == "int") {
      sawInt = true;
    } else if (w == "short") {
      base = 16;
    } else if (w == "char") {
      base = 8;
    } else if (w == "void") {
      isVoid = true;
    } else if (w == "_Bool") {
      isBool = true;
    } else if (w == "float" || w == "double") {
      isFloat = true;
    } else if (w == "struct" || w == "union") {
      // struct and union need a tag name after them.
      if (i + 1 >= tokens.size() || tokens[i + 1].kind != Kind::Identifier) return std::nullopt;
      aggregate = true;
      ++i;
    } else if (w == "enum") {
      if (i + 1 >= tokens.size() || tokens[i + 1].kind != Kind::Identifier) return std::nullopt;
      auto it = symbols_.enumTags.find(tokens[i + 1].text);
      named = it != symbols_.enumTags.end() ? it->second : kUInt;
      ++i;
    } else {
      if (named) return std::nullopt;
      auto it = symbols_.typedefs.find(w);
      if (it == symbols_.typedefs.end()) return std::nullopt;
      named = it->second;
    }
  }
  if (pointer) return CType{CType::Kind::Pointer, 32, false};
  const bool builtin = longs > 0 || isUnsigned || isSigned || sawInt || base != 0 || isVoid ||
                       isBool || isFloat || aggregate;
  if (named && builtin) return std::nullopt;
  if (named) return named;
  if (!builtin) return std::nullopt;
  // void, floating and aggregate types are returned as Other: castLength still takes them as
  // casts, and unary then fails on them.
  if (isVoid || isFloat || aggregate) return CType{CType::Kind::Other, 0, false};
  if (isBool) return CType{CType::Kind::Bool, 8, false};
  // short and char keep their width whatever longs is; two longs make 64 bits, and one or none
  // make 32.
  const int bits = base != 0 ? base : longs == 2 ? 64 : 32;
  return CType{CType::Kind::Integer, bits, !isUnsigned};
}

// An empty token list, such as an empty macro body, has no value.
std::optional<Value> Evaluator::evaluateExpanded(const std::vector<Token>& tokens) const {
  if (tokens.empty()) return std::nullopt;
  Parser parser(tokens, *this, symbols_, false);
  return parser.parseAll();
}

std::optional<std::int64_t> Evaluator::valueOf(const std::vector<Token>& tokens) const {
  // The tokens are macro-expanded first. The result is converted to long long, so an unsigned int
  // keeps its value: 0xFFFFFFFF stays 4294967295.
  auto v = evaluateExpanded(macros_.expand(tokens));
  if (!v) return std::nullopt;
  return convert(*v, kLongLong).asSigned();
}

std::optional<bool> Evaluator::condition(const std::vector<Token>& tokens) const {
  // defined X and defined(X) become 0 or 1 before expansion, so the macro name is not expanded
  // away; a malformed defined fails the condition.
  std::vector<Token> resolved;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.kind == Kind::Identifier && t.text == "defined") {
      std::size_t j = i + 1;
      const bool paren = j < tokens.size() && isPunct(tokens[j], "(");
      if (paren) ++j;
      if (j >= tokens.size() || tokens[j].kind != Kind::Identifier) return std::nullopt;
      const bool isDefined = macros_.find(tokens[j].text) != nullptr;
      if (paren) {
        ++j;
        if (j >= tokens.size() || !isPunct(tokens[j], ")")) return std::nullopt;
      }
      Token v;
      v.kind = Kind::Number;
      v.spaceBefore = t.spaceBefore;
      v.text.push_back(isDefined ? '1' : '0');
      resolved.push_back(std::move(v));
      i = j;
      continue;
    }
    resolved.push_back(t);
  }
  std::vector<Token> expanded = macros_.expand(std::move(resolved));
  // A condition that expands to nothing has no value.
  if (expanded.empty()) return std::nullopt;
  Parser parser(expanded, *this, symbols_, true);
  auto v = parser.parseAll();
  if (!v) return std::nullopt;
  // The condition is true when the 64-bit result is nonzero.
  return v->raw != 0;
}

}  // namespace qorvane::tablegen
