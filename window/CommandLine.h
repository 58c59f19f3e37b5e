#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qorvane {

// What the program answers on its command line before it starts the
// toolkit: "--help" and "--version" print their text and end the program,
// so they need no display. Every other argument is ignored.
struct CommandLineAnswer {
  std::string text;  // for standard output
};

// The answer to the first "--help" or "--version" among args (without the
// program's name); nothing when the window is to start.
std::optional<CommandLineAnswer> AnswerCommandLine(std::span<const std::string_view> args,
                                                   std::string_view version);

}  // namespace qorvane
