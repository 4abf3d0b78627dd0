/*
 * Runs the manager in library mode against ScriptedGateway, whose queue of answers decides how
 * each send turns out. A send answered 3 is retried on later clock steps. After kSendAttempts
 * refusals the row is marked Failed, and the next queued transaction is sent. A row that passes on
 * a retry is not sent again. The last test shows Init failing when the terminal folder is missing
 * or when no gateway can be created, and what status texts and orders look like afterwards.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "TransanctionTestHost.h"

namespace varnelle {
namespace {

using test_support::Contract;
using test_support::TempFolder;
using test_support::TransanctionTestHost;
using namespace std::chrono_literals;

// The real library accepts every well-formed text while it is linked (the terminal
// refuses bad orders in its order table), so it cannot be made to refuse a row at send
// time; this gateway answers scripted results to show what the manager does then. The
// library mode end to end runs against the terminal emulator beside the gateway.
class ScriptedGateway : public TerminalGateway {
 public:
  bool GetConnected() override { return dllConnected; }
  bool GetQuikConnected() override { return quikConnected; }
  // Every text is recorded whatever the answer. Once the queue runs out the answer is 0, which the
  // tests show the manager treating as a send that passed.
  int SendASyncTransaction(const std::string& transaction) override {
    sent.push_back(transaction);
    if (answers.empty()) return 0;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // These fixed values are what the log line "Ошибка при отправке транзанкции: 4 refused" is built
  // from.
  int LastErrorCode() const override { return 4; }
  std::string LastErrorMsg() const override { return "refused"; }

  bool dllConnected = true;
  bool quikConnected = true;
  std::deque<int> answers;
  std::vector<std::string> sent;
};

struct LibraryCard {
  TransanctionTestHost host;
  TransIdCounter counter;
  TempFolder terminal;
  ScriptedGateway gateway;
  TTransanctionManager manager{host, counter};

  // The manager reaches this gateway through the host's CreateQuik. quikPath and the journal
  // folder both point into a folder that really exists.
  LibraryCard() {
    host.gateway = &gateway;
    host.quikPath = terminal.Path().string();
    host.journalFolder = terminal.File("journal");
  }
  bool Init() {
    return manager.Init({.Mode = TTransanctionManagerMode::pQuikApi,
                         .TerminalPath = terminal.Path().string(),
                         .AllowTrade = true,
                         .AllowTransanction = true,
                         .AccountMicex = "",
                         .AccountForts = "SPBFUT00abc",
                         .Prefix = "RI",
                         .TraderId = "Book1"});
  }
};

TEST(TransanctionGateway, ARowRefusedForGoodIsMarkedFailedAndTheQueueGoesOn) {
  LibraryCard card;
  ASSERT_TRUE(card.Init());
  // Filling the queue with kSendAttempts refusals means the first transaction is refused on every
  // try it gets.
  card.gateway.answers.assign(TTransanctionManager::kSendAttempts, 3);
  card.manager.BuyMarket(0, Contract("RIZ5"), 1, 100, 0);
  card.manager.BuyMarket(0, Contract("RIZ5"), 2, 100, 0);
  const StringGrid& log = card.manager.GridTransanctionLog();

  // Each 200 ms step makes one attempt. After kSendAttempts - 1 steps the first row is still
  // Active, one more step marks it Failed, and the step after that sends the second row. That
  // makes kSendAttempts + 1 texts in all.
  card.host.clock.Advance(200ms * (TTransanctionManager::kSendAttempts - 1));
  EXPECT_EQ(log.Cell(2, 1), "Active");
  EXPECT_TRUE(card.host.Logged("Ошибка при отправке транзанкции: 4 refused"));
  card.host.clock.Advance(200ms);
  EXPECT_EQ(log.Cell(2, 1), "Failed");
  EXPECT_TRUE(card.host.Logged("Транзанкция не принята и снята с отправки: " + log.Cell(0, 1)));
  card.host.clock.Advance(200ms);
  EXPECT_EQ(log.Cell(2, 2), "Passed");
  EXPECT_TRUE(card.host.Logged("Успешно отправлена транзанкция"));
  ASSERT_EQ(card.gateway.sent.size(), TTransanctionManager::kSendAttempts + 1u);
  EXPECT_EQ(card.gateway.sent.back(), log.Cell(0, 2));
}

TEST(TransanctionGateway, ARefusalThatPassesIsSentOnce) {
  LibraryCard card;
  ASSERT_TRUE(card.Init());
  card.gateway.answers = {3};
  card.manager.BuyMarket(0, Contract("RIZ5"), 1, 100, 0);
  // One refusal followed by one pass gives two sends. The remaining time up to 2000 ms sends
  // nothing more.
  card.host.clock.Advance(2000ms);
  EXPECT_EQ(card.manager.GridTransanctionLog().Cell(2, 1), "Passed");
  EXPECT_EQ(card.gateway.sent.size(), 2u);
}

TEST(TransanctionGateway, InitFailsWithoutAFolderOrALibrary) {
  LibraryCard noFolder;
  noFolder.host.gateway = nullptr;
  noFolder.host.quikPath = noFolder.terminal.File("absent");
  // With the folder missing, Init fails with the message about the path.
  EXPECT_FALSE(noFolder.Init());
  EXPECT_TRUE(noFolder.host.Logged("Неправильно указан путь к терминалу Quik в настройках!"));
  // A library that could not be loaded is a terminal not linked.
  LibraryCard noLibrary;
  noLibrary.host.gateway = nullptr;
  // Here the folder exists but there is no gateway. Init fails, the status texts show the error,
  // and BuyMarket then returns -1.
  EXPECT_FALSE(noLibrary.Init());
  EXPECT_EQ(noLibrary.host.connectionStatus, "ОШИБКА");
  EXPECT_EQ(noLibrary.host.externalStatus, "ОШИБКА");
  EXPECT_EQ(noLibrary.host.marketStatus, "?????");
  EXPECT_TRUE(
      noLibrary.host.Logged("Ошибка в программе. Соединение с QUIK не установлено. "
                            "Необходимо проверить настройки в Quik"));
  EXPECT_EQ(noLibrary.manager.BuyMarket(0, Contract("RIZ5"), 1, 100, 0), -1);
}

}  // namespace
}  // namespace varnelle
