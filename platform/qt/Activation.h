#pragma once

// How a later start asks the running instance to bring its window forward.
// Not part of the toolkit's interface.
#include <memory>
#include <string>

class QSocketNotifier;

namespace qorvane::platform {

// The running instance listens on a socket of its own in the user's runtime
// folder; a later start connects to it, and the connection alone is the
// request: nothing is read from it or written to it, so nothing a caller
// sends can steer the running instance.
class ActivationListener final {
 public:
  // Listens at the path, replacing what a dead holder of the instance lock
  // left there; only the holder of the lock may make one. Not listening where
  // the socket cannot be made.
  explicit ActivationListener(std::string path);
  ~ActivationListener();
  ActivationListener(const ActivationListener&) = delete;
  ActivationListener& operator=(const ActivationListener&) = delete;

  bool Listening() const { return fd_ >= 0; }
  // On the thread of the event loop: from now on each request brings the
  // program's windows forward. Requests made before are kept and answered.
  void Watch();

 private:
  void Answer();

  std::string path_;
  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

// Connects to the running instance's socket, without waiting. False where no
// instance listens there.
bool RequestActivation(const std::string& path);

// Restores the program's windows that are minimised and makes the foremost
// one the active window: on X11 through the window manager, as a pager or a
// task bar asks for it, since a program's own request for the focus is
// refused by window managers that prevent focus stealing.
void BringWindowsForward();

}  // namespace qorvane::platform
