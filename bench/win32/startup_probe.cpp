// The start-up exactly as window/main.cpp does it, ended once the window
// and all its controls have painted: the process ends there as the
// baselines' do, with its window still up. It does not destroy the window
// first: Wine waits in DestroyWindow for a window manager to withdraw a
// top-level window, and under Xvfb there is none, so the wait would swamp
// the start-up being measured.
#include "platform/Application.h"
#include "window/StartUp.h"
#include "window/SystemEnvironment.h"
#include "platform/win32/Win32Forms.h"

int main(int argc, char** argv) {
  qorvane::platform::Application app(argc, argv);
  const auto form1 = qorvane::LoadMainWindow(qorvane::SystemEnvironment(app));
  if (!form1) return 1;
  RedrawWindow(qorvane::platform::winapi::WindowOf(form1->Me.hWnd()), nullptr, nullptr,
               RDW_UPDATENOW | RDW_ALLCHILDREN);
  ExitProcess(0);
}
