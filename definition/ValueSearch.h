#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Texts.h"

// The search by value: the lines of the database text whose value is a given
// whole number, whichever way the number and the values are written.
namespace qorvane::definition {

// A whole number as sign and magnitude, so that every integer of the table,
// signed or unsigned 64-bit, has one form. Zero is never negative.
struct WholeNumber {
  bool negative = false;
  std::uint64_t magnitude = 0;
  friend bool operator==(const WholeNumber&, const WholeNumber&) = default;
};

// text, blanks trimmed at both ends, read as one whole number: an optional
// "+" or "-", then decimal digits, "&H" and hexadecimal digits with an
// optional "&" (VB), or "0x" and hexadecimal digits (C); decimal and C
// hexadecimal may end in a C integer suffix (U, L, UL, LU, LL, ULL, LLU).
// Letters are read in either case. Bare digits are decimal, as VB reads
// them: 80070005 is eighty million. Leading zeros are decimal too ("01" is 1,
// as the definition box reads it). Nothing when the text is anything else or
// its magnitude needs more than 64 bits.
std::optional<WholeNumber> ReadWholeNumber(std::u16string_view text);

// True when a and b have the same value for the search: when both fit in 32
// bits, signed or unsigned (-2147483648 to 4294967295), their low 32 bits
// agree, so -1 and 4294967295 are the same; otherwise they are equal.
bool SameValue(WholeNumber a, WholeNumber b);

// A line of the text and its place: item is the line's index counted from
// 0, which is the name list's item of the line.
struct ValueLine {
  std::size_t item = 0;
  std::u16string_view line;
};

// At most this many matches are listed in the definition box.
inline constexpr std::size_t kMaxListedValues = 1000;

// The lines found for a value: how many there are, and the first of them.
struct ValueMatches {
  std::size_t count = 0;
  std::vector<ValueLine> first;  // at most the number asked for, in list order
};

// The lines whose value (the text after the line's first "=") reads as a
// whole number, sorted by that number, built once over the text. Lines are
// split at CR LF, as the name list is filled. The text must outlive the
// index and stay unchanged.
class ValueIndex final {
 public:
  ValueIndex() = default;
  explicit ValueIndex(std::u16string_view allApi);

  // The lines whose value is the SameValue as value, in list order, among
  // the text's first `lines` lines (all of them by default); at most
  // `listed` of them are given with their text.
  ValueMatches Find(WholeNumber value, std::size_t lines = SIZE_MAX,
                    std::size_t listed = kMaxListedValues) const;

 private:
  struct Entry {
    std::uint64_t key;  // the value's magnitude, or its low 32 bits when it fits in them
    std::uint32_t tag;  // the item, with the top bit set for a negative beyond 32 bits
    std::uint32_t start;
  };

  std::u16string_view text_;
  std::vector<Entry> entries_;  // by key, then tag: equal values in list order
};

// The definition box for a search by value: the first lines, each rendered as
// RenderLine renders it, CR LF between them; when there are more, a last line
// saying how many there are in all, in the language given.
std::u16string ListValueLines(const ValueMatches& matches,
                              runtime::Language language = runtime::Language::Chinese);

}  // namespace qorvane::definition
