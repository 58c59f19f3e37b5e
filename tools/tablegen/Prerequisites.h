#pragma once

#include <string>
#include <vector>

namespace qorvane::tablegen {

// What a header needs before it, as its own #error lines or its first
// errors in the plain context say: headers to include and macros to define.
// tools/oracle.sh holds the same table under the same keys, so the oracle
// checks such a header's names in the same prelude.
struct Prerequisite {
  std::string key;                    // names the context: "sdk+KEY"
  std::vector<std::string> defines;   // "NAME" or "NAME VALUE", before any include
  std::vector<std::string> includes;  // between < >, after the plain prelude
  std::vector<std::string> headers;   // the headers that need it
};

const std::vector<Prerequisite>& prerequisites();

// The prerequisite of `header`, or nullptr when it needs none.
const Prerequisite* prerequisiteOf(const std::string& header);

}  // namespace qorvane::tablegen
