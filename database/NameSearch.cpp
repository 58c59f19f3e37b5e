#include "database/NameList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The search over the names: each character folded to its case-free form
// (Unicode's simple case folding), and the first name in list order that
// begins with the text.
namespace qorvane::database {
namespace {

// Code points a fixed step apart that fold by the same distance.
struct FoldRun {
  char32_t first;
  std::uint16_t count;
  std::uint8_t step;
  std::int32_t delta;
};

constexpr FoldRun kFoldRuns[] = {
#include "database/CaseFolding.inc"
};

static_assert(std::is_sorted(std::begin(kFoldRuns), std::end(kFoldRuns),
                             [](const FoldRun& a, const FoldRun& b) { return a.first < b.first; }));

constexpr std::array<char16_t, 128> kAsciiFold = [] {
  std::array<char16_t, 128> fold{};
  for (int c = 0; c < 128; ++c) fold[c] = static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return fold;
}();

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// The unit at a position folded as a character: a low surrogate right after
// a high one stands for the pair's character. last is the unit before.
char32_t FoldUnit(char32_t unit, char32_t& last) {
  char32_t c = unit;
  if (IsLowSurrogate(unit) && IsHighSurrogate(last)) c = 0x10000 + ((last - 0xD800) << 10) + (unit - 0xDC00);
  last = unit;
  return FoldCase(c);
}

// Whether the first units of name, as many as start has, fold to start's
// folded units (folded holds them).
template <typename Unit>
bool StartsFolded(const Unit* name, const std::vector<char32_t>& folded) {
  char32_t last = 0;
  for (std::size_t k = 0; k < folded.size(); ++k) {
    if (FoldUnit(name[k], last) != folded[k]) return false;
  }
  return true;
}

std::vector<char32_t> FoldedUnits(std::u16string_view text) {
  std::vector<char32_t> folded(text.size());
  char32_t last = 0;
  for (std::size_t k = 0; k < text.size(); ++k) folded[k] = FoldUnit(text[k], last);
  return folded;
}

}  // namespace

char32_t FoldCase(char32_t c) {
  if (c < 0x80) return kAsciiFold[c];
  const FoldRun* run = std::upper_bound(std::begin(kFoldRuns), std::end(kFoldRuns), c,
                                        [](char32_t code, const FoldRun& r) { return code < r.first; });
  if (run == std::begin(kFoldRuns)) return c;
  --run;
  const char32_t offset = c - run->first;
  if (offset % run->step != 0 || offset / run->step >= run->count) return c;
  return static_cast<char32_t>(static_cast<std::int64_t>(c) + run->delta);
}

bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view start) {
  return text.size() >= start.size() && StartsFolded(text.data(), FoldedUnits(start));
}

// One path for every text, ASCII or not: a second path for ASCII texts,
// with a folding table of its own, would be no faster.
std::optional<std::size_t> NameList::Find(std::u16string_view text, std::size_t from) const {
  return wide_ ? FindFolded(wideUnits_.data(), text, from) : FindFolded(narrow_.data(), text, from);
}

template <typename Unit>
std::optional<std::size_t> NameList::FindFolded(const Unit* units, std::u16string_view text,
                                                std::size_t from) const {
  const std::vector<char32_t> folded = FoldedUnits(text);
  const std::size_t n = text.size();
  const std::size_t count = Size();
  for (std::size_t i = from; i < count; ++i) {
    const std::uint32_t start = ends_[i];
    if (ends_[i + 1] - start >= n && StartsFolded(units + start, folded)) return i;
  }
  return std::nullopt;
}

}  // namespace qorvane::database
