// The program's start-up exactly as window/main.cpp runs it, ending once the
// window has been shown and painted: prints its peak resident memory then.
#include <QApplication>
#include <QWidget>
#include <cstdio>

#include "bench/Shown.h"
#include "platform/Application.h"
#include "window/StartUp.h"
#include "window/SystemEnvironment.h"

int main(int argc, char** argv) {
  qorvane::platform::Application app(argc, argv);
  const auto form1 = qorvane::LoadMainWindow(qorvane::SystemEnvironment(app));
  if (!form1) {
    std::fputs("another instance is running\n", stderr);
    return 2;
  }
  QWidget* window = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == QLatin1String("Form1")) window = top;
  }
  return qorvane::bench::ReportWhenPainted(window);
}
