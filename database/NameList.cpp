#include "database/NameList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "database/AnsiCodePage.h"
#include "runtime/RuntimeError.h"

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

NameList::NameList() : ends_{0} {}

std::u16string NameList::Text(std::size_t index) const {
  if (index >= Size()) throw errors::Raise(errors::kSubscriptOutOfRange);
  const std::uint32_t start = ends_[index];
  const std::uint32_t end = ends_[index + 1];
  if (wide_) return std::u16string(wideUnits_.data() + start, wideUnits_.data() + end);
  return std::u16string(narrow_.data() + start, narrow_.data() + end);
}

void NameList::EndName(std::size_t units) {
  if (units > std::numeric_limits<std::uint32_t>::max()) throw errors::Raise(errors::kOutOfMemory);
  ends_.push_back(static_cast<std::uint32_t>(units));
}

void NameList::Append(std::u16string_view name) {
  const std::size_t used = ends_.back();
  if (name.size() > std::numeric_limits<std::uint32_t>::max() - used) {
    throw errors::Raise(errors::kOutOfMemory);
  }
  if (!wide_ && std::any_of(name.begin(), name.end(), [](char16_t c) { return c > 0xFF; })) Widen();
  if (wide_) {
    wideUnits_.insert(wideUnits_.end(), name.begin(), name.end());
  } else {
    for (const char16_t c : name) narrow_.push_back(static_cast<std::uint8_t>(c));
  }
  EndName(used + name.size());
}

void NameList::AppendAnsi(std::string_view name) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
  // Bytes 0x80 to 0x9F are the code page's own characters, most beyond
  // Latin-1; every other byte is the Latin-1 character of the same code.
  bool own = false;
  for (std::size_t i = 0; i < name.size(); ++i) own |= (bytes[i] & 0xE0) == 0x80;
  if (own || wide_) {
    Append(AnsiToText(name));
    return;
  }
  const std::size_t used = ends_.back();
  if (name.size() > std::numeric_limits<std::uint32_t>::max() - used) {
    throw errors::Raise(errors::kOutOfMemory);
  }
  narrow_.insert(narrow_.end(), bytes, bytes + name.size());
  EndName(used + name.size());
}

void NameList::Clear() {
  *this = NameList();
}

void NameList::Widen() {
  wideUnits_.assign(narrow_.begin(), narrow_.end());
  narrow_ = {};
  wide_ = true;
}

std::optional<std::size_t> NameList::Find(std::u16string_view text) const {
  const bool ascii = std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
  if (wide_) return ascii ? FindAscii(wideUnits_.data(), text) : FindFolded(wideUnits_.data(), text);
  return ascii ? FindAscii(narrow_.data(), text) : FindFolded(narrow_.data(), text);
}

// An ASCII text: ASCII units fold by a table. A name whose first mismatch is
// a unit beyond ASCII goes through the full folding, since a few such
// characters fold to ASCII letters (the Kelvin sign to k).
template <typename Unit>
std::optional<std::size_t> NameList::FindAscii(const Unit* units, std::u16string_view text) const {
  const std::size_t n = text.size();
  std::u16string needle(text);
  for (char16_t& c : needle) c = kAsciiFold[c];
  std::vector<char32_t> folded;
  const std::size_t count = Size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t start = ends_[i];
    if (ends_[i + 1] - start < n) continue;
    const Unit* name = units + start;
    std::size_t k = 0;
    while (k < n && name[k] < 0x80 && kAsciiFold[name[k]] == needle[k]) ++k;
    if (k == n) return i;
    if (name[k] < 0x80) continue;
    if (folded.empty()) folded = FoldedUnits(text);
    if (StartsFolded(name, folded)) return i;
  }
  return std::nullopt;
}

template <typename Unit>
std::optional<std::size_t> NameList::FindFolded(const Unit* units, std::u16string_view text) const {
  const std::vector<char32_t> folded = FoldedUnits(text);
  const std::size_t n = text.size();
  const std::size_t count = Size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t start = ends_[i];
    if (ends_[i + 1] - start >= n && StartsFolded(units + start, folded)) return i;
  }
  return std::nullopt;
}

}  // namespace qorvane::database
