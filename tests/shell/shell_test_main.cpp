#include <gtest/gtest.h>

#include "Application.h"

// The shell's tests run inside the program's own application object, so that its last
// error handler is the one under test.
int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  varnelle::TApplication app(argc, argv);
  varnelle::TApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
