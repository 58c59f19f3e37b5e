#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The table's names in list order and the prefix search over them. Standard
// C++: each toolkit's list view shows rows of this store.
namespace qorvane::database {

// The simple case folding of one code point (Unicode CaseFolding, statuses C
// and S): the toolkit's case-insensitive comparison folds each character so.
char32_t FoldCase(char32_t c);

// Whether text begins with start, case ignored: unit by unit, each folded as
// a character (a low surrogate after a high one as the pair's character).
bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view start);

// The names, packed end to end in one buffer in the order they were added;
// repeats are kept. Units are one byte each (Latin-1) while every name fits;
// the first name that does not turns the whole store to 16-bit units once.
class NameList {
 public:
  NameList();

  std::size_t Size() const { return ends_.size() - 1; }
  std::u16string Text(std::size_t index) const;

  // Appends a name after all the others. A store past 4 Gi units fails (7).
  void Append(std::u16string_view name);
  // Appends a name given in the ANSI code page, as the working file holds
  // it: the same name Append(AnsiToText(name)) adds.
  void AppendAnsi(std::string_view name);
  void Clear();

  // The first name, in list order, that begins with text, case ignored.
  std::optional<std::size_t> Find(std::u16string_view text) const;

 private:
  template <typename Unit>
  std::optional<std::size_t> FindAscii(const Unit* units, std::u16string_view text) const;
  template <typename Unit>
  std::optional<std::size_t> FindFolded(const Unit* units, std::u16string_view text) const;
  void Widen();
  void EndName(std::size_t units);

  bool wide_ = false;
  std::vector<std::uint8_t> narrow_;
  std::vector<char16_t> wideUnits_;
  // Where each name ends; ends_[i] is where name i starts.
  std::vector<std::uint32_t> ends_;
};

}  // namespace qorvane::database
