#include <windows.h>

#include "platform/Application.h"

namespace qorvane::platform {

runtime::Language Application::InterfaceLanguage() {
  return runtime::LanguageOfLangId(GetUserDefaultUILanguage());
}

}  // namespace qorvane::platform
