/*
 * Builds the main window's environment from the application's own services, held by reference,
 * with the built-in table's length and the interface language; the result must not outlive app.
 */
#include "window/SystemEnvironment.h"

#include "resources/TableText.h"

namespace qorvane {

Form1Environment SystemEnvironment(platform::Application& app) {
  return {.files = app.Files(),
          .shell = app.Shell(),
          .resources = app.Resources(),
          .clipboard = app.Clipboard(),
          .messageBoxes = app.MessageBoxes(),
          .app = app,
          .tableLength = resources::kTableTextLength,
          .language = platform::Application::InterfaceLanguage()};
}

}  // namespace qorvane
