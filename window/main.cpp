#include "platform/Application.h"
#include "window/Form1.h"
#include "window/SystemEnvironment.h"

int main(int argc, char** argv) {
  qorvane::platform::Application app(argc, argv);
  qorvane::Form1 form1(qorvane::SystemEnvironment(app));
  if (!form1.Form_Load()) return 0;
  return app.Run();
}
