#pragma once

// The error number a call raises, for checking the program's errors.
#include <functional>

#include "runtime/RuntimeError.h"

namespace qorvane::testing {

// The number of the RuntimeError the call raises; 0 when it raises none.
inline int RaisedNumber(const std::function<void()>& call) {
  try {
    call();
  } catch (const RuntimeError& error) {
    return error.Number();
  }
  return 0;
}

}  // namespace qorvane::testing
