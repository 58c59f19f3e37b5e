#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/Application.h"
#include "window/CommandLine.h"
#include "window/StartUp.h"
#include "window/SystemEnvironment.h"

int main(int argc, char** argv) {
#if !defined(_WIN32)
  // Answered before the toolkit starts, which would need a display. A
  // Windows program without a console has nowhere to print them.
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (const auto answer = qorvane::AnswerCommandLine(args, QORVANE_VERSION)) {
    const bool written = std::fputs(answer->text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? 0 : 1;
  }
#endif
  qorvane::platform::Application app(argc, argv);
  const auto form1 = qorvane::LoadMainWindow(qorvane::SystemEnvironment(app));
  if (!form1) {
    app.ActivatePrevInstance();
    return 0;
  }
  return app.Run();
}
