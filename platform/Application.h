#pragma once

#include <memory>
#include <string>

#include "runtime/Files.h"
#include "runtime/Resources.h"
#include "runtime/Shell.h"
#include "runtime/Services.h"
#include "runtime/Texts.h"

namespace qorvane::platform {

class FaultPlan;

// The program's process: the event loop, single-instance detection and
// version, and the system's real services (which consult faults when given).
class Application final : public runtime::App {
 public:
  Application(int& argc, char** argv, FaultPlan* faults = nullptr);
  ~Application() override;

  // Another instance holds the instance lock named after the working file
  // (on Linux a lock file beside it, or in the user's runtime folder where
  // none can be made there; on Windows a named mutex). The lock of a killed
  // instance never blocks; of several starts at the same instant exactly one
  // finds no other.
  bool PrevInstance(std::u16string_view workFile) override;
  // After PrevInstance found another instance: asks it to bring its window
  // forward, restored if minimised and made the active window. Nothing is
  // shown or written here, and nothing happens where it cannot be reached.
  void ActivatePrevInstance();
  int Major() const override;
  int Minor() const override;
  // The user's language as the system gives it: the locale environment on
  // Linux, the user's interface language on Windows.
  static runtime::Language InterfaceLanguage();

  // Runs the event loop until the last window has closed.
  int Run();

  runtime::Files& Files();
  runtime::Shell& Shell();
  runtime::Resources& Resources();
  runtime::Clipboard& Clipboard();
  runtime::MessageBoxes& MessageBoxes();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace qorvane::platform
