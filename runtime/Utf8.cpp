/*
 * Converts between UTF-16 and UTF-8 one code point at a time. Utf8 first joins a valid surrogate
 * pair into one code point, and otherwise encodes each unit alone. FromUtf8 decodes a whole, valid
 * sequence, or else emits the lead byte's own value as one unit and moves on a single byte, so
 * every byte string maps to some text.
 */
#include "runtime/Utf8.h"

namespace qorvane::runtime {

std::u16string FromUtf8(std::string_view bytes) {
  std::u16string text;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t trail = 0;
    char32_t c = lead;
    char32_t least = 0;
    // Leads 0xC0 and 0xC1 could only start overlong forms, and leads from 0xF5 would pass
    // 0x10FFFF; these and stray trail bytes keep trail 0 and fail below.
    if (lead >= 0xC2 && lead < 0xE0) {
      trail = 1, c = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      trail = 2, c = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      trail = 3, c = lead & 0x07u, least = 0x10000;
    }
    // i + trail < size makes sure every trail byte exists before any of them is read.
    bool whole = (lead < 0x80 || trail > 0) && i + trail < bytes.size();
    for (std::size_t k = 1; whole && k <= trail; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      whole = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3Fu);
    }
    // least rejects overlong forms: E0 80 80 decodes to 0, below 0x800. Surrogate codes are
    // rejected here too.
    whole = whole && c >= least && c <= 0x10FFFF && !(c >= 0xD800 && c < 0xE000);
    // Example: C9 followed by '=' fails its trail check, so 0xC9 becomes U+00C9 and decoding
    // resumes at the '='.
    if (!whole) {
      text.push_back(lead);
      ++i;
      continue;
    }
    // Example: for U+1F600, c - 0x10000 is 0xF600, and the two units come out as 0xD83D and
    // 0xDE00.
    if (c >= 0x10000) {
      text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      text.push_back(static_cast<char16_t>(c));
    }
    i += trail + 1;
  }
  return text;
}

std::string Utf8(std::u16string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // Only a high surrogate followed by a low one is joined; any other surrogate reaches the
    // three-byte branch as it stands.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      bytes += static_cast<char>(0xC0 | (c >> 6));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      bytes += static_cast<char>(0xE0 | (c >> 12));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | (c >> 18));
      bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return bytes;
}

}  // namespace qorvane::runtime
