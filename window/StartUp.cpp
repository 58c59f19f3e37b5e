#include "window/StartUp.h"

#include <future>
#include <system_error>

namespace qorvane {

std::unique_ptr<Form1> LoadMainWindow(const Form1Environment& environment) {
  // The table's files are written and read on a thread of their own while
  // the controls are made, and the load event takes what that thread read:
  // on two cores the two halves take about as long each, so the window comes
  // up about a quarter sooner.
  std::future<Form1::TableRead> ahead;
  try {
    ahead = std::async(std::launch::async, &Form1::ReadTable, environment);
  } catch (const std::system_error&) {
    // No thread to be had: the load event reads them itself.
  }
  auto form1 = std::make_unique<Form1>(environment);
  const bool loaded = ahead.valid() ? form1->Form_Load(ahead.get()) : form1->Form_Load();
  if (!loaded) return nullptr;
  return form1;
}

}  // namespace qorvane
