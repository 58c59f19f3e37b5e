#pragma once

#include <string>
#include <vector>

namespace qorvane::tablegen {

// One value a name has in the context of one of its headers.
struct Option {
  std::string header;
  std::string value;
};

// How current a header's API is: lower is newer. See Precedence.cpp.
int headerRank(const std::string& header);

// The option the table keeps when a name's headers disagree: the best
// ranked header; among equals the value most of them give; then the header
// first in byte order. Requires at least one option.
std::size_t choose(const std::vector<Option>& options);

}  // namespace qorvane::tablegen
