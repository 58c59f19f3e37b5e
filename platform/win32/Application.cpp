// The process of the Win32 backend: common controls, the message loop, and
// the system's services.
#include "platform/Application.h"

#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32Forms.h"
#include "platform/win32/Win32Services.h"
// After <windows.h>, which it needs.
#include <commctrl.h>

namespace qorvane::platform {

namespace winapi {
namespace {
int liveForms = 0;
}  // namespace

void FormMade() { ++liveForms; }
void FormGone() {
  if (--liveForms == 0) PostQuitMessage(0);
}

void Deliver(::MSG& message) {
  // A control that wants a key (WM_GETDLGCODE) gets it from
  // IsDialogMessageW as well.
  const ::HWND top = GetAncestor(message.hwnd, GA_ROOT);
  if (top != nullptr && IsDialogMessageW(top, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}
}  // namespace winapi

struct Application::Parts {
  explicit Parts(FaultPlan* faults)
      : files(faults), shell(faults), resources(faults), clipboard(faults) {}
  winapi::Win32Files files;
  winapi::Win32Shell shell;
  winapi::Win32Resources resources;
  winapi::Win32Clipboard clipboard;
  winapi::Win32MessageBoxes messageBoxes;
  winapi::Win32App app;
};

Application::Application(int& /*argc*/, char** /*argv*/, FaultPlan* faults)
    : parts_(std::make_unique<Parts>(faults)),
      services_{parts_->files, parts_->shell, parts_->resources, parts_->clipboard, parts_->messageBoxes} {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES;
  InitCommonControlsEx(&controls);
}

Application::~Application() = default;

bool Application::PrevInstance(std::u16string_view workFile) {
  return parts_->app.PrevInstance(workFile);
}
void Application::ActivatePrevInstance() { parts_->app.ActivatePrevious(); }
int Application::Major() const { return parts_->app.Major(); }
int Application::Minor() const { return parts_->app.Minor(); }

int Application::Run() {
  parts_->app.PublishWindow();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) winapi::Deliver(message);
  return static_cast<int>(message.wParam);
}

}  // namespace qorvane::platform
