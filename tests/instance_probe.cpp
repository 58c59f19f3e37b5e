// Starts the application, asks about the working file in the templates
// folder of its HOME, and prints what it finds: "PREV MAJOR.MINOR NAME".
// With the argument "hold" it then keeps its instance until it is killed.
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "database/Module2.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
  const bool hold = argc > 1 && std::strcmp(argv[1], "hold") == 0;
  qorvane::platform::Application app(argc, argv);
  const bool prev = app.PrevInstance(qorvane::Module2::GetWorkFilePath(app.Shell()));
  std::printf("%d %d.%d %s\n", prev ? 1 : 0, app.Major(), app.Minor(),
              qPrintable(QCoreApplication::applicationName()));
  std::fflush(stdout);
  while (hold) pause();
  return 0;
}
