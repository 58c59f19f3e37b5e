/*
 * Turns C constants into what a VB table line can hold. decodeCStrings tokenizes a run of adjacent
 * string literals and decodes their escapes into code units; vbString writes those units as a VB
 * string expression, and hexUnits spells them as hexadecimal digits. vbReal writes a double as a
 * VB real literal, and exactReal writes it as an exact integer mantissa and power-of-two exponent.
 * noVbFormReason names the kind of a value that has no VB form.
 */
#include "VbValue.h"

#include <charconv>
#include <cmath>
#include <regex>

#include "Tokens.h"

namespace qorvane::tablegen {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One literal's body (between its quotes) into units of at most `limit`.
bool decodeBody(std::string_view body, std::uint32_t limit, bool wide, std::vector<std::uint32_t>& out) {
  // Appends to out, which may already hold units of earlier literals; fails on a non-ASCII byte,
  // an unknown escape or a unit above limit.
  for (std::size_t i = 0; i < body.size();) {
    const char c = body[i];
    if (c != '\\') {
      if (static_cast<unsigned char>(c) >= 0x80) return false;  // the table's text is ASCII
      out.push_back(static_cast<unsigned char>(c));
      ++i;
      continue;
    }
    // A backslash as the body's last byte fails.
    if (++i >= body.size()) return false;
    const char e = body[i++];
    switch (e) {
      case 'n': out.push_back('\n'); break;
      case 't': out.push_back('\t'); break;
      case 'r': out.push_back('\r'); break;
      case 'a': out.push_back('\a'); break;
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case 'v': out.push_back('\v'); break;
      case '\\': case '\'': case '"': case '?': out.push_back(static_cast<unsigned char>(e)); break;
      case 'x': {
        std::uint64_t v = 0;
        std::size_t digits = 0;
        for (; i < body.size() && hexDigit(body[i]) >= 0; ++i, ++digits) {
          v = v * 16 + static_cast<std::uint64_t>(hexDigit(body[i]));
          // Checking after each digit keeps v at most limit times 16, so it cannot overflow; in a
          // narrow literal "\x100" fails because 0x100 exceeds 0xFF.
          if (v > limit) return false;
        }
        if (digits == 0) return false;
        out.push_back(static_cast<std::uint32_t>(v));
        break;
      }
      case 'u': case 'U': {
        // A universal character name: in a wide string its UTF-16 units;
        // a narrow string would hold it in the execution character set.
        const std::size_t n = e == 'u' ? 4 : 8;
        if (!wide || i + n > body.size()) return false;
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < n; ++k) {
          const int d = hexDigit(body[i + k]);
          if (d < 0) return false;
          v = v * 16 + static_cast<std::uint32_t>(d);
        }
        i += n;
        if (v > 0x10FFFF) return false;
        // Above the BMP in a 16-bit string the unit becomes a surrogate pair: U+1F600 leaves
        // 0xF600, giving 0xD83D and 0xDE00.
        if (v > 0xFFFF && limit == 0xFFFF) {
          v -= 0x10000;
          out.push_back(0xD800 + (v >> 10));
          out.push_back(0xDC00 + (v & 0x3FF));
        } else {
          out.push_back(v);
        }
        break;
      }
      default:
        // At most three octal digits: "\101" is 65 and "\0" is 0; digits 8 and 9 and any unlisted
        // escape letter fail.
        if (e < '0' || e > '7') return false;
        {
          std::uint32_t v = static_cast<std::uint32_t>(e - '0');
          for (int k = 0; k < 2 && i < body.size() && body[i] >= '0' && body[i] <= '7'; ++k) {
            v = v * 8 + static_cast<std::uint32_t>(body[i++] - '0');
          }
          if (v > limit) return false;
          out.push_back(v);
        }
    }
  }
  return true;
}

}  // namespace

std::optional<CString> decodeCStrings(std::string_view text) {
  const std::vector<Token> tokens = tokenize(text);
  if (tokens.empty()) return std::nullopt;
  CString s;
  std::vector<std::string> prefixes;
  for (const Token& t : tokens) {
    if (t.kind != Token::Kind::String) return std::nullopt;
    const std::size_t open = t.text.find('"');
    // open is the prefix length, so the size test requires both an opening and a closing quote; an
    // unterminated literal fails.
    if (t.text.size() < open + 2 || t.text.back() != '"') return std::nullopt;
    prefixes.push_back(t.text.substr(0, open));
    // One wide literal makes the whole joined string wide; a u8 prefix stays narrow.
    if (prefixes.back() == "L" || prefixes.back() == "u" || prefixes.back() == "U") s.wide = true;
  }
  // Each literal is decoded on its own ("\x1" "2" is two characters), in
  // the width of the joined string.
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const std::string_view t = tokens[k].text;
    const std::size_t open = prefixes[k].size();
    // A U literal keeps whole code points; other literals of a wide string are limited to 16 bits,
    // and a narrow string's to bytes.
    const std::uint32_t limit = prefixes[k] == "U" ? 0x10FFFF : s.wide ? 0xFFFF : 0xFF;
    if (!decodeBody(t.substr(open + 1, t.size() - open - 2), limit, s.wide, s.units)) return std::nullopt;
  }
  return s;
}

// Printable ASCII runs become quoted text with quotes doubled, and known controls become VB names
// joined by " & ": 'A', CR, LF, '"' gives "A" & vbCrLf & """".
std::optional<std::string> vbString(const std::vector<std::uint32_t>& units) {
  std::vector<std::string> parts;
  std::string quoted;
  bool open = false;
  auto close = [&] {
    if (open) parts.push_back("\"" + quoted + "\"");
    quoted.clear();
    open = false;
  };
  for (std::size_t i = 0; i < units.size(); ++i) {
    const std::uint32_t u = units[i];
    if (u >= 0x20 && u <= 0x7E) {
      open = true;
      if (u == '"') quoted += '"';
      quoted += static_cast<char>(u);
      continue;
    }
    close();
    if (u == 0) {
      parts.emplace_back("vbNullChar");
    } else if (u == '\r' && i + 1 < units.size() && units[i + 1] == '\n') {
      parts.emplace_back("vbCrLf");
      ++i;
    } else if (u == '\r') {
      parts.emplace_back("vbCr");
    } else if (u == '\n') {
      parts.emplace_back("vbLf");
    } else if (u == '\t') {
      parts.emplace_back("vbTab");
    } else {
      // Any other control or non-ASCII unit has no form here.
      return std::nullopt;
    }
  }
  close();
  // No units at all is the empty string "".
  if (parts.empty()) return std::string("\"\"");
  std::string out = parts.front();
  for (std::size_t k = 1; k < parts.size(); ++k) out += " & " + parts[k];
  return out;
}

std::optional<std::string> vbReal(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  char buf[64];
  // Without a format, to_chars gives the shortest text that reads back as the same double: 1e38
  // gives "1e+38", which becomes "1.0E+38", and 3 becomes "3.0".
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  std::string s(buf, r.ptr);
  const std::size_t e = s.find('e');
  std::string mantissa = s.substr(0, e);
  std::string exponent = e == std::string::npos ? "" : s.substr(e + 1);
  // The point keeps the literal a real rather than an integer.
  if (mantissa.find('.') == std::string::npos) mantissa += ".0";
  if (exponent.empty()) return mantissa;
  // to_chars writes "e+38", "e-05"; VB reads the exponent in any of these.
  return mantissa + "E" + exponent;
}

// Digits only, no sign, no leading zero except "0" itself: "10" passes, while "010", "-1" and ""
// fail.
bool isPlainDecimal(std::string_view text) {
  if (text.empty() || text[0] == '0') return text == "0";
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string exactReal(double value) {
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);  // value = fraction * 2^exponent, 0.5 <= |fraction| < 1
  // A double's significand has 53 bits, so scaling the fraction by 2^53 gives an exact integer.
  auto mantissa = static_cast<long long>(std::ldexp(fraction, 53));
  exponent -= 53;
  // Dropping trailing zero bits gives each value one spelling with an odd mantissa: 0.75 becomes 3
  // and -2, written "3\t-2"; zero gives "0\t0".
  while (mantissa != 0 && mantissa % 2 == 0) {
    mantissa /= 2;
    ++exponent;
  }
  if (mantissa == 0) exponent = 0;
  return std::to_string(mantissa) + "\t" + std::to_string(exponent);
}

std::string hexUnits(const std::vector<std::uint32_t>& units) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(units.size() * 4);
  for (std::uint32_t u : units) {
    // Four uppercase digits per unit from its low 16 bits: {0x41, 0x2014} gives "00412014".
    for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(u >> shift) & 0xF];
  }
  return out;
}

std::string noVbFormReason(std::string_view cValue) {
  // Built once; regex_match needs the whole value to be a GUID, and each brace is optional.
  static const std::regex guid(
      R"(\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\}?)");
  const std::string v(cValue);
  if (v.find("GUID_BUILDER") != std::string::npos || v.rfind("uuid(", 0) == 0 || v.rfind("uuid (", 0) == 0 ||
      std::regex_match(v, guid)) {
    return "GUID";
  }
  if (v.rfind("custom(", 0) == 0 || v.rfind("custom (", 0) == 0) return "type library attribute";
  // Anything that is neither a GUID nor a type library attribute.
  return "no constant the compiler can evaluate";
}

}  // namespace qorvane::tablegen
