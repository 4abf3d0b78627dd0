#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <stdexcept>

#include "Application.h"

namespace varnelle {
namespace {

// An event handler that fails the way a feed or a robot may.
class FailingReceiver : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("'abc' - неверное число");
    return QObject::event(e);
  }
};

TEST(TApplication, ErrorLeavingAHandlerIsReportedAndTheLoopGoesOn) {
  auto* app = static_cast<TApplication*>(QCoreApplication::instance());
  std::vector<std::string> reported;
  app->SetErrorHandler([&](const std::string& text) { reported.push_back(text); });

  FailingReceiver receiver;
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  bool laterTimerRan = false;
  QTimer::singleShot(0, [&] { laterTimerRan = true; });
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();

  EXPECT_EQ(reported, std::vector<std::string>{"'abc' - неверное число"});
  EXPECT_TRUE(laterTimerRan);
  app->SetErrorHandler({});
}

TEST(TApplication, FailingReportDoesNotEndTheProgram) {
  auto* app = static_cast<TApplication*>(QCoreApplication::instance());
  app->SetErrorHandler([](const std::string&) { throw std::runtime_error("log is gone"); });
  FailingReceiver receiver;
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  app->SetErrorHandler({});
  SUCCEED();
}

}  // namespace
}  // namespace varnelle
