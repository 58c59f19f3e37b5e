// The definition index against the plain scan it stands in for, and both
// against a line-by-line lookup, on a fuzzed table and a fuzzed name.
//
// Input: one byte of flags, one byte giving the name's length n, n characters
// of name, then the table. Flag bit 0 set: characters are 16-bit units taken
// as byte pairs (so every unit value, CR and "=" in either half included,
// reaches the index's word-wide search); clear: one byte a character.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "definition/Definition.h"

namespace {

using qorvane::fuzz::Fail;
namespace def = qorvane::definition;

// Names checked per input besides the fuzzed one: each costs a pass over the
// table for the scan and one for the reference.
constexpr std::size_t kMaxNames = 64;

std::u16string Units(const std::uint8_t* data, std::size_t size, bool wide) {
  if (!wide) return qorvane::fuzz::WideText(data, size);
  std::u16string text(size / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  return text;
}

// The lines of the text, split at CR LF; a text ending in CR LF has no empty
// last line. This is database/TableLine.h's format, written apart from it so
// that the check shares nothing with what it checks; the two must agree.
std::vector<std::u16string_view> Lines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      lines.push_back(text.substr(start, i - start));
      start = ++i + 1;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The first line whose part before its first "=" is name.
std::u16string_view ReferenceLine(const std::vector<std::u16string_view>& lines,
                                  std::u16string_view name) {
  for (const std::u16string_view line : lines) {
    const std::size_t eq = line.find(u'=');
    if (eq != std::u16string_view::npos && line.substr(0, eq) == name) return line;
  }
  return {};
}

bool Same(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && (a.empty() || a.data() == b.data());
}

void Check(const def::DefinitionIndex& index, std::u16string_view text,
           const std::vector<std::u16string_view>& lines, std::u16string_view name) {
  const std::u16string_view scanned = def::ScanDefinitionLine(text, name);
  const std::u16string_view indexed = index.DefinitionLine(name);
  if (!Same(indexed, scanned)) {
    Fail("index and scan find different lines", name,
         "index: \"" + qorvane::fuzz::Show(indexed) + "\" scan: \"" + qorvane::fuzz::Show(scanned) + "\"");
  }
  // A name with "=" or CR LF in it matches across a line's first "=" or
  // across lines in the scan; only the others have a line-by-line meaning.
  if (name.find(u'=') == std::u16string_view::npos &&
      name.find(u"\r\n") == std::u16string_view::npos) {
    const std::u16string_view reference = ReferenceLine(lines, name);
    if (!Same(scanned, reference)) {
      Fail("scan and the line-by-line lookup find different lines", name,
           "scan: \"" + qorvane::fuzz::Show(scanned) + "\" lines: \"" + qorvane::fuzz::Show(reference) + "\"");
    }
  }
  const std::u16string full = index.GetFullAPI(name);
  const std::u16string want = scanned.empty() ? std::u16string() : def::RenderLine(scanned);
  if (full != want) Fail("GetFullAPI differs from rendering the scanned line", name, qorvane::fuzz::Show(full));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool wide = (data[0] & 1) != 0;
  const std::size_t unit = wide ? 2 : 1;
  const std::size_t nameBytes = std::min<std::size_t>(data[1] * unit, size - 2);
  const std::u16string name = Units(data + 2, nameBytes, wide);
  const std::u16string text = Units(data + 2 + nameBytes, size - 2 - nameBytes, wide);

  const def::DefinitionIndex index(text);
  const std::vector<std::u16string_view> lines = Lines(text);
  Check(index, text, lines, name);
  for (std::size_t i = 0; i < std::min(lines.size(), kMaxNames); ++i) {
    const std::u16string_view line = lines[i];
    // The line's name, and the whole line (a name with "=" or none).
    Check(index, text, lines, line.substr(0, line.find(u'=')));
    Check(index, text, lines, line);
  }
  // An index over nothing answers nothing.
  if (!def::DefinitionIndex().DefinitionLine(name).empty()) Fail("empty index found a line", name);
  return 0;
}
