/*
 * Splits C text into preprocessing tokens and rewrites it in simpler forms: `tokenize` walks the
 * text once and records for each token whether blanks or comments came before it, and `spell` uses
 * that flag to write tokens back. `stripComments` and `foldBlanks` work on raw text instead, but
 * both copy string and character literals unchanged, so comment markers and blanks inside quotes
 * survive. All of them use `literalStop` to find where a literal ends.
 */
#include "Tokens.h"

#include <array>
#include <algorithm>
#include <cctype>

namespace qorvane::tablegen {
namespace {

// '$' counts as a letter, so a$b stays one identifier.
bool isIdentStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}
bool isIdentChar(char c) {
  return isIdentStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

// Where the character or string literal whose opening quote is at `open`
// stops: at its closing quote, or at the line end or text end that cuts it.
std::size_t literalStop(std::string_view s, std::size_t open) {
  std::size_t k = open + 1;
  while (k < s.size() && s[k] != s[open] && s[k] != '\n') k += (s[k] == '\\' && k + 1 < s.size()) ? 2 : 1;
  return k;
}

// The first match wins, so each three- or four-character punctuator comes before its two-character
// prefix ("<<=" before "<<"); "##" is not listed and is matched at its own step below.
constexpr std::array<std::string_view, 23> kLongPunctuators = {
    "%:%:", "...", "<<=", ">>=", "->", "++", "--", "<<", ">>", "<=", ">=", "==",
    "!=",   "&&",  "||",  "*=",  "/=", "%=", "+=", "-=", "&=", "^=", "|="};

}  // namespace

std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> out;
  bool space = false;
  std::size_t i = 0;
  const std::size_t n = s.size();
  // Gives the token the blank flag gathered since the previous token, then clears the flag.
  auto push = [&](Token::Kind kind, std::size_t from, std::size_t to) {
    Token t;
    t.kind = kind;
    t.spaceBefore = space;
    t.text.assign(s.substr(from, to - from));
    out.push_back(std::move(t));
    space = false;
  };
  while (i < n) {
    const char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
      space = true;
      ++i;
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      const std::size_t end = s.find("*/", i + 2);
      // An unterminated block comment swallows the rest of the text.
      i = end == std::string_view::npos ? n : end + 2;
      space = true;
    } else if (c == '/' && i + 1 < n && s[i + 1] == '/') {
      const std::size_t end = s.find('\n', i);
      // Stops on the newline itself, which the next pass reads as a blank.
      i = end == std::string_view::npos ? n : end;
      space = true;
    } else if (isIdentStart(c)) {
      std::size_t j = i;
      while (j < n && isIdentChar(s[j])) ++j;
      const std::string_view word = s.substr(i, j - i);
      // Encoding prefixes of character and string literals.
      if (j < n && (s[j] == '"' || s[j] == '\'') &&
          (word == "L" || word == "u" || word == "U" || word == "u8")) {
        const char quote = s[j];
        std::size_t k = literalStop(s, j);
        // A literal cut by a line end or the text end becomes a token without a closing quote.
        if (k < n && s[k] == quote) ++k;
        push(quote == '"' ? Token::Kind::String : Token::Kind::Char, i, k);
        i = k;
      } else {
        push(Token::Kind::Identifier, i, j);
        i = j;
      }
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      // A preprocessing number runs over letters, digits and dots, plus a sign right after e, E, p
      // or P, so "1.5e-3f" and "0x1e+2" are each one token.
      std::size_t j = i + 1;
      while (j < n) {
        const char d = s[j];
        if ((d == '+' || d == '-') &&
            (s[j - 1] == 'e' || s[j - 1] == 'E' || s[j - 1] == 'p' || s[j - 1] == 'P')) {
          ++j;
        } else if (isIdentChar(d) || d == '.') {
          ++j;
        } else {
          break;
        }
      }
      push(Token::Kind::Number, i, j);
      i = j;
    } else if (c == '"' || c == '\'') {
      std::size_t k = literalStop(s, i);
      if (k < n && s[k] == c) ++k;
      push(c == '"' ? Token::Kind::String : Token::Kind::Char, i, k);
      i = k;
    } else if (static_cast<unsigned char>(c) >= 0x80 || std::iscntrl(static_cast<unsigned char>(c))) {
      // Each such byte becomes a lone Other token, and tableLine drops any macro whose body holds
      // one.
      push(Token::Kind::Other, i, i + 1);
      ++i;
    } else {
      std::size_t len = 1;
      for (std::string_view p : kLongPunctuators) {
        if (s.substr(i, p.size()) == p) {
          len = p.size();
          break;
        }
      }
      if (len == 1 && c == '#' && i + 1 < n && s[i + 1] == '#') len = 2;
      push(Token::Kind::Punctuator, i, i + len);
      i += len;
    }
  }
  return out;
}

std::string stripComments(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      // When a literal stops at a newline, the +1 copies that newline too; min keeps the end
      // inside the text.
      const std::size_t end = std::min(literalStop(s, i) + 1, s.size());
      out.append(s.substr(i, end - i));
      i = end - 1;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const std::size_t end = s.find("*/", i + 2);
      const std::size_t stop = end == std::string_view::npos ? s.size() : end + 2;
      // One space stands for the comment, and its newlines are kept, so every later line keeps its
      // line number.
      out.push_back(' ');
      for (std::size_t k = i; k < stop; ++k) {
        if (s[k] == '\n') out.push_back('\n');
      }
      i = stop - 1;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      const std::size_t end = s.find('\n', i);
      out.push_back(' ');
      // Leaves i just before the newline, so the loop copies the newline itself.
      i = (end == std::string_view::npos ? s.size() : end) - 1;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string foldBlanks(std::string_view text) {
  std::string out;
  bool pending = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
      // A blank is remembered only after output has begun, and it is written only before a later
      // non-blank, so leading and trailing blanks vanish.
      pending = !out.empty();
      continue;
    }
    if (pending) out.push_back(' ');
    pending = false;
    if (c == '"' || c == '\'') {
      // A string or character literal stays byte for byte.
      const std::size_t end = std::min(literalStop(text, i) + 1, text.size());
      out.append(text.substr(i, end - i));
      i = end - 1;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string spell(const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& t : tokens) {
    // No space before the first token: a, + (blank before) and 1 (blank before) give "a + 1".
    if (t.spaceBefore && !out.empty()) out.push_back(' ');
    out += t.text;
  }
  return out;
}

}  // namespace qorvane::tablegen
