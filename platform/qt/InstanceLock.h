#pragma once

#include <string>

namespace qorvane::platform {

// One instance per file: a lock on a hidden file, taken with flock(2) and
// held until the process ends. The system lets the lock go when its holder
// ends, however it ends, so the lock of a killed instance never counts. The
// lock is a kernel lock and nothing is written, so no start waits for the
// disk: a lock file that holds its owner must be written and synced at every
// start, on the table's thread.
class InstanceLock final {
 public:
  enum class State {
    Held,           // this process holds it
    HeldElsewhere,  // another process holds it
    Unavailable,    // the file cannot be opened or locked at all
  };

  explicit InstanceLock(std::string path);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  State state() const { return state_; }

 private:
  std::string path_;
  int fd_ = -1;
  State state_ = State::Unavailable;
};

}  // namespace qorvane::platform
