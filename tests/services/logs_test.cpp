/*
 * Tests the program's logs. MessageLog keeps text lines with the newest on top, and TLogger shows
 * them in a read-only window, stamped from a ManualClock. EventLog is a Qt table model that cuts
 * long types and messages. EventLogView is the table that shows it. At builds every time on
 * 05.03.2024.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QPlainTextEdit>

#include "EventLog.h"
#include "EventLogView.h"
#include "Logger.h"

namespace varnelle {
namespace {

DateTime At(int hour, int minute, int second = 0) {
  return MakeDateTime(MakeDate(2024, 3, 5), hour, minute, second);
}

TEST(MessageLog, KeepsFiftyOneLinesNewestFirstWithATwoDigitHour) {
  MessageLog log;
  // Fifty-two messages go in but only 51 are kept, so message 1, the oldest, is dropped from the
  // bottom.
  for (int i = 1; i <= 52; ++i) log.AddMessage("сообщение " + std::to_string(i), At(9, 5));
  ASSERT_EQ(log.Lines().size(), 51u);
  EXPECT_EQ(log.Lines().front(), "05.03.2024 09:05:00: сообщение 52");
  EXPECT_EQ(log.Lines().back(), "05.03.2024 09:05:00: сообщение 2");
}

TEST(MessageLog, OtherWritersKeepTheirOwnLinesAndBound) {
  MessageLog log;
  log.AddMessage("первое", At(10, 0));
  log.InsertLine("05.03.2024 10:00:01 - TransanctionManager: Сообщение терминала: x");
  // InsertLine puts its raw line on top, so DeleteLastLine removes "первое" from the bottom and
  // only the inserted line is left.
  log.DeleteLastLine();
  EXPECT_EQ(log.Text(), "05.03.2024 10:00:01 - TransanctionManager: Сообщение терминала: x");
}

TEST(TLogger, ShowsTheLogInItsWindow) {
  ManualClock clock(At(14, 3, 7));
  TLogger logger(clock);
  logger.AddMessage("Системный монитор: ошибка");
  // The one-second step stamps the second message 14:03:08, and it shows above the first.
  clock.Advance(std::chrono::seconds(1));
  logger.AddMessage("DDE экспорт успешно запущен");
  const auto* text = logger.findChild<QPlainTextEdit*>("txtLog");
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->isReadOnly());
  EXPECT_EQ(text->toPlainText().toStdString(),
            "05.03.2024 14:03:08: DDE экспорт успешно запущен\n"
            "05.03.2024 14:03:07: Системный монитор: ошибка");
  EXPECT_EQ(logger.windowTitle(), QStringLiteral("Журнал сообщений"));
}

TEST(EventLog, NewestOnTopWithTypesAndMessagesCutToTheirLimits) {
  EventLog log;
  // In Fatal mode the tester checks the model's consistency on every change and aborts the test on
  // the first breach.
  QAbstractItemModelTester tester(&log, QAbstractItemModelTester::FailureReportingMode::Fatal);
  log.Add(At(10, 0), "Загрузчик данных", "Доски опционов корректно инициализированы");
  std::string longMessage;
  for (int i = 0; i < 1200; ++i) longMessage += "ж";  // two bytes a character
  log.Add(At(10, 1), std::string(300, 't'), longMessage);
  ASSERT_EQ(log.rowCount(), 2);
  EXPECT_EQ(log.EventMessage(1), "Доски опционов корректно инициализированы");
  EXPECT_EQ(log.EventType(1), "Загрузчик данных");
  // The 1200 two-byte characters, 2400 bytes in all, are cut to 1000 characters, or 2000 bytes.
  // The limit counts characters, not bytes.
  EXPECT_EQ(log.EventMessage(0).size(), 2000u);  // 1000 characters
  EXPECT_EQ(log.EventType(0).size(), 250u);
  EXPECT_EQ(log.data(log.index(0, EventLog::colEventDate)).toString(),
            QStringLiteral("05.03.2024 10:01:00"));
  EXPECT_EQ(log.headerData(EventLog::colEventMessage, Qt::Horizontal).toString(),
            QStringLiteral("Сообщение"));
}

TEST(EventLog, KeepsEveryEventAcrossItsStoreChunks) {
  EventLog log;
  const std::string message(990, 'm');  // three thousand of them fill several chunks
  for (int i = 0; i < 3000; ++i)
    log.Add(At(10, 0, i % 60), "Маркет мейкер", message + std::to_string(i));
  ASSERT_EQ(log.rowCount(), 3000);
  // Rows run newest first, so row r holds the message numbered 2999 - r; row 0 holds 2999 and row
  // 2999 holds 0.
  for (int row : {0, 1000, 1056, 1057, 2999})
    EXPECT_EQ(log.EventMessage(row), message + std::to_string(2999 - row)) << row;
}

TEST(EventLogView, SelectsRowsAndLetsNothingBeEdited) {
  EventLog log;
  EventLogView view(&log);
  EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_TRUE(view.verticalHeader()->isHidden());
  // The date column opens 114 pixels wide.
  EXPECT_EQ(view.columnWidth(EventLog::colEventDate), 114);
}

}  // namespace
}  // namespace varnelle
