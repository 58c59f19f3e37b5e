#include "Guards.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

#include "Tokens.h"

namespace qorvane::tablegen {
namespace {

using Kind = Token::Kind;

bool isPunct(const Token& t, std::string_view p) { return t.kind == Kind::Punctuator && t.text == p; }

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() > tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// One open conditional: the names its current branch knows to be undefined.
struct Frame {
  std::set<std::string> undefinedHere;
  std::set<std::string> undefinedInElse;
};

// GL_VERSION_1_1, WGL_VERSION_1_0: the OpenGL headers' version markers.
bool isVersionMarker(std::string_view upper) {
  const std::size_t at = upper.find("_VERSION_");
  if (at == std::string_view::npos || at == 0) return false;
  const std::string_view head = upper.substr(0, at);
  if (head != "GL" && head != "WGL" && head != "GLX") return false;
  const std::string_view rest = upper.substr(at + 9);
  const std::size_t sep = rest.find('_');
  if (sep == std::string_view::npos || sep == 0 || sep + 1 >= rest.size()) return false;
  auto digits = [](std::string_view d) {
    return std::all_of(d.begin(), d.end(), [](unsigned char c) { return std::isdigit(c); });
  };
  return digits(rest.substr(0, sep)) && digits(rest.substr(sep + 1));
}

}  // namespace

void NameUses::scan(std::string_view source) {
  const std::string text = stripComments(source);
  std::vector<Frame> frames;
  auto valueUse = [&](const Token& t) {
    if (t.kind == Kind::Identifier) uses_[t.text].forValue = true;
  };
  // Marks every identifier as a use of its value, except the operands of
  // "defined"; returns the names tested as "!defined NAME".
  auto expression = [&](const std::vector<Token>& tokens, std::size_t from) {
    std::set<std::string> negated;
    for (std::size_t i = from; i < tokens.size(); ++i) {
      if (tokens[i].kind == Kind::Identifier && tokens[i].text == "defined") {
        std::size_t j = i + 1;
        if (j < tokens.size() && isPunct(tokens[j], "(")) ++j;
        if (j < tokens.size() && tokens[j].kind == Kind::Identifier) {
          if (i > from && isPunct(tokens[i - 1], "!")) negated.insert(tokens[j].text);
          if (j + 1 < tokens.size() && isPunct(tokens[j + 1], ")") && isPunct(tokens[i + 1], "(")) ++j;
          i = j;
        }
        continue;
      }
      valueUse(tokens[i]);
    }
    // Only a condition that requires the names to be undefined says so.
    for (const Token& t : tokens) {
      if (isPunct(t, "||")) negated.clear();
    }
    return negated;
  };

  std::string logical;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\\') {
      logical.append(line.substr(0, line.size() - 1));
      continue;
    }
    logical.append(line);
    const std::vector<Token> tokens = tokenize(logical);
    logical.clear();
    if (tokens.empty()) continue;
    if (!isPunct(tokens[0], "#")) {
      for (const Token& t : tokens) valueUse(t);
      continue;
    }
    if (tokens.size() < 2 || tokens[1].kind != Kind::Identifier) continue;
    const std::string& word = tokens[1].text;
    if (word == "ifdef" || word == "ifndef") {
      Frame f;
      if (tokens.size() > 2 && tokens[2].kind == Kind::Identifier) {
        (word == "ifndef" ? f.undefinedHere : f.undefinedInElse).insert(tokens[2].text);
      }
      frames.push_back(std::move(f));
    } else if (word == "if") {
      frames.push_back(Frame{expression(tokens, 2), {}});
    } else if (word == "elif") {
      std::set<std::string> negated = expression(tokens, 2);
      if (!frames.empty()) frames.back() = Frame{std::move(negated), {}};
    } else if (word == "else") {
      if (!frames.empty()) frames.back() = Frame{frames.back().undefinedInElse, {}};
    } else if (word == "endif") {
      if (!frames.empty()) frames.pop_back();
    } else if (word == "define" && tokens.size() > 2 && tokens[2].kind == Kind::Identifier) {
      const std::string& name = tokens[2].text;
      Uses& u = uses_[name];
      bool underOwnTest = false;
      for (const Frame& f : frames) {
        if (f.undefinedHere.count(name) != 0) underOwnTest = true;
      }
      (underOwnTest ? u.definedUnderOwnTest : u.definedOtherwise) = true;
      expression(tokens, 3);
    }
    // #undef, #include, #pragma, #error: no use of a value.
  }
}

bool NameUses::isGuard(const std::string& name) const {
  auto it = uses_.find(name);
  if (it == uses_.end() || it->second.forValue) return false;
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  for (std::string_view tail : {"_H", "_H_", "_H__", "_DEFINED", "_INCLUDED", "_DECLARED"}) {
    if (endsWith(upper, tail)) return true;
  }
  for (std::string_view head : {"_INC_", "HAVE_", "MINGW_HAS_"}) {
    if (upper.rfind(head, 0) == 0) return true;
  }
  if (isVersionMarker(upper)) return true;
  // A guard named in no telling way: only when it guards itself and its
  // name is not in the form of an API constant (all capitals, no leading
  // "_"), for the API also guards groups of real constants by their first
  // member ("#ifndef MM_MIDI_MAPPER").
  const bool constantForm =
      name[0] != '_' && std::none_of(name.begin(), name.end(), [](unsigned char c) { return std::islower(c); });
  return it->second.definedUnderOwnTest && !constantForm;
}

}  // namespace qorvane::tablegen
