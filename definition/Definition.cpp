#include "definition/Definition.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "database/TableLine.h"

namespace qorvane::definition {

namespace {

using database::kLineEnd;
using database::kSeparator;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::u16string_view TrimBlanks(std::u16string_view s) {
  while (!s.empty() && s.front() == u' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == u' ') s.remove_suffix(1);
  return s;
}

// Digits with single "," between them; returns the position after them.
std::size_t SkipGroupedDigits(std::u16string_view s, std::size_t i) {
  while (i < s.size() && IsDigit(s[i])) {
    ++i;
    if (i + 1 < s.size() && s[i] == u',' && IsDigit(s[i + 1])) ++i;
  }
  return i;
}

std::size_t SkipDigits(std::u16string_view s, std::size_t i) {
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i;
}

// from_chars leaves the value alone when it is out of range, where strtod
// gives a signed infinity for an overflow and a signed zero for an underflow.
// Which one it is follows from the decimal exponent of the first significant
// digit. ascii is an unsigned, non-zero number that from_chars took in full.
double OutOfRange(std::string_view ascii, bool negative) {
  const std::size_t e = std::min(ascii.find_first_of("eE"), ascii.size());
  const std::string_view mantissa = ascii.substr(0, e);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  long long exponent = first < point ? static_cast<long long>(point - first - 1)
                                     : -static_cast<long long>(first - point);
  if (e < ascii.size()) {
    std::string_view digits = ascii.substr(e + 1);
    const bool negativeExponent = digits.front() == '-';
    if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
    long long written = 0;
    for (const char d : digits) {
      if (written < 1'000'000'000'000LL) written = written * 10 + (d - '0');
    }
    exponent += negativeExponent ? -written : written;
  }
  const double result = exponent >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -result : result;
}

}  // namespace

bool IsNumericText(std::u16string_view value) {
  const std::u16string_view s = TrimBlanks(value);
  std::size_t i = 0;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
  if (i < s.size() && IsDigit(s[i])) {
    i = SkipGroupedDigits(s, i);
    if (i < s.size() && s[i] == u'.') i = SkipDigits(s, i + 1);
  } else if (i + 1 < s.size() && s[i] == u'.' && IsDigit(s[i + 1])) {
    i = SkipDigits(s, i + 1);
  } else {
    return false;
  }
  if (i < s.size() && (s[i] == u'E' || s[i] == u'e')) {
    ++i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
    if (i >= s.size() || !IsDigit(s[i])) return false;
    i = SkipDigits(s, i);
  }
  return i == s.size();
}

double LeadingValue(std::u16string_view value) {
  std::u16string_view s = TrimBlanks(value);
  s = s.substr(0, s.find(u','));
  bool negative = false;
  if (!s.empty() && (s.front() == u'+' || s.front() == u'-')) {
    negative = s.front() == u'-';
    s.remove_prefix(1);
  }
  // Only ASCII can form a number; anything else stops the conversion.
  std::string ascii(s.size(), '\0');
  for (std::size_t i = 0; i < s.size(); ++i) {
    ascii[i] = s[i] < 0x80 ? static_cast<char>(s[i]) : '\x7f';
  }
  double x = 0.0;
  const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), x);
  if (ec == std::errc::invalid_argument || end != ascii.data() + ascii.size()) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (ec == std::errc::result_out_of_range) return OutOfRange(ascii, negative);
  return negative ? -x : x;
}

std::u16string DecimalText(long long n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string HexText(double x) {
  double rounded = std::floor(x);
  const double fraction = x - rounded;  // exact: floor(x) and x share their high bits
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) rounded += 1.0;
  // Reduce to the low 32 bits so that any finite value maps onto the
  // two's-complement range; a value from rendering already lies in it.
  std::uint32_t bits = 0;
  if (std::isfinite(rounded)) {
    double low = std::fmod(rounded, 4294967296.0);
    if (low < 0) low += 4294967296.0;
    bits = static_cast<std::uint32_t>(low);
  }
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  char16_t buffer[8];
  std::size_t n = 0;
  do {
    buffer[n++] = kDigits[bits & 0xF];
    bits >>= 4;
  } while (bits != 0);
  std::u16string hex(n, u'0');
  for (std::size_t i = 0; i < n; ++i) hex[i] = buffer[n - 1 - i];
  return hex;
}

std::u16string RenderLine(std::u16string_view line) {
  const std::optional<database::LineParts<char16_t>> parts = database::SplitLine(line);
  if (!parts) return std::u16string(line);
  const std::u16string_view name = parts->name;
  const std::u16string_view value = parts->value;

  std::u16string result;
  result.reserve(line.size() + 16);
  result.append(name).append(u" = ");
  // Only a whole number becomes a hexadecimal literal: a real keeps its
  // fraction and exponent as the table writes it.
  if (IsNumericText(value) && value.find_first_of(u".eE") == std::u16string_view::npos) {
    const double x = LeadingValue(value);
    if (x != 0 && x > -2147483648.0 && x < 2147483647.0) {
      result.append(u"&H").append(HexText(x));
      if (x > 32767 || x < -32768) result.push_back(u'&');
      return result;
    }
  }
  result.append(value);
  return result;
}

std::u16string DeclarationText(std::u16string_view prefix, std::u16string_view rendered) {
  std::u16string line;
  line.reserve(prefix.size() + rendered.size());
  line.append(prefix).append(rendered);
  if (line.size() <= kMaxLineLength) return line;
  const std::size_t eq = line.find(u" = ");
  if (eq == std::u16string::npos) return line;
  const std::size_t start = eq + 3;

  // The value's operands: string literals (with "" inside) and the names
  // and numbers between the " & " that join them. A literal too long for a
  // line is cut into literals that each fit, never between the two quotes
  // of a "" (the quotes inside a literal come in pairs).
  std::vector<std::u16string> operands;
  for (std::size_t i = start; i < line.size();) {
    std::size_t end = i;
    if (line[i] == u'"') {
      for (end = i + 1; end < line.size(); ++end) {
        if (line[end] != u'"') continue;
        if (end + 1 < line.size() && line[end + 1] == u'"') {
          ++end;
        } else {
          ++end;
          break;
        }
      }
      std::u16string_view body(line.data() + i + 1, end - i - 2);
      while (body.size() > kMaxLiteralPiece) {
        std::size_t cut = kMaxLiteralPiece;
        if (std::count(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(cut), u'"') % 2 != 0) --cut;
        operands.push_back(u"\"" + std::u16string(body.substr(0, cut)) + u"\"");
        body.remove_prefix(cut);
      }
      operands.push_back(u"\"" + std::u16string(body) + u"\"");
    } else {
      end = std::min(line.find(u" & ", i), line.size());
      operands.emplace_back(line.substr(i, end - i));
    }
    i = end;
    if (line.compare(i, 3, u" & ") == 0) i += 3;
  }

  std::u16string out(line.substr(0, start));
  std::size_t lineStart = 0;
  for (std::size_t k = 0; k < operands.size(); ++k) {
    const std::u16string_view joint = k == 0 ? u"" : u" & ";
    if (k > 0 && out.size() - lineStart + joint.size() + operands[k].size() + 4 > kMaxLineLength) {
      out.append(u" & _\r\n");
      lineStart = out.size();
    } else {
      out.append(joint);
    }
    out.append(operands[k]);
  }
  return out;
}

std::u16string_view ScanDefinitionLine(std::u16string_view allApi, std::u16string_view name) {
  std::u16string needle(name);
  needle.push_back(kSeparator);
  for (std::size_t at = allApi.find(needle); at != std::u16string_view::npos;
       at = allApi.find(needle, at + 1)) {
    if (database::StartsLine(allApi, at)) {
      const std::size_t end = database::FindLineEnd(allApi, at);
      return allApi.substr(at, end == std::u16string_view::npos ? end : end - at);
    }
  }
  return {};
}

namespace {

// Names are hashed eight 16-bit units at a time; the two words of a block are
// mixed independently so that only one multiply stands on the chain per block.
std::uint64_t HashName(const char16_t* p, std::size_t n) {
  constexpr std::uint64_t k1 = 0x9E3779B97F4A7C15ULL;
  constexpr std::uint64_t k2 = 0xC2B2AE3D27D4EB4FULL;
  constexpr std::uint64_t k3 = 0x165667B19E3779F9ULL;
  std::uint64_t h = n * k1;
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, p, sizeof a);
    std::memcpy(&b, p + 4, sizeof b);
    h = (h ^ (a * k1) ^ std::rotl(b * k2, 32)) * k3;
  }
  if (n >= 4) {
    std::uint64_t a;
    std::memcpy(&a, p, sizeof a);
    h = (h ^ (a * k1)) * k3;
    p += 4;
    n -= 4;
  }
  if (n > 0) {
    std::uint64_t tail = 0;
    for (std::size_t i = 0; i < n; ++i) tail = (tail << 16) | p[i];
    h = (h ^ (tail * k2)) * k3;
  }
  h ^= h >> 32;
  h *= k1;
  return h ^ (h >> 29);
}

// The lanes of the four units at p that hold CR, or "=" when asked for, as
// their high bits: a word-wide test for a zero 16-bit lane after an XOR with
// the wanted unit. Only the lowest marked lane is sure; a borrow can mark the
// lanes above it.
std::uint64_t StopLanes(const char16_t* p, bool equals) {
  constexpr std::uint64_t kLanes = 0x0001000100010001ULL;
  constexpr std::uint64_t kHighBits = 0x8000800080008000ULL;
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  const std::uint64_t cr = word ^ (kLanes * static_cast<char16_t>(kLineEnd[0]));
  std::uint64_t lanes = (cr - kLanes) & ~cr & kHighBits;
  if (equals) {
    const std::uint64_t eq = word ^ (kLanes * static_cast<char16_t>(kSeparator));
    lanes |= (eq - kLanes) & ~eq & kHighBits;
  }
  return lanes;
}

// The first "=" (when asked for) or CR LF at or after pos; size when none.
// The line loop of the index build spends its time here.
// One pass finds whichever of the separator and the line end comes first,
// where SplitLine and FindLineEnd would each search the line.
std::size_t FindStop(const char16_t* text, std::size_t pos, std::size_t size, bool equals) {
  const auto stopsAt = [&](std::size_t at) {
    return (equals && text[at] == kSeparator) || database::IsLineEndAt(std::u16string_view(text, size), at);
  };
  while (pos + 4 <= size) {
    const std::uint64_t lanes = StopLanes(text + pos, equals);
    if (lanes == 0) {
      pos += 4;
    } else if constexpr (std::endian::native == std::endian::little) {
      const std::size_t at = pos + static_cast<std::size_t>(std::countr_zero(lanes)) / 16;
      if (stopsAt(at)) return at;
      pos = at + 1;  // a CR without LF
    } else {
      for (const std::size_t block = pos + 4; pos < block; ++pos) {
        if (stopsAt(pos)) return pos;
      }
    }
  }
  for (; pos < size; ++pos) {
    if (stopsAt(pos)) return pos;
  }
  return size;
}

// The scan looks for name + "=" at a line start; only a name without "=" and
// without CR LF is bound to match a whole line's name, so only those go
// through the index.
bool IndexCanAnswer(std::u16string_view name) {
  return name.find(kSeparator) == std::u16string_view::npos &&
         database::FindLineEnd(name) == std::u16string_view::npos;
}

}  // namespace

DefinitionIndex::DefinitionIndex(std::u16string_view allApi) : text_(allApi) {
  if (allApi.size() >= std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("definition text too long to index");
  }
  const char16_t* const text = allApi.data();
  const std::size_t size = allApi.size();

  // One pass over the text puts each line's name straight into the table.
  // It starts at one slot per 40 characters, a little more than a table of
  // the usual line length needs, and doubles whenever it gets 4/5 full: the
  // table is held for the program's lifetime, and a lookup that probes a few
  // slots more still takes well under a microsecond.
  std::size_t capacity = 16;
  while (capacity < size / 40) capacity *= 2;
  slots_.assign(capacity, 0);
  std::size_t used = 0;
  for (std::size_t pos = 0; pos < size; pos += kLineEnd.size()) {  // past the line end, or past the end
    const std::size_t start = pos;
    // The name ends at the line's first "=", unless CR LF comes first.
    pos = FindStop(text, pos, size, true);
    if (pos == size || text[pos] != kSeparator) continue;
    const std::size_t length = pos - start;
    if (5 * (used + 1) > 4 * slots_.size()) Grow();
    used += Insert(start, length) ? 1 : 0;
    pos = FindStop(text, pos + 1, size, false);
  }
}

// Puts the name at start into the table; false when an earlier line has the
// same name, which keeps its place.
bool DefinitionIndex::Insert(std::size_t start, std::size_t length) {
  const char16_t* const text = text_.data();
  const std::size_t size = text_.size();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = HashName(text + start, length) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t entry = slots_[slot];
    if (entry == 0) {
      slots_[slot] = static_cast<std::uint32_t>(start + 1);
      return true;
    }
    const std::size_t other = entry - 1;
    if (other + length < size && text[other + length] == kSeparator &&
        text_.substr(other, length) == text_.substr(start, length)) {
      return false;
    }
  }
}

// Twice the slots, every name moved over.
void DefinitionIndex::Grow() {
  std::vector<std::uint32_t> old(slots_.size() * 2, 0);
  old.swap(slots_);
  for (const std::uint32_t entry : old) {
    if (entry == 0) continue;
    const std::size_t start = entry - 1;
    Insert(start, FindStop(text_.data(), start, text_.size(), true) - start);
  }
}

std::u16string_view DefinitionIndex::DefinitionLine(std::u16string_view name) const {
  if (slots_.empty()) return {};
  if (!IndexCanAnswer(name)) return ScanDefinitionLine(text_, name);
  const char16_t* const text = text_.data();
  const std::size_t size = text_.size();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = HashName(name.data(), name.size()) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t entry = slots_[slot];
    if (entry == 0) return {};
    const std::size_t start = entry - 1;
    if (start + name.size() < size && text[start + name.size()] == kSeparator &&
        text_.substr(start, name.size()) == name) {
      return text_.substr(start, FindStop(text, start + name.size(), size, false) - start);
    }
  }
}

std::u16string DefinitionIndex::GetFullAPI(std::u16string_view name) const {
  const std::u16string_view line = DefinitionLine(name);
  return line.empty() ? std::u16string() : RenderLine(line);
}

}  // namespace qorvane::definition
