#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

// The table's names in list order and the prefix search over them (the
// search and its case folding in NameSearch.cpp). Standard C++: each
// toolkit's list view shows rows of this store.
namespace qorvane::database {

// The simple case folding of one code point (Unicode CaseFolding, statuses C
// and S): the toolkit's case-insensitive comparison folds each character so.
char32_t FoldCase(char32_t c);

// Whether text begins with start, case ignored: unit by unit, each folded as
// a character (a low surrogate after a high one as the pair's character).
bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view start);

// A growing array of plain values in malloc's memory. It grows with realloc,
// which for large blocks remaps the pages rather than copying them, so
// filling a long list neither copies its names nor keeps the blocks it grew
// out of, as std::vector's growth by copying would.
template <typename T>
class GrowingArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  GrowingArray() = default;
  ~GrowingArray();
  GrowingArray(GrowingArray&& other) noexcept;
  GrowingArray& operator=(GrowingArray&& other) noexcept;

  const T* data() const { return data_; }
  std::size_t size() const { return size_; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  const T& back() const { return data_[size_ - 1]; }

  // Makes room for n more values at the end and returns where they go.
  // Fails (7) when there is no memory for them.
  T* Extend(std::size_t n) {
    T* at = Reserve(n);
    size_ += n;
    return at;
  }
  // Makes room for n more values at the end without adding them: where
  // they would go. Fails (7) as Extend does, and the array stays as it was.
  T* Reserve(std::size_t n) {
    if (capacity_ - size_ < n) Grow(n);
    return data_ + size_;
  }
  void push_back(T value) { *Extend(1) = value; }

 private:
  void Grow(std::size_t n);

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The names, packed end to end in one buffer in the order they were added;
// repeats are kept. Units are one byte each (Latin-1) while every name fits;
// the first name that does not turns the whole store to 16-bit units once.
class NameList {
 public:
  NameList() { ends_.push_back(0); }

  std::size_t Size() const { return ends_.size() - 1; }
  std::u16string Text(std::size_t index) const;

  // Appends a name after all the others. A store past 4 Gi units fails (7).
  void Append(std::u16string_view name);
  // Appends a name given in the ANSI code page, as the working file holds
  // it: the same name Append(AnsiToText(name)) adds.
  void AppendAnsi(std::string_view name);
  // AppendAnsi of the name of each line of lines: whole lines, each ended by
  // CR LF, as the working file holds them. A line without "=" fails (5); the
  // names before it have been added.
  void AppendNamesOfLines(std::string_view lines);
  void Clear();
  // Room for the names of a working file of the given length, so that
  // reading it never moves the store; when there is memory for it. Pages
  // of the room that no name reaches are never touched.
  void ReserveForFile(std::size_t bytes);

  // The first name, in list order, that begins with text, case ignored;
  // from the name at index from on.
  std::optional<std::size_t> Find(std::u16string_view text, std::size_t from = 0) const;

 private:
  template <typename Unit>
  std::optional<std::size_t> FindFolded(const Unit* units, std::u16string_view text, std::size_t from) const;
  const char* AppendAsciiNames(const char* from, const char* end);
  void Widen();
  void EndName(std::size_t units);

  bool wide_ = false;
  GrowingArray<std::uint8_t> narrow_;
  GrowingArray<char16_t> wideUnits_;
  // Where each name ends; ends_[i] is where name i starts.
  GrowingArray<std::uint32_t> ends_;
};

}  // namespace qorvane::database
