#pragma once

#include <atomic>
#include <thread>

namespace qorvane::platform {

// Loads the system's fonts in a thread of its own while the program starts:
// first the font configuration (on Linux, fontconfig's: dozens of files),
// from the very start of the process; then, once the application object
// exists, Qt's list of fonts and the fonts the window's captions need.
// Text is first measured when the window appears, by which time this is
// usually done; Qt's font list is thread-safe and makes a measure wait for
// it otherwise.
//
// One per process, made before the application object; Finish (or the
// destructor) must run before the application object goes.
class FontLoader final {
 public:
  FontLoader();
  ~FontLoader();
  FontLoader(const FontLoader&) = delete;
  FontLoader& operator=(const FontLoader&) = delete;

  // The application object exists: Qt's list may be filled.
  void ApplicationReady();
  // Before something measures text while the program starts: waits until
  // the configuration is read, so that Qt does not read it a second time
  // alongside. At once when no loader runs.
  static void WaitForConfiguration();
  // Waits for the thread; without a ready application it ends at once.
  void Finish();

 private:
  enum State : int { kWaitingForApp, kAppReady, kNoApp };
  void Run();

  std::atomic<int> configured_{0};
  std::atomic<int> state_{kWaitingForApp};
  std::jthread thread_;
};

}  // namespace qorvane::platform
