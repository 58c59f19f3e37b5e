#include "platform/Application.h"
#include "resources/TableText.h"
#include "window/Form1.h"

int main(int argc, char** argv) {
  qorvane::platform::Application app(argc, argv);
  qorvane::Form1 form1({.files = app.Files(),
                        .shell = app.Shell(),
                        .resources = app.Resources(),
                        .clipboard = app.Clipboard(),
                        .messageBoxes = app.MessageBoxes(),
                        .app = app,
                        .tableLength = qorvane::resources::kTableTextLength});
  if (!form1.Form_Load()) return 0;
  return app.Run();
}
