#include <gtest/gtest.h>

#include <QCoreApplication>

// The intake runs in a real Qt event loop: sockets, queued drains and timers need one.
int main(int argc, char* argv[]) {
  testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
