/*
 * Scans the arguments in order and answers only the first "--help" or "--version" it meets, so
 * "--version --help" prints just the version; any other argument is passed over, and with neither
 * present it returns nothing so that the window starts.
 */
#include "window/CommandLine.h"

namespace qorvane {

std::optional<CommandLineAnswer> AnswerCommandLine(std::span<const std::string_view> args,
                                                   std::string_view version) {
  for (const std::string_view arg : args) {
    if (arg == "--help") {
      return CommandLineAnswer{
          "Usage: qorvane [--help | --version]\n"
          "Shows Qorvane's window: the Windows SDK constants as Visual Basic\n"
          "declarations, to browse, search by name or value, collect and copy.\n"
          "Any other argument is ignored.\n"
          "\n"
          "  --help     print this help and exit\n"
          "  --version  print the version and exit\n"
          "\n"
          "To look constants up from a shell or an editor, use qorvane-lookup.\n"};
    }
    // The version goes between the program's name and a newline: "1.2" gives "qorvane 1.2\n".
    if (arg == "--version") return CommandLineAnswer{"qorvane " + std::string(version) + "\n"};
  }
  return std::nullopt;
}

}  // namespace qorvane
