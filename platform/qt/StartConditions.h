#pragma once

#include <string>

namespace qorvane::platform {

// What the toolkit cannot run without, secured before it starts, while the
// program holds nothing yet (no instance lock, no working file). The toolkit
// gives up on a missing file handle by aborting, and on a missing thread by
// waiting for ever for the session bus; so the program either has them
// beforehand or ends before it begins.

// File handles for the toolkit, and a thread. A soft limit below what is
// needed is raised as far as the hard limit allows; threads that cannot be
// had with the usual stack get smaller stacks. Empty when all is there, else
// the error text to report.
std::u16string SecureBeforeToolkit();

// Once the toolkit's application exists, where memory or threads are short:
// the session bus (the accessibility bridge asks for it as the first window
// is made) connected now, while its thread can still be had. Empty when it
// is, when nothing is short, or when this platform has no use for it, else
// the error text to report.
std::u16string SecureSessionBus();

// Reports text on the standard error and ends the process; only before
// anything is held.
[[noreturn]] void EndUnstarted(const std::u16string& text);

}  // namespace qorvane::platform
