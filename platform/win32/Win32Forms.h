#pragma once

// The Win32 backend's forms as the process sees them. Not part of the
// toolkit's interface: includes <windows.h>.
#include "platform/Win32.h"
#include "platform/win32/Wide.h"

namespace qorvane::platform::winapi {

// A form was made, or has gone; when the last one goes, the message loop
// (Application::Run) ends.
void FormMade();
void FormGone();

// One message of the loop (Application::Run): the keyboard's way through
// the form's controls (Tab, the arrows in an option group, Enter and Space
// on buttons), then the message to its window. Test programs that run the
// loop themselves deliver through it too.
void Deliver(::MSG& message);

// Window handles of the contract (32-bit values) and of the system: the
// system's handles of windows fit in 32 bits, as on every version of Windows.
inline win32::HWND HandleOf(::HWND hwnd) { return static_cast<win32::HWND>(reinterpret_cast<std::intptr_t>(hwnd)); }
inline ::HWND WindowOf(win32::HWND hwnd) { return reinterpret_cast<::HWND>(static_cast<std::intptr_t>(hwnd)); }

}  // namespace qorvane::platform::winapi
