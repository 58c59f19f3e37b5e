// The start-up exactly as window/main.cpp does it, ended once the window
// and all its controls have painted.
#include "platform/Application.h"
#include "window/Form1.h"
#include "window/SystemEnvironment.h"
#include "platform/win32/Win32Forms.h"

int main(int argc, char** argv) {
  qorvane::platform::Application app(argc, argv);
  qorvane::Form1 form1(qorvane::SystemEnvironment(app));
  if (!form1.Form_Load()) return 1;
  RedrawWindow(qorvane::platform::win32::WindowOf(form1.Me.hWnd()), nullptr, nullptr,
               RDW_UPDATENOW | RDW_ALLCHILDREN);
  return 0;
}
