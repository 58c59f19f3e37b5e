#include "platform/Application.h"
#include "window/StartUp.h"
#include "window/SystemEnvironment.h"

int main(int argc, char** argv) {
  qorvane::platform::Application app(argc, argv);
  const auto form1 = qorvane::LoadMainWindow(qorvane::SystemEnvironment(app));
  if (!form1) return 0;
  return app.Run();
}
