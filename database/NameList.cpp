#include "database/NameList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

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

template <typename T>
GrowingArray<T>::~GrowingArray() {
  std::free(data_);
}

template <typename T>
GrowingArray<T>::GrowingArray(GrowingArray&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

template <typename T>
GrowingArray<T>& GrowingArray<T>::operator=(GrowingArray&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

template <typename T>
void GrowingArray<T>::Grow(std::size_t n) {
  if (n > SIZE_MAX / sizeof(T) / 2 - size_) throw errors::Raise(errors::kOutOfMemory);
  const std::size_t capacity = std::max({size_ + n, capacity_ * 2, std::size_t{4096} / sizeof(T)});
  void* grown = std::realloc(data_, capacity * sizeof(T));
  if (grown == nullptr) throw errors::Raise(errors::kOutOfMemory);
  data_ = static_cast<T*>(grown);
  capacity_ = capacity;
}

template class GrowingArray<std::uint8_t>;
template class GrowingArray<char16_t>;
template class GrowingArray<std::uint32_t>;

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
    std::copy(name.begin(), name.end(), wideUnits_.Extend(name.size()));
  } else {
    std::transform(name.begin(), name.end(), narrow_.Extend(name.size()),
                   [](char16_t c) { return static_cast<std::uint8_t>(c); });
  }
  EndName(used + name.size());
}

void NameList::AppendAnsi(std::string_view name) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
  // Bytes 0x80 to 0x9F are the code page's own characters, most beyond
  // Latin-1; every other byte is the Latin-1 character of the same code.
  // Names are ASCII: a plain OR of the bytes, which the compiler vectorises,
  // clears all of them at once (with a test per byte this loop took 188 of
  // the 306 instructions a name that AppendAnsi cost: callgrind, window
  // start-up).
  std::uint8_t high = 0;
  for (std::size_t i = 0; i < name.size(); ++i) high |= bytes[i];
  const bool own = (high & 0x80) != 0 && std::any_of(bytes, bytes + name.size(), [](std::uint8_t b) {
    return (b & 0xE0) == 0x80;
  });
  if (own || wide_) {
    Append(AnsiToText(name));
    return;
  }
  const std::size_t used = ends_.back();
  if (name.size() > std::numeric_limits<std::uint32_t>::max() - used) {
    throw errors::Raise(errors::kOutOfMemory);
  }
  std::copy_n(bytes, name.size(), narrow_.Extend(name.size()));
  EndName(used + name.size());
}

void NameList::Clear() {
  *this = NameList();
}

void NameList::Widen() {
  std::copy_n(narrow_.data(), narrow_.size(), wideUnits_.Extend(narrow_.size()));
  narrow_ = {};
  wide_ = true;
}

// One path for every text: a separate path for ASCII texts, folding by a
// table of its own, measured no faster (bench/listview_bench.cpp,
// BM_FindItemNoMatch: 128-137 us CPU with it, 120 us without).
std::optional<std::size_t> NameList::Find(std::u16string_view text) const {
  return wide_ ? FindFolded(wideUnits_.data(), text) : FindFolded(narrow_.data(), text);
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
