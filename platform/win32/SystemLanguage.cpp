#include "platform/Application.h"

// After the contract's headers, whose names <windows.h> would take as macros.
#include <windows.h>

namespace qorvane::platform {

runtime::Language Application::InterfaceLanguage() {
  return runtime::LanguageOfLangId(GetUserDefaultUILanguage());
}

}  // namespace qorvane::platform
