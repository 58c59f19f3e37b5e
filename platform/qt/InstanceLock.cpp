#include "platform/qt/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace qorvane::platform {
namespace {

// A holder that removes the file between our open and our lock leaves us
// holding a file no longer at the path; each such turn starts over. More
// turns than this mean something keeps replacing the file.
constexpr int kTurns = 8;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

InstanceLock::InstanceLock(std::string path) : path_(std::move(path)) {
  for (int turn = 0; turn < kTurns; ++turn) {
    // Read access is all a lock needs, so the file of another login that
    // shares the folder can be locked too. Never through a link.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      if (error == EWOULDBLOCK) state_ = State::HeldElsewhere;
      return;
    }
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && ::lstat(path_.c_str(), &named) == 0 && SameFile(held, named)) {
      fd_ = fd;
      state_ = State::Held;
      return;
    }
    ::close(fd);
  }
}

InstanceLock::~InstanceLock() {
  if (fd_ < 0) return;
  // Removed while still held: a start that opened it in the meantime finds,
  // once it has the lock, that the path names another file, and starts over.
  ::unlink(path_.c_str());
  ::close(fd_);
}

}  // namespace qorvane::platform
