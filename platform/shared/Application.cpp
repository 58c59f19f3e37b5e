/*
 * Each accessor returns a reference to its service inside services_, so every caller works on the
 * very object this Application holds.
 */
#include "platform/Application.h"

namespace qorvane::platform {

runtime::Files& Application::Files() { return services_.files; }
runtime::Shell& Application::Shell() { return services_.shell; }
runtime::Resources& Application::Resources() { return services_.resources; }
runtime::Clipboard& Application::Clipboard() { return services_.clipboard; }
runtime::MessageBoxes& Application::MessageBoxes() { return services_.messageBoxes; }

}  // namespace qorvane::platform
