#pragma once

#include <span>

namespace qorvane::runtime {

inline constexpr int CSIDL_TEMPLATES = 21;
inline constexpr int MAX_PATH = 260;

// The shell's special folders.
class Shell {
 public:
  virtual ~Shell() = default;

  // Writes the folder's path, in the ANSI code page and NUL-terminated, into
  // path; creates the folder when create is true and it is missing. On
  // failure returns false and leaves path as it was.
  virtual bool SHGetSpecialFolderPathA(void* hwndOwner, std::span<char> path, int csidl,
                                       bool create) = 0;
};

}  // namespace qorvane::runtime
