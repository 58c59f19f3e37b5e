#pragma once

#include <memory>

#include "window/Form1.h"

namespace qorvane {

// Makes the main window and runs its load event, as the program starts.
// Null when another instance runs and this one is to end at once.
std::unique_ptr<Form1> LoadMainWindow(const Form1Environment& environment);

}  // namespace qorvane
