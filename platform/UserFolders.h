#pragma once

#include "database/Shell.h"

namespace qorvane::platform {

// The user's folders as the desktop's user-dirs settings name them.
// CSIDL_TEMPLATES is the templates folder; no other folder is known.
class UserFolders final : public database::Shell {
 public:
  bool SHGetSpecialFolderPathA(void* hwndOwner, std::span<char> path, int csidl,
                               bool create) override;
};

}  // namespace qorvane::platform
