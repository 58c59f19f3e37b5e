#pragma once

// Names of parameterized test cases from the rows' descriptions.
#include <cctype>
#include <string>
#include <string_view>

namespace qorvane::testing {

// The description with every run of other characters than letters and digits
// made one "_", as GoogleTest wants a case's name.
inline std::string TestNameOf(std::string_view description) {
  std::string name;
  for (const char c : description) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += c;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  return name;
}

}  // namespace qorvane::testing
