// The main of the Win32 window tests: the process's Application (the common
// controls, the services) lives while the tests run, as in the program.
#include <gtest/gtest.h>

#include "platform/Application.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qorvane::platform::Application app(argc, argv);
  return RUN_ALL_TESTS();
}
