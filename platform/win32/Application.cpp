// The process of the Win32 backend: common controls, the message loop, and
// the system's services.
#include "platform/Application.h"

#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32Forms.h"
#include "platform/win32/Win32Services.h"
// After <windows.h>, which it needs.
#include <commctrl.h>

namespace qorvane::platform {

namespace win32 {
namespace {
// Forms made and not yet gone; the message loop ends when this count falls back to 0.
int liveForms = 0;
}  // namespace

void FormMade() { ++liveForms; }
void FormGone() {
  // The last form to go posts WM_QUIT with 0, which makes GetMessageW in Run return 0 and end the
  // loop.
  if (--liveForms == 0) PostQuitMessage(0);
}

void Deliver(::MSG& message) {
  // A control that wants a key (WM_GETDLGCODE) gets it from
  // IsDialogMessageW as well.
  const ::HWND top = GetAncestor(message.hwnd, GA_ROOT);
  // IsDialogMessageW handles the top-level window's navigation keys, such as Tab; a message it
  // handled is not translated or dispatched again.
  if (top != nullptr && IsDialogMessageW(top, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}
}  // namespace win32

struct Application::Parts {
  // The message boxes and the app get no plan of faults; every other service does.
  explicit Parts(FaultPlan* faults)
      : files(faults), shell(faults), resources(faults), clipboard(faults) {}
  win32::Win32Files files;
  win32::Win32Shell shell;
  win32::Win32Resources resources;
  win32::Win32Clipboard clipboard;
  win32::Win32MessageBoxes messageBoxes;
  win32::Win32App app;
};

Application::Application(int& /*argc*/, char** /*argv*/, FaultPlan* faults)
    : parts_(std::make_unique<Parts>(faults)) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  // Registers the standard, list-view and bar classes, the status bar's among them, before any
  // window is made from them.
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
  while (GetMessageW(&message, nullptr, 0, 0) > 0) win32::Deliver(message);
  // The loop also stops on -1, an error from GetMessageW; after WM_QUIT, wParam holds the code
  // given to PostQuitMessage, 0 from FormGone.
  return static_cast<int>(message.wParam);
}

runtime::Files& Application::Files() { return parts_->files; }
runtime::Shell& Application::Shell() { return parts_->shell; }
runtime::Resources& Application::Resources() { return parts_->resources; }
runtime::Clipboard& Application::Clipboard() { return parts_->clipboard; }
runtime::MessageBoxes& Application::MessageBoxes() { return parts_->messageBoxes; }

}  // namespace qorvane::platform
