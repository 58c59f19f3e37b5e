#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorvane::tablegen {

// What a header needs before it, as its own #error lines or its first
// errors in the plain context say: headers to include, macros to define,
// and the types it names that no header of the SDK declares.
// tools/oracle.sh holds the same table under the same keys, so the oracle
// checks such a header's names in the same prelude.
struct Prerequisite {
  std::string key;                    // names the context: "sdk+KEY"
  std::vector<std::string> defines;   // "NAME" or "NAME VALUE", before any include
  std::vector<std::string> includes;  // between < >, after the plain prelude
  std::vector<std::string> headers;   // the headers that need it
  std::string declarations = {};      // C declarations of types no header declares, before any include
  std::string language = "c";         // "c++" for C++-only headers: the context is then the SDK's as C++
};

const std::vector<Prerequisite>& prerequisites();

// The version every header is read and measured at, defined before the
// includes as NTDDI_VERSION: the newest that the headers know (sdkddkver.h's
// NTDDI_WIN10_NI; without it they target plain Windows 10, NTDDI_WIN10). The
// generator stops when the headers name a newer one. tools/oracle.sh writes
// the same define.
inline constexpr std::int64_t kTargetNtddi = 0x0A00000C;

// The defines a prelude starts with: the target version
// ("NTDDI_VERSION 0x0A00000C" and OEMRESOURCE), unless `own` (a prerequisite's defines) sets
// a version of its own, then `own`.
std::vector<std::string> preludeDefines(const std::vector<std::string>& own);

// The targets older than kTargetNtddi that a name may be measured at, newest
// first: tag (as in sdkddkver.h's NTDDI_<TAG>) and the prelude's defines.
// tools/oracle.sh holds the same list under the same tags.
struct OlderTarget {
  std::string tag;
  std::vector<std::string> defines;
};
const std::vector<OlderTarget>& olderTargets();

// The prerequisite of `header`, or nullptr when it needs none.
const Prerequisite* prerequisiteOf(const std::string& header);

}  // namespace qorvane::tablegen
