#include <gtest/gtest.h>

#include <QApplication>

// Qt tests need a QApplication for the whole run; offscreen lets them run without a display,
// including when the build lists the tests.
int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // A test that closes its last window must not post a quit that ends the next test's loop.
  QApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
