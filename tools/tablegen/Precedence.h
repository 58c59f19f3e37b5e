#pragma once

#include <string>
#include <vector>

namespace qorvane::tablegen {

// One value a name has in the context of one of its headers.
struct Option {
  std::string header;
  std::string value;
};

// A device header of the SDK whose content windows.h's winioctl.h copies
// under the same include guard (ntddstor.h, ntdddisk.h, devioctl.h): after
// windows.h its own names are never read, so it is measured after ntddk.h,
// as a driver includes it.
bool isWinioctlCopy(const std::string& header);

// How current a header's API is: lower is newer. See Precedence.cpp.
int headerRank(const std::string& header);

// The option the table keeps when a name's headers disagree: the best
// ranked header; among equals the value most of them give; then the header
// first in byte order. Requires at least one option.
std::size_t choose(const std::vector<Option>& options);

}  // namespace qorvane::tablegen
