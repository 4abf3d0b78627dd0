#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "Application.h"
#include "NumberFormat.h"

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

TApplication& App() {
  return *static_cast<TApplication*>(QCoreApplication::instance());
}

// The application's error handler and Qt's message output are the whole program's: a test
// that sets them puts them back however it ends. The program's warnings are collected.
class ErrorOutputs {
 public:
  explicit ErrorOutputs(TApplication::ErrorHandler handler) {
    App().SetErrorHandler(std::move(handler));
    collected_ = &warnings;
    previous_ = qInstallMessageHandler(&Collect);
  }
  ~ErrorOutputs() {
    qInstallMessageHandler(previous_);
    collected_ = nullptr;
    App().SetErrorHandler({});
  }
  ErrorOutputs(const ErrorOutputs&) = delete;
  ErrorOutputs& operator=(const ErrorOutputs&) = delete;

  std::vector<std::string> warnings;

 private:
  static void Collect(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (collected_ != nullptr && type == QtWarningMsg) collected_->push_back(text.toStdString());
  }
  static inline std::vector<std::string>* collected_ = nullptr;
  QtMessageHandler previous_ = nullptr;
};

TEST(TApplication, ErrorLeavingAHandlerIsReportedAndTheLoopGoesOn) {
  std::vector<std::string> reported;
  ErrorOutputs outputs([&](const std::string& text) { reported.push_back(text); });

  FailingReceiver receiver;
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  bool laterTimerRan = false;
  QTimer::singleShot(0, [&] { laterTimerRan = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return laterTimerRan; }, 5000));

  EXPECT_EQ(reported, std::vector<std::string>{"'abc' - неверное число"});
  EXPECT_TRUE(outputs.warnings.empty());
}

// A report that fails itself still reaches the program's warning output, and the event
// loop goes on.
TEST(TApplication, FailingReportFallsBackToTheWarningOutput) {
  int attempts = 0;
  ErrorOutputs outputs([&](const std::string&) {
    ++attempts;
    throw std::runtime_error("log is gone");
  });

  FailingReceiver receiver;
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  bool laterTimerRan = false;
  QTimer::singleShot(0, [&] { laterTimerRan = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return laterTimerRan; }, 5000));

  EXPECT_EQ(attempts, 1);
  EXPECT_EQ(outputs.warnings,
            std::vector<std::string>{"Системный монитор: 'abc' - неверное число"});
}

// Qt's own texts come in Russian; the program's numbers keep their own form.
TEST(TApplication, QtTextsAndTheCalendarSpeakRussian) {
  const auto* app = static_cast<TApplication*>(QCoreApplication::instance());
  ASSERT_TRUE(app->QtTranslated());
  QMessageBox question(QMessageBox::Question, "Varnelle", "Вы действительно желаете закрыть?",
                       QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(question.button(QMessageBox::Yes)->text().remove('&'), "Да");
  EXPECT_EQ(question.button(QMessageBox::No)->text().remove('&'), "Нет");
  const QCalendarWidget calendar;
  EXPECT_EQ(calendar.locale().standaloneMonthName(5), "май");
  EXPECT_EQ(calendar.locale().dayName(1, QLocale::ShortFormat), "пн");
  EXPECT_EQ(calendar.firstDayOfWeek(), Qt::Monday);
  EXPECT_EQ(FormatGrouped(1234.5, 2), "1 234,50");
  EXPECT_EQ(QString::number(1234.5), "1234.5");
}

}  // namespace
}  // namespace varnelle
