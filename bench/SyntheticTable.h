#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Constant tables for the benchmarks: synthetic ones of any size in the
// committed table's format, and the names a benchmark looks up in a table.
namespace qorvane::bench {

// lines lines "NAME=VALUE", each ending in CR LF, sorted by name. The values
// mix the table's kinds (decimal, negative, header hexadecimal, suffixed,
// other names, quoted strings, expressions) and one name stands on two
// adjacent lines. The same count always gives the same bytes.
std::string MakeSyntheticTable(std::size_t lines);

// The names of a table's lines in table order, and the ones the benchmarks
// use.
struct TableNames {
  std::vector<std::u16string> names;
  std::u16string first;
  std::u16string middle;
  std::u16string last;
  std::u16string repeated;  // the first name that stands on two lines; may be empty
};
TableNames NamesOf(std::span<const std::uint8_t> table);

}  // namespace qorvane::bench
