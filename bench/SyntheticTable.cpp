/*
 * Generates a constant table that depends only on its line count: unique names built from a prefix
 * and one to three words, sorted, each given a value of a randomly chosen kind that may quote or
 * reference another name, with one name written on two adjacent lines. NamesOf reads any table's
 * bytes back into names in order and picks the first, middle, last and first repeated one.
 */
#include "bench/SyntheticTable.h"

#include <algorithm>
#include <unordered_set>

#include "database/TableLine.h"

namespace qorvane::bench {
namespace {

constexpr const char* kPrefixes[] = {
    "ACM_",  "BCM_",    "CB_",    "CDN_",  "CSIDL_", "D3D_",   "DISP_E_", "DM_",    "E_",
    "EM_",   "ERROR_",  "FILE_",  "GWL_",  "HKEY_",  "ICC_",   "IDC_",    "IMAGE_", "LB_",
    "LVM_",  "MB_",     "MCI_",   "NM_",   "OLE_",   "PROCESSOR_", "RPC_S_", "S_",  "SB_",
    "SM_",   "SPI_",    "SQL_",   "TB_",   "TVM_",   "VK_",    "WM_",     "WS_",    "WSA"};
constexpr const char* kWords[] = {"GET",   "SET",    "ITEM",   "STATE", "TEXT",  "COUNT",
                                  "FIRST", "LAST",   "INVALID", "HANDLE", "DATA", "NOTIFY",
                                  "MASK",  "WINDOW", "FORMAT", "BUFFER", "SIZE", "FLAG"};

// A small linear congruential generator: the same sequence on every system.
struct Random {
  std::uint32_t state;
  std::uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    // The state wraps modulo 2^32; only its upper 24 bits are returned, so results lie in
    // 0..16777215.
    return state >> 8;
  }
};

std::string Value(Random& random, const std::string& other) {
  const std::uint32_t r = random.Next();
  // r % 10 picks the value kind; remainder 9 gives a plain "0".
  switch (r % 10) {
    case 0: return std::to_string(r % 256);
    case 1: return std::to_string(r % 70000);
    case 2: return std::to_string(static_cast<std::int64_t>(r) * 97);
    case 3: return "-" + std::to_string(r % 5000);
    case 4: {
      static const char kHex[] = "0123456789ABCDEF";
      std::string hex = "0X";
      // Each of the 8 digits takes four bits, starting two bits further along than the previous
      // one.
      for (int i = 0; i < 8; ++i) hex += kHex[(r >> (i * 2)) & 15];
      return hex;
    }
    case 5: return std::to_string(r % 1000) + "L";
    case 6: return other;
    case 7: return "\"" + other.substr(0, 12) + "\"";
    case 8: return "(" + other + " + " + std::to_string(r % 16) + ")";
    default: return "0";
  }
}

}  // namespace

std::string MakeSyntheticTable(std::size_t lines) {
  if (lines == 0) return {};
  // Seeding with the count makes the same count give the same bytes.
  Random random{static_cast<std::uint32_t>(lines)};
  // Unique names; one of them is written twice below.
  std::vector<std::string> names;
  names.reserve(lines);
  std::unordered_set<std::string> seen;
  constexpr std::size_t kPrefixCount = std::size(kPrefixes);
  constexpr std::size_t kWordCount = std::size(kWords);
  // Collects lines - 1 unique names, but at least one: for lines = 1, one name is made and written
  // once; for lines = 2, one name is made and written twice.
  while (names.size() < lines - 1 || names.empty()) {
    std::string name = kPrefixes[random.Next() % kPrefixCount];
    const std::uint32_t words = 1 + random.Next() % 3;
    for (std::uint32_t w = 0; w < words; ++w) {
      if (w > 0) name += '_';
      name += kWords[random.Next() % kWordCount];
    }
    // A suffix keeps most names apart, as the headers' numbered constants do.
    if (random.Next() % 4 != 0) name += std::to_string(random.Next() % (lines * 4));
    // A duplicate is dropped and the loop draws another name.
    if (seen.insert(name).second) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());

  // For one line this index equals the size, so no line is repeated.
  const std::size_t repeated = lines > 1 ? names.size() / 2 : names.size();
  std::string text;
  text.reserve(lines * 40);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Another name from the list, possibly this one; with 5 names, i = 0 picks index 13 % 5 = 3.
    const std::string& other = names[(i * 7919 + 13) % names.size()];
    text += names[i];
    text += qorvane::database::kSeparator;
    text += Value(random, other);
    text += qorvane::database::kLineEnd;
    // The second line draws its own value, which may differ from the first; writing it straight
    // after keeps the table sorted.
    if (i == repeated) {
      text += names[i];
      text += qorvane::database::kSeparator;
      text += Value(random, other);
      text += qorvane::database::kLineEnd;
    }
  }
  return text;
}

TableNames NamesOf(std::span<const std::uint8_t> table) {
  TableNames out;
  // The names are views into the table's bytes, so the span must outlive this call.
  const std::string_view all(reinterpret_cast<const char*>(table.data()), table.size());
  std::unordered_set<std::string_view> seen;
  std::string_view repeated;
  for (std::size_t pos = 0; pos < all.size();) {
    // Each step yields the line and where the next begins.
    const qorvane::database::LineStep<char> step = qorvane::database::LineAt(all, pos);
    const std::string_view name = qorvane::database::NameOfLine(step.line);
    out.names.emplace_back(name.begin(), name.end());
    // Keeps only the first name seen twice; stays empty when none repeats.
    if (!seen.insert(name).second && repeated.empty()) repeated = name;
    pos = step.next;
  }
  if (!out.names.empty()) {
    out.first = out.names.front();
    // With 5 names the middle is index 2.
    out.middle = out.names[out.names.size() / 2];
    out.last = out.names.back();
  }
  out.repeated.assign(repeated.begin(), repeated.end());
  return out;
}

}  // namespace qorvane::bench
