#include <cstdlib>

#include "platform/Application.h"

namespace qorvane::platform {

// The variables themselves, not Qt's locale: the choice among them is the
// core's, the same for every backend, and start-up failures are worded
// before Qt starts.
runtime::Language Application::InterfaceLanguage() {
  return runtime::LanguageOfLocale(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                   std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

}  // namespace qorvane::platform
