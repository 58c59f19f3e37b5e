#include "database/NameList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "database/AnsiCodePage.h"
#include "database/TableLine.h"
#include "database/WorkFile.h"
#include "runtime/RuntimeError.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qorvane::database {
namespace {

// A separator and the line end: the fewest bytes a line with a name takes.
constexpr std::size_t kShortestLine = 1 + kLineEnd.size();

}  // namespace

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
  // clears all of them at once, where a test per byte was most of what a
  // name cost.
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

void NameList::AppendNamesOfLines(std::string_view lines) {
  const char* from = lines.data();
  const char* const end = from + lines.size();
  if (!wide_) from = AppendAsciiNames(from, end);
  // What the fast cut leaves: a line it cannot take whole, and every line
  // after it.
  std::size_t at = static_cast<std::size_t>(from - lines.data());
  while (at < lines.size()) {
    const LineStep<char> step = LineAt(lines, at);
    AppendAnsi(NameOf(step.line));
    at = step.next;
  }
}

// The names of the lines from `from` on, for as long as they are plain ASCII
// and lie whole before end with 16 bytes to spare; returns the start of the
// first line it leaves. 16 bytes at a time: each block is copied to the store
// whole, and its "=", LF and bytes beyond ASCII are found by one compare each.
// This is the start-up's fill of the name list: cutting each line on its own
// (AppendAnsi(NameOf(line))) costs several times the instructions a name.
const char* NameList::AppendAsciiNames(const char* from, const char* end) {
#if defined(__SSE2__)
  // Room for every name of these lines and the rest of the last block, and
  // for the end of every name (a line here has at least "=", CR and LF).
  const auto bytes = static_cast<std::size_t>(end - from);
  std::uint8_t* const units = narrow_.Reserve(bytes + 16);
  std::uint32_t* const nameEnds = ends_.Reserve(bytes / kShortestLine + 1);
  // Kept in locals, not in the arrays, while the loop runs: the compiler
  // must assume that a store of bytes may change any member.
  const std::size_t firstUsed = ends_.back();
  std::size_t used = firstUsed;
  std::size_t count = 0;
  const auto keep = [&] {
    narrow_.Extend(used - firstUsed);
    ends_.Extend(count);
  };
  // The line's format comes from TableLine.h, but the search for it stays
  // here, a block of 16 bytes at a time, where a call per line would cost
  // the cut its speed.
  static_assert(kLineEnd.size() == 2, "a line's end is found by its last byte and the one before");
  const __m128i equals = _mm_set1_epi8(kSeparator);
  const __m128i lineFeed = _mm_set1_epi8(kLineEnd[1]);
  const auto load = [](const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  for (;;) {
    const char* const line = from;
    const char* at = line;
    std::uint8_t* const name = units + (used - firstUsed);
    // The name: up to the first "=", or to an LF that may end the line.
    unsigned beyondAscii = 0;
    for (;;) {
      if (end - at < 16) return keep(), from;
      const __m128i block = load(at);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(name + (at - line)), block);
      const auto stops = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, equals), _mm_cmpeq_epi8(block, lineFeed))));
      const auto high = static_cast<unsigned>(_mm_movemask_epi8(block));
      if (stops != 0) {
        const int first = __builtin_ctz(stops);
        beyondAscii |= high & ((1u << first) - 1);
        at += first;
        break;
      }
      beyondAscii |= high;
      at += 16;
    }
    if (*at != kSeparator || beyondAscii != 0) return keep(), from;
    const auto length = static_cast<std::size_t>(at - line);
    // The line's end: the first LF after a CR.
    ++at;
    for (;;) {
      if (end - at < 16) return keep(), from;
      auto feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(load(at), lineFeed)));
      while (feeds != 0 && at[__builtin_ctz(feeds) - 1] != kLineEnd[0]) feeds &= feeds - 1;
      if (feeds != 0) {
        at += __builtin_ctz(feeds) + 1;
        break;
      }
      at += 16;
    }
    if (length > std::numeric_limits<std::uint32_t>::max() - used) {
      keep();
      throw errors::Raise(errors::kOutOfMemory);
    }
    used += length;
    nameEnds[count++] = static_cast<std::uint32_t>(used);
    from = at;
  }
#else
  (void)end;
  return from;
#endif
}

// A name is at most the bytes of its line, and every line but the last
// ends in "=" (or more) and CR LF. The room only spares moves of the store:
// without memory for it the names are read all the same, the store growing
// as they come.
void NameList::ReserveForFile(std::size_t bytes) {
  if (wide_) return;
  try {
    narrow_.Reserve(bytes);
    ends_.Reserve(bytes / kShortestLine + 1);
  } catch (const RuntimeError&) {
  }
}

void NameList::Clear() {
  *this = NameList();
}

void NameList::Widen() {
  std::copy_n(narrow_.data(), narrow_.size(), wideUnits_.Extend(narrow_.size()));
  narrow_ = {};
  wide_ = true;
}

}  // namespace qorvane::database
