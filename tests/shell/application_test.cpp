#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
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
