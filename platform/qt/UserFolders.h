#pragma once

#include "runtime/Shell.h"

namespace qorvane::platform {

class FaultPlan;

// The user's folders as the desktop's user-dirs settings name them.
// CSIDL_TEMPLATES is the templates folder; no other folder is known.
// The path is written with this system's own separator.
class UserFolders final : public runtime::Shell {
 public:
  explicit UserFolders(FaultPlan* faults = nullptr) : faults_(faults) {}

  bool SHGetSpecialFolderPathA(void* hwndOwner, std::span<char> path, int csidl,
                               bool create) override;

 private:
  FaultPlan* faults_;
};

}  // namespace qorvane::platform
