#pragma once

#include <string_view>

namespace qorvane::resources {

// The built-in table's text, as its bytes, for programs that load no
// toolkit: the same file the window's resource holds, linked in as data.
std::string_view TableBytes();

}  // namespace qorvane::resources
