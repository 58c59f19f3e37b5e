#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The constant table's line: a name, the separator and a value, ended by the
// line end. The table file, the working file and the database text all hold
// such lines, as bytes or as 16-bit units; every reader and writer of them
// takes the format from here.
namespace qorvane::database {

// A line's name is everything before its first separator, so a value may
// hold more of them.
inline constexpr char kSeparator = '=';

// Every line, the last one included, ends with CR LF; a CR or an LF on its
// own is part of the line.
inline constexpr std::string_view kLineEnd = "\r\n";

// A line cut at its first separator.
template <typename Char>
struct LineParts {
  std::basic_string_view<Char> name;
  std::basic_string_view<Char> value;
};

// The line's name and value; none when the line has no separator.
template <typename Char>
constexpr std::optional<LineParts<Char>> SplitLine(std::basic_string_view<Char> line) {
  const std::size_t at = line.find(static_cast<Char>(kSeparator));
  if (at == line.npos) return std::nullopt;
  return LineParts<Char>{line.substr(0, at), line.substr(at + 1)};
}

// The part of a line before its first separator; the whole line when it has
// none.
template <typename Char>
constexpr std::basic_string_view<Char> NameOfLine(std::basic_string_view<Char> line) {
  return line.substr(0, line.find(static_cast<Char>(kSeparator)));
}

// Whether a line end stands at position at of text.
template <typename Char>
constexpr bool IsLineEndAt(std::basic_string_view<Char> text, std::size_t at) {
  if (at > text.size() || text.size() - at < kLineEnd.size()) return false;
  for (std::size_t i = 0; i < kLineEnd.size(); ++i) {
    if (text[at + i] != static_cast<Char>(kLineEnd[i])) return false;
  }
  return true;
}

// Where the first line end at or after from begins; npos when none follows.
template <typename Char>
constexpr std::size_t FindLineEnd(std::basic_string_view<Char> text, std::size_t from = 0) {
  static_assert(kLineEnd.size() == 2);
  constexpr Char end[] = {static_cast<Char>(kLineEnd[0]), static_cast<Char>(kLineEnd[1])};
  return text.find(std::basic_string_view<Char>(end, 2), from);
}

// Whether a line begins at position at of text: at its start, or right after
// a line end.
template <typename Char>
constexpr bool StartsLine(std::basic_string_view<Char> text, std::size_t at) {
  return at == 0 || (at >= kLineEnd.size() && IsLineEndAt(text, at - kLineEnd.size()));
}

// One line of a text and where the next one starts.
template <typename Char>
struct LineStep {
  std::basic_string_view<Char> line;  // without its line end
  std::size_t next;                   // past the line end; the text's size after a last line without one
};

// The line that starts at from (which must be below text.size()). A text
// holds its lines end to end: an empty text has none, and a text that ends
// with a line end has no empty line after it.
template <typename Char>
constexpr LineStep<Char> LineAt(std::basic_string_view<Char> text, std::size_t from) {
  const std::size_t end = FindLineEnd(text, from);
  if (end == text.npos) return {text.substr(from), text.size()};
  return {text.substr(from, end - from), end + kLineEnd.size()};
}

}  // namespace qorvane::database
