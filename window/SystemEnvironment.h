#pragma once

#include "platform/Application.h"
#include "window/Form1.h"

namespace qorvane {

// The main window's environment on this system: the application's own
// services and the table built into the executable.
Form1Environment SystemEnvironment(platform::Application& app);

}  // namespace qorvane
