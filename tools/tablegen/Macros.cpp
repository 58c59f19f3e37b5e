/*
 * Parses #define lines into Macro records, keeps them by name and expands token lists with hide
 * sets as C's preprocessor does. Each token carries a sorted list of numeric macro ids, issued by
 * id, that must not expand in it again. expand pops tokens from a reversed pending stack;
 * substitute builds a macro's replacement and marks every produced token with the caller's hide
 * set. The replacement goes back onto pending, so it is rescanned together with the tokens that
 * follow it.
 */
#include "Macros.h"

#include <algorithm>
#include <cctype>

namespace qorvane::tablegen {
namespace {

bool isPunct(const Token& t, std::string_view p) {
  return t.kind == Token::Kind::Punctuator && t.text == p;
}

// Each id is inserted at its sorted place and duplicates are skipped, keeping hide sorted for
// binary_search and set_intersection.
void addHide(Token& t, const std::vector<std::uint32_t>& hide) {
  for (std::uint32_t h : hide) {
    auto it = std::lower_bound(t.hide.begin(), t.hide.end(), h);
    if (it == t.hide.end() || *it != h) t.hide.insert(it, h);
  }
}

std::vector<std::uint32_t> intersect(const std::vector<std::uint32_t>& a,
                                     const std::vector<std::uint32_t>& b) {
  std::vector<std::uint32_t> out;
  // Both inputs must be sorted, which addHide and expand keep.
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

Token stringize(const std::vector<Token>& arg) {
  std::string s = "\"";
  bool first = true;
  for (const Token& t : arg) {
    // One space stands for any blanks before a token, none before the first; in string and
    // character literals '"' and '\' are escaped, so x "a" becomes "x \"a\"".
    if (t.spaceBefore && !first) s.push_back(' ');
    first = false;
    if (t.kind == Token::Kind::String || t.kind == Token::Kind::Char) {
      for (char c : t.text) {
        if (c == '"' || c == '\\') s.push_back('\\');
        s.push_back(c);
      }
    } else {
      s += t.text;
    }
  }
  s.push_back('"');
  Token t;
  t.kind = Token::Kind::String;
  t.text = std::move(s);
  return t;
}

// Pastes two tokens; a paste that does not form one token keeps both.
std::vector<Token> paste(const Token& left, const Token& right) {
  // The joined text is retokenized: x and 1 give x1 with left's spacing, while + and - give two
  // tokens, so both operands are kept unchanged.
  std::vector<Token> joined = tokenize(left.text + right.text);
  if (joined.size() == 1) {
    joined[0].spaceBefore = left.spaceBefore;
    return joined;
  }
  return {left, right};
}

}  // namespace

std::optional<std::pair<std::string, Macro>> parseDefine(std::string_view rest) {
  std::size_t i = 0;
  while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
  std::size_t j = i;
  while (j < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[j])) || rest[j] == '_' ||
                             rest[j] == '$')) {
    ++j;
  }
  // A name must be non-empty and not start with a digit; "$" counts as a name character.
  if (j == i || std::isdigit(static_cast<unsigned char>(rest[i]))) return std::nullopt;
  std::string name(rest.substr(i, j - i));
  Macro m;
  std::string_view body = rest.substr(j);
  // Only a "(" straight after the name makes the macro function-like, so "#define F (x)" is
  // object-like; the parameter list runs to the first ")".
  if (!body.empty() && body[0] == '(') {
    m.functionLike = true;
    const std::size_t close = body.find(')');
    if (close == std::string_view::npos) return std::nullopt;
    bool afterName = false;
    for (const Token& t : tokenize(body.substr(1, close - 1))) {
      if (t.kind == Token::Kind::Identifier) {
        m.params.push_back(t.text);
        afterName = true;
        continue;
      }
      // A lone "..." adds the parameter __VA_ARGS__; "args..." marks the macro variadic with args
      // already its last parameter.
      if (isPunct(t, "...")) {
        m.variadic = true;
        // GNU named variadic parameter "args..." takes the rest itself.
        if (!afterName) m.params.push_back("__VA_ARGS__");
      }
      afterName = false;
    }
    body = body.substr(close + 1);
  }
  m.body = tokenize(body);
  // The first body token gets no leading space, and text keeps the body with its blanks folded.
  if (!m.body.empty()) m.body.front().spaceBefore = false;
  m.text = foldBlanks(body);
  return std::make_pair(std::move(name), std::move(m));
}

void MacroTable::define(const std::string& name, Macro macro) { macros_[name] = std::move(macro); }

void MacroTable::undefine(const std::string& name) { macros_.erase(name); }

const Macro* MacroTable::find(const std::string& name) const {
  auto it = macros_.find(name);
  return it == macros_.end() ? nullptr : &it->second;
}

std::uint32_t MacroTable::id(const std::string& name) const {
  // Ids go out in order of first request, 0 then 1 and so on, and a name keeps its id afterwards.
  auto [it, inserted] = ids_.try_emplace(name, static_cast<std::uint32_t>(ids_.size()));
  return it->second;
}

std::vector<Token> MacroTable::substitute(const Macro& m,
                                          const std::vector<std::vector<Token>>& args,
                                          const std::vector<std::uint32_t>& hide) const {
  auto paramIndex = [&](const Token& t) -> int {
    if (t.kind != Token::Kind::Identifier) return -1;
    for (std::size_t k = 0; k < m.params.size(); ++k) {
      if (m.params[k] == t.text) return static_cast<int>(k);
    }
    return -1;
  };
  // Each argument is fully expanded at most once, and only when a plain use needs it.
  std::vector<std::optional<std::vector<Token>>> expanded(args.size());
  std::vector<Token> out;
  const auto& body = m.body;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const Token& t = body[i];
    // "#" before a parameter stringizes the raw argument, and only in a function-like body.
    if (m.functionLike && isPunct(t, "#") && i + 1 < body.size() && paramIndex(body[i + 1]) >= 0) {
      Token s = stringize(args[static_cast<std::size_t>(paramIndex(body[i + 1]))]);
      s.spaceBefore = t.spaceBefore;
      out.push_back(std::move(s));
      ++i;
      continue;
    }
    // For "##" a parameter operand is taken unexpanded; out's last token is pasted to right's
    // first and the rest of right follows. An empty right leaves the left operand as is, and with
    // nothing on the left right goes in whole.
    if (isPunct(t, "##") && i + 1 < body.size()) {
      const Token& next = body[i + 1];
      ++i;
      const int p = paramIndex(next);
      std::vector<Token> right;
      if (p >= 0) {
        right = args[static_cast<std::size_t>(p)];
        // GNU comma elision: ", ## __VA_ARGS__" with no variable arguments.
        if (right.empty() && m.variadic && p + 1 == static_cast<int>(m.params.size()) &&
            !out.empty() && isPunct(out.back(), ",")) {
          out.pop_back();
          continue;
        }
      } else {
        right = {next};
      }
      if (right.empty()) continue;
      if (out.empty()) {
        out.insert(out.end(), right.begin(), right.end());
        continue;
      }
      Token left = out.back();
      out.pop_back();
      std::vector<Token> joined = paste(left, right.front());
      out.insert(out.end(), joined.begin(), joined.end());
      out.insert(out.end(), right.begin() + 1, right.end());
      continue;
    }
    const int p = paramIndex(t);
    if (p >= 0) {
      const auto k = static_cast<std::size_t>(p);
      // A parameter followed by "##" is inserted raw; any other use gets the expanded argument,
      // spaced like the parameter.
      const bool beforePaste = i + 1 < body.size() && isPunct(body[i + 1], "##");
      if (beforePaste) {
        std::vector<Token> raw = args[k];
        if (!raw.empty()) raw.front().spaceBefore = t.spaceBefore;
        out.insert(out.end(), raw.begin(), raw.end());
      } else {
        if (!expanded[k]) expanded[k] = expand(args[k]);
        std::vector<Token> e = *expanded[k];
        if (!e.empty()) e.front().spaceBefore = t.spaceBefore;
        out.insert(out.end(), e.begin(), e.end());
      }
      continue;
    }
    out.push_back(t);
  }
  // Every produced token, argument tokens included, gains the hide set.
  for (Token& t : out) addHide(t, hide);
  return out;
}

std::vector<Token> MacroTable::expand(std::vector<Token> tokens) const {
  // When steps or the stack exceed kLimit, expand returns an empty list, as it also does for an
  // unclosed call or a wrong argument count.
  constexpr std::size_t kLimit = 200000;
  std::vector<Token> out;
  // Reversed, so pending.back() is always the next token.
  std::vector<Token> pending(std::make_move_iterator(tokens.rbegin()),
                             std::make_move_iterator(tokens.rend()));
  std::size_t steps = 0;
  while (!pending.empty()) {
    if (++steps > kLimit || pending.size() > kLimit) return {};
    Token t = std::move(pending.back());
    pending.pop_back();
    const Macro* m = t.kind == Token::Kind::Identifier ? find(t.text) : nullptr;
    if (m == nullptr) {
      out.push_back(std::move(t));
      continue;
    }
    const std::uint32_t self = id(t.text);
    // A token already hiding its own macro is output unexpanded, which stops "#define X X + 1"
    // after one step.
    if (std::binary_search(t.hide.begin(), t.hide.end(), self)) {
      out.push_back(std::move(t));
      continue;
    }
    if (!m->functionLike) {
      std::vector<std::uint32_t> hide = t.hide;
      hide.insert(std::lower_bound(hide.begin(), hide.end(), self), self);
      std::vector<Token> body = substitute(*m, {}, hide);
      if (!body.empty()) body.front().spaceBefore = t.spaceBefore;
      for (auto it = body.rbegin(); it != body.rend(); ++it) pending.push_back(std::move(*it));
      continue;
    }
    // A function-like name not followed at once by "(" stays an ordinary identifier.
    if (pending.empty() || !isPunct(pending.back(), "(")) {
      out.push_back(std::move(t));
      continue;
    }
    // Collect the arguments up to the matching parenthesis.
    pending.pop_back();
    std::vector<std::vector<Token>> args(1);
    int depth = 0;
    bool closed = false;
    Token rparen;
    while (!pending.empty()) {
      Token a = std::move(pending.back());
      pending.pop_back();
      if (isPunct(a, "(")) {
        ++depth;
      } else if (isPunct(a, ")")) {
        if (depth == 0) {
          closed = true;
          rparen = std::move(a);
          break;
        }
        --depth;
      } else if (isPunct(a, ",") && depth == 0 &&
                 !(m->variadic && args.size() == m->params.size())) {
        args.emplace_back();
        continue;
      }
      args.back().push_back(std::move(a));
    }
    if (!closed) return {};
    // "F()" for a macro without parameters yields one empty argument, which is dropped; F(1) for
    // F(a, ...) gets an empty last argument.
    if (m->params.empty() && args.size() == 1 && args[0].empty()) args.clear();
    if (m->variadic && args.size() + 1 == m->params.size()) args.emplace_back();
    if (args.size() != m->params.size()) return {};
    for (auto& a : args) {
      if (!a.empty()) a.front().spaceBefore = false;
    }
    // The hide set is the ids hidden by both the name and the closing ")", plus the macro itself.
    std::vector<std::uint32_t> hide = intersect(t.hide, rparen.hide);
    hide.insert(std::lower_bound(hide.begin(), hide.end(), self), self);
    std::vector<Token> body = substitute(*m, args, hide);
    if (!body.empty()) body.front().spaceBefore = t.spaceBefore;
    for (auto it = body.rbegin(); it != body.rend(); ++it) pending.push_back(std::move(*it));
  }
  return out;
}

}  // namespace qorvane::tablegen
