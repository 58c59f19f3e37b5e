#include "definition/ValueSearch.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <tuple>

#include "definition/Definition.h"

namespace qorvane::definition {

namespace {

constexpr std::uint64_t kLow32 = 0xFFFFFFFFULL;
constexpr std::uint32_t kWideNegative = 0x80000000U;

std::u16string_view TrimBlanks(std::u16string_view s) {
  while (!s.empty() && s.front() == u' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == u' ') s.remove_suffix(1);
  return s;
}

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

int DigitValue(char16_t c, int base) {
  int d = 99;
  if (c >= u'0' && c <= u'9') {
    d = c - u'0';
  } else if (Lower(c) >= u'a' && Lower(c) <= u'f') {
    d = Lower(c) - u'a' + 10;
  }
  return d < base ? d : -1;
}

// Reads the digits at the start of s into magnitude; false when there are
// none or the magnitude needs more than 64 bits. s is left after them.
bool ReadDigits(std::u16string_view& s, int base, std::uint64_t& magnitude) {
  std::size_t i = 0;
  magnitude = 0;
  const auto b = static_cast<std::uint64_t>(base);
  for (int d; i < s.size() && (d = DigitValue(s[i], base)) >= 0; ++i) {
    const auto digit = static_cast<std::uint64_t>(d);
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / b) return false;
    magnitude = magnitude * b + digit;
  }
  s.remove_prefix(i);
  return i > 0;
}

// C's integer suffixes, in either case: U, L, LL and U with either.
bool IsIntegerSuffix(std::u16string_view s) {
  std::u16string lower(s.size(), u'\0');
  std::transform(s.begin(), s.end(), lower.begin(), Lower);
  for (const std::u16string_view suffix : {u"", u"u", u"l", u"ul", u"lu", u"ll", u"ull", u"llu"}) {
    if (lower == suffix) return true;
  }
  return false;
}

bool StartsWithNoCase(std::u16string_view s, std::u16string_view lowerPrefix) {
  if (s.size() < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
    if (Lower(s[i]) != lowerPrefix[i]) return false;
  }
  return true;
}

// The search's key of a number: numbers that are the SameValue have the same
// key, and only those. A number that fits in 32 bits is its low 32 bits;
// another is its magnitude and its sign.
struct Key {
  std::uint64_t bits;
  bool wideNegative;
  friend bool operator==(const Key&, const Key&) = default;
};

Key KeyOf(WholeNumber n) {
  if (!n.negative && n.magnitude <= kLow32) return {n.magnitude, false};
  if (n.negative && n.magnitude <= 0x80000000ULL)
    return {(0x100000000ULL - n.magnitude) & kLow32, false};
  return {n.magnitude, n.negative};
}

}  // namespace

std::optional<WholeNumber> ReadWholeNumber(std::u16string_view text) {
  std::u16string_view s = TrimBlanks(text);
  WholeNumber number;
  if (!s.empty() && (s.front() == u'+' || s.front() == u'-')) {
    number.negative = s.front() == u'-';
    s.remove_prefix(1);
  }
  bool suffixOk = false;
  if (StartsWithNoCase(s, u"&h")) {
    s.remove_prefix(2);
    if (!ReadDigits(s, 16, number.magnitude)) return std::nullopt;
    suffixOk = s.empty() || s == u"&";
  } else {
    const bool hex = StartsWithNoCase(s, u"0x");
    if (hex) s.remove_prefix(2);
    if (!ReadDigits(s, hex ? 16 : 10, number.magnitude)) return std::nullopt;
    suffixOk = IsIntegerSuffix(s);
  }
  if (!suffixOk) return std::nullopt;
  if (number.magnitude == 0) number.negative = false;
  return number;
}

bool SameValue(WholeNumber a, WholeNumber b) { return KeyOf(a) == KeyOf(b); }

ValueIndex::ValueIndex(std::u16string_view allApi) : text_(allApi) {
  // Starts and items are kept in 32 bits; every line takes at least its CR
  // LF, so the items fit below the top bit.
  if (allApi.size() >= std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("definition text too long to index");
  }
  std::uint32_t item = 0;
  for (std::size_t pos = 0; pos < allApi.size(); ++item) {
    std::size_t end = allApi.find(u"\r\n", pos);
    if (end == std::u16string_view::npos) end = allApi.size();
    const std::u16string_view line = allApi.substr(pos, end - pos);
    const std::size_t eq = line.find(u'=');
    if (eq != std::u16string_view::npos) {
      if (const std::optional<WholeNumber> value = ReadWholeNumber(line.substr(eq + 1))) {
        const Key key = KeyOf(*value);
        entries_.push_back({key.bits, item | (key.wideNegative ? kWideNegative : 0U),
                            static_cast<std::uint32_t>(pos)});
      }
    }
    pos = end + 2;
  }
  // Items are unique, so the order is total: equal values in list order.
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.key, a.tag) < std::tie(b.key, b.tag);
  });
}

ValueMatches ValueIndex::Find(WholeNumber value, std::size_t lines, std::size_t listed) const {
  const Key key = KeyOf(value);
  const std::uint32_t sign = key.wideNegative ? kWideNegative : 0U;
  // Entries of one value share the key and the tag's top bit; their items
  // ascend within it.
  const auto before = [](const Entry& e, std::pair<std::uint64_t, std::uint32_t> k) {
    return std::make_pair(e.key, e.tag & kWideNegative) < k;
  };
  ValueMatches matches;
  for (auto it = std::lower_bound(entries_.begin(), entries_.end(), std::make_pair(key.bits, sign),
                                  before);
       it != entries_.end() && it->key == key.bits && (it->tag & kWideNegative) == sign; ++it) {
    const std::size_t item = it->tag & ~kWideNegative;
    if (item >= lines) break;
    // Only the lines listed get their text: the most common values have
    // thousands of lines (1 has 6,603 in the table). Finding and listing 1
    // took 0.59 to 0.90 ms with every line's text, 0.27 ms so, as long as 5
    // with its 1,029 (a loaded 2-core machine).
    if (matches.count++ >= listed) continue;
    std::size_t end = text_.find(u"\r\n", it->start);
    if (end == std::u16string_view::npos) end = text_.size();
    matches.first.push_back({item, text_.substr(it->start, end - it->start)});
  }
  return matches;
}

std::u16string ListValueLines(const ValueMatches& matches, runtime::Language language) {
  std::u16string text;
  for (const ValueLine& line : matches.first) {
    if (!text.empty()) text += u"\r\n";
    text += RenderLine(line.line);
  }
  if (matches.count > matches.first.size()) {
    text += u"\r\n";
    text += runtime::Text(runtime::Phrase::kValuesCounted, language,
                          {DecimalText(static_cast<long long>(matches.count)),
                           DecimalText(static_cast<long long>(matches.first.size()))});
  }
  return text;
}

}  // namespace qorvane::definition
