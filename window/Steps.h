#pragma once

#include <utility>

namespace qorvane {

// Runs one step of a handler whose steps are independent: a step that fails
// is skipped silently and the caller goes on with the next.
template <typename Step>
void ResumeNext(Step&& step) noexcept {
  try {
    std::forward<Step>(step)();
  } catch (...) {
  }
}

}  // namespace qorvane
