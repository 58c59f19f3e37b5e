#include <cstdlib>

#include "platform/Application.h"

namespace qorvane::platform {

// Read from the environment as gettext reads it; Qt's own reading would need
// its application object, and start-up failures are reported before it.
runtime::Language Application::InterfaceLanguage() {
  return runtime::LanguageOfLocale(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                   std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

}  // namespace qorvane::platform
