#pragma once

#include <memory>
#include <string>

class QSocketNotifier;

namespace qorvane::platform {

// SIGTERM, SIGINT and SIGHUP (a session's log-out, Ctrl+C, a closed
// terminal) end the program as closing its window does, through the event
// loop, rather than killing it where it stands: the unload runs and the
// instance lock is given up. The handler only writes the signal to a pipe;
// the loop reads it. Without a pipe to be had the signals keep their
// default action.
class EndSignals final {
 public:
  // Catches the signals from now on; made before the toolkit, so that a
  // signal during its start is kept for the loop too.
  EndSignals();
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  // Once the toolkit's application exists: a kept or later signal closes the
  // windows shown and ends the loop.
  void Watch();
  // A signal has come: start-up shows nothing more and the program ends.
  static bool Requested();
  // The loop is about to run: from now on a signal also closes the main
  // window that is still waiting to go on screen.
  static void Running();
  // Closes every window, shown or not, so that the main window's unload
  // runs.
  static void CloseAll();

  // A file to remove should the process die of a fault (a crash, an abort of
  // the toolkit for want of memory or file handles): the working file that
  // start-up may be writing, the instance lock and the socket that later
  // starts reach it by, which would otherwise outlive it. At most three; the path must stay the same for the process's
  // lifetime.
  static void RemoveOnFault(const std::string& path);

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace qorvane::platform
