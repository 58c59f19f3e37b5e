// The number-text rules and the rendering of a definition line, each checked
// against a computation of its own: the grammar as a regular expression, the
// value through strtod, the hexadecimal through integer arithmetic on the
// double's bits and through llrint.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

#include "FuzzSupport.h"
#include "definition/Definition.h"

namespace {

using qorvane::fuzz::Fail;
namespace def = qorvane::definition;

// Values in the table are at most a few hundred characters; a longer input
// only slows the regular expression (whose matcher recurses per character).
constexpr std::size_t kMaxText = 256;

// Non-ASCII characters become DEL, which the grammar has no use for.
std::string Narrow(std::u16string_view text) {
  std::string out(text.size(), '\x7f');
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] < 0x80) out[i] = static_cast<char>(text[i]);
  }
  return out;
}

// The grammar's whole numbers: no fraction and no exponent.
bool MatchesWholeNumber(std::u16string_view value) {
  static const std::regex whole(R"(^ *[+-]?[0-9]+(,[0-9]+)* *$)");
  const std::string narrow = Narrow(value);
  return std::regex_match(narrow, whole);
}

bool MatchesGrammar(std::u16string_view value) {
  static const std::regex grammar(
      R"(^ *[+-]?([0-9]+(,[0-9]+)*(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)? *$)");
  const std::string narrow = Narrow(value);
  return std::regex_match(narrow, grammar);
}

// The part before the first ",", blanks trimmed, through strtod. Only for
// values that match the grammar: strtod must then take the part in full.
double ReferenceValue(std::u16string_view value) {
  std::string part = Narrow(value);
  part = part.substr(0, part.find(','));
  const std::size_t first = part.find_first_not_of(' ');
  const std::size_t last = part.find_last_not_of(' ');
  part = part.substr(first, last - first + 1);
  char* end = nullptr;
  const double x = std::strtod(part.c_str(), &end);
  if (end != part.c_str() + part.size()) Fail("strtod stopped early on a grammar match", value);
  return x;
}

// The low 32 bits of x rounded half to even, from the double's mantissa and
// exponent alone.
std::uint32_t ReferenceLow32(double x) {
  if (!std::isfinite(x) || x == 0) return 0;
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(x), &exponent);  // [0.5, 1)
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));  // exact
  const int shift = exponent - 53;  // |x| = mantissa * 2^shift
  std::uint64_t whole = 0;
  if (shift >= 0) {
    whole = shift >= 64 ? 0 : mantissa << shift;  // only the low bits matter
  } else if (shift > -64) {
    const int s = -shift;
    whole = mantissa >> s;
    const std::uint64_t rest = mantissa & ((std::uint64_t{1} << s) - 1);
    const std::uint64_t half = std::uint64_t{1} << (s - 1);
    if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
  }  // else |x| < 2^-11: rounds to 0
  const auto low = static_cast<std::uint32_t>(whole);
  return x < 0 ? static_cast<std::uint32_t>(0u - low) : low;
}

std::u16string ReferenceHex(double x) {
  const std::uint32_t low = ReferenceLow32(x);
  if (std::isfinite(x) && std::fabs(x) < 0x1p62) {
    const auto viaRint = static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::llrint(x)));
    if (viaRint != low) {
      Fail("llrint and the mantissa arithmetic disagree", u"", std::to_string(x));
    }
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%X", static_cast<unsigned>(low));
  return std::u16string(buffer, buffer + std::strlen(buffer));
}

void CheckHex(double x, std::u16string_view input) {
  const std::u16string got = def::HexText(x);
  const std::u16string want = ReferenceHex(x);
  if (got != want) {
    char detail[96];
    std::snprintf(detail, sizeof detail, "x=%.17g (%a) got %s want %s", x, x,
                  qorvane::fuzz::Show(got).c_str(), qorvane::fuzz::Show(want).c_str());
    Fail("HexText", input, detail);
  }
}

void CheckRender(std::u16string_view line) {
  const std::u16string got = def::RenderLine(line);
  const std::size_t eq = line.find(u'=');
  if (eq == std::u16string_view::npos) {
    if (got != line) Fail("RenderLine changed a line without \"=\"", line);
    return;
  }
  const std::u16string_view name = line.substr(0, eq);
  const std::u16string_view value = line.substr(eq + 1);
  std::u16string prefix(name);
  prefix += u" = ";
  if (got.compare(0, prefix.size(), prefix) != 0) Fail("RenderLine lost the name or \" = \"", line);
  const std::u16string_view rest = std::u16string_view(got).substr(prefix.size());

  bool rewrite = false;
  double x = 0;
  // A real keeps its fraction and exponent as the table writes it.
  if (MatchesWholeNumber(value)) {
    x = ReferenceValue(value);
    rewrite = x != 0 && x > -2147483648.0 && x < 2147483647.0;
  }
  if (!rewrite) {
    if (rest != value) Fail("RenderLine rewrote a value it must keep", line, qorvane::fuzz::Show(got));
    return;
  }
  std::u16string want = u"&H" + ReferenceHex(x);
  if (x > 32767 || x < -32768) want += u'&';
  if (rest != want) {
    Fail("RenderLine's rewritten value", line,
         "got " + qorvane::fuzz::Show(rest) + " want " + qorvane::fuzz::Show(want));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (std::fegetround() != FE_TONEAREST) Fail("rounding mode is not to-nearest", u"");
  // Any eight bytes as a double, NaNs and infinities included.
  if (size >= sizeof(double)) {
    double raw;
    std::memcpy(&raw, data, sizeof raw);
    CheckHex(raw, u"(raw double)");
  }

  const std::u16string text = qorvane::fuzz::WideText(data, std::min(size, kMaxText));

  const bool numeric = def::IsNumericText(text);
  if (numeric != MatchesGrammar(text)) {
    Fail(numeric ? "IsNumericText accepts what the grammar does not"
                 : "IsNumericText rejects what the grammar accepts",
         text);
  }
  if (numeric) {
    const double got = def::LeadingValue(text);
    const double want = ReferenceValue(text);
    if (std::memcmp(&got, &want, sizeof got) != 0) {
      char detail[96];
      std::snprintf(detail, sizeof detail, "got %a want %a", got, want);
      Fail("LeadingValue differs from strtod", text, detail);
    }
    CheckHex(got, text);
  }

  CheckRender(text);
  CheckRender(u"N=" + text);
  return 0;
}
