#pragma once

namespace qorvane::platform {

// Key codes of the controls' KeyDown events; every other key is 0.
inline constexpr int vbKeyReturn = 13;  // Return and the keypad's Enter
inline constexpr int vbKeyDelete = 46;

}  // namespace qorvane::platform
