/*
 * Drives one desk-wide stop across two cards, RI and Si, that share one emulated terminal whose
 * exchange the test reads directly. SetUp starts the terminal with both instruments, plans an
 * at-the-money call for the RI card's market maker, opens both cards and waits for their order
 * tables and for the RI card's desk and candles. The test puts a resting futures order on each
 * card and steps the market until three orders are live. It then calls StopDesk and checks the
 * outcome three ways: the KILL_ORDER lines in the transaction file, the exchange's order states,
 * and the robots' FActive flags.
 */
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "DeskHalt.h"
#include "DeskStop.h"
#include "NumberFormat.h"
#include "StrategyCardFixture.h"
#include "Terminal.h"
#include "TerminalFolder.h"
#include "TextEncoding.h"

// "Стоп всё" on a desk of two cards trading with the emulated terminal over loopback: the RI
// card's market maker quotes a planned call and the trader has a futures order working on
// each card. One stop removes the three live orders once each, switches the robots off and
// lets nothing new out until the trader re-arms.
namespace varnelle::card_test {
namespace {

using namespace std::chrono_literals;

constexpr int kHangGuardMs = 20000;
// Each Step moves the market ten seconds, so this bounds the wait for three live orders at ten
// emulated minutes.
constexpr int kMaxSteps = 60;

class CardStopAllE2ETest : public CardTest {
 protected:
  void SetUp() override {
    owner.tables.SetDdeName("Varnelle");
    emulator::InstrumentConfig ri;
    ri.workbook = "Книга";
    // The second market, index 1 for Model and RestingBuy; its tick of 1 is the one RestingBuy
    // rounds to and matches PriceStep=1 in Si.ini.
    emulator::InstrumentConfig si{
        .baseCode = "Si", .workbook = "Книга2", .startPrice = 90000, .strikeStep = 1000, .tick = 1};
    emulator::ClientOptions link;
    link.port = owner.tables.Server()->ServerPort();
    // Both instruments go into one terminal, so one exchange holds the orders of both cards and
    // Active sees all three.
    terminal = std::make_unique<emulator::Terminal>(std::vector{ri, si}, 5, 30, link,
                                                    [](const std::string&) {});
    terminal->Start(kNow);
    terminal->StartTrading({terminalFolder.Path().string(), {"SPBFUT00CAS"}, 0, 5});
    owner.terminal = {.TerminalConnect = true,
                      .ConnectionType = 1,
                      .SendTransantion = true,
                      .TerminalPath = terminalFolder.Path().string(),
                      .AccountForts = "SPBFUT00CAS"};
    WritePlannedCall();
    Open();
    OpenSiCard();
    // Each card has its own transaction manager, so each must report its status and receive its
    // order table before orders are placed and counted.
    for (TStrategyItem* c : Cards()) {
      ASSERT_TRUE(c->GetTransanctionManager()->InitStatus());
      ASSERT_TRUE(QTest::qWaitFor([&] { return c->GetTransanctionManager()->OrderTableArrived(); },
                                  kHangGuardMs));
    }
    // Only the RI card quotes, so only its option desk and candles must be filled before the maker
    // has prices to work from.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return card->GridOptionDesk().RowCount() > 2 && card->GridCandleSeries().RowCount() > 2;
        },
        kHangGuardMs));
    card->SetSelectedTrader(1);
    // Only the RI card's trader 1 runs the market maker; StopDesk is expected to set this FActive
    // back to 0.
    card->GetStrategyManager()->GetTrader(1).MarketMakerParams = {
        .FActive = 1, .FDeviation = 3, .FLimit = 50, .FTimeOut = 5, .FTimeIn = 1, .FAlgo = 0};
  }
  void TearDown() override {
    // Re-arming comes first, so the halt set by the test is lifted before the cards close.
    ProcessDeskHalt().Rearm();
    siCard->Close();
    card->Close();
  }

  // An at-the-money call of ten lots planned in "Дельта" of the RI card.
  void WritePlannedCall() {
    // Picks the strike nearest the model price; on a tie the earlier board line stays, since the
    // comparison is strict.
    const emulator::MarketModel& model = terminal->Model(0);
    const emulator::BoardLine* best = nullptr;
    for (const emulator::BoardLine& l : model.Board())
      if (best == nullptr ||
          std::abs(l.strike - model.Price()) < std::abs(best->strike - model.Price()))
        best = &l;
    call = best->callCode;
    std::filesystem::create_directories(Folder());
    StringGrid grid(kPortfelColumns, 2, 0, 1);
    SetGridColTitles(grid);
    // A long call of ten planned for strategy 1. Column 16 starts at 0 and column 17 at 10; the
    // maker's fills move lots from 17 to 16.
    std::vector<std::string> cells = {
        "1",           "Опцион", "Call", FormatInt(static_cast<long long>(best->strike)),
        best->expDate, call,     "10",   "0"};
    cells.resize(kPortfelColumns);
    cells[16] = "0";
    cells[17] = "10";
    cells[18] = "0";
    grid.SetRowCells(1, cells);
    SaveStringGrid(grid, File("Дельта.txt"));
  }
  // The Si card: a workbook and a strategy folder of its own.
  void OpenSiCard() {
    // The Si card gets its own working folder and portfolio list, so its files do not mix with the
    // RI card's.
    const std::string working = folder.File("Si");
    std::filesystem::create_directories(working + "/settings/data");
    folder.Write("Si/settings/data/PortfelList.txt",
                 "Общий|0,3|0,3|0|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n"
                 "Хедж|0,3|0,3|1|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n");
    // WorkBook=Книга2 matches the Si instrument's workbook, so the card reads that market's
    // topics. The strikes 85000 to 95000 in steps of 1000 bracket the Si start price of 90000.
    folder.Write("Si.ini", "[StrategySetting]\r\nWorkingDir=" + working +
                               "\r\nDataFolder=data\r\nWorkBook=Книга2\r\nStartDde=TRUE\r\n"
                               "OptPrefix=Si\r\nPriceStep=1\r\nFirstStrike=85000\r\n"
                               "LastStrike=95000\r\nStrikeStep=1000\r\n");
    // Built on the same owner as the RI card, so both cards share its clock, tables and terminal
    // settings.
    siCard = std::make_unique<TStrategyItem>(owner);
    siCard->Init("Si", folder.File("Si.ini"));
  }
  std::vector<TStrategyItem*> Cards() const { return {card.get(), siCard.get()}; }

  // Ten seconds of market, the cards' refresh and send ticks, then the pokes.
  void Step() {
    // Only the RI card is refreshed here. The three 200 ms advances cover the send ticks, and
    // ReadTransFile then makes the terminal take whatever rows were written to the transaction
    // file.
    now = now + std::chrono::seconds(10);
    terminal->Step(now, 10);
    owner.clock.Set(now);
    QTest::qWait(20);
    card->RefreshAll(false);
    for (int i = 0; i < 3; ++i) owner.clock.Advance(200ms);
    terminal->ReadTransFile();
    QTest::qWait(20);
  }
  // A futures order three percent below the market: it stays working.
  int RestingBuy(TStrategyItem& c, std::size_t market) {
    const emulator::MarketModel& model = terminal->Model(market);
    // Rounding to the market's tick keeps the order from being refused for its price step. For
    // example, Si at 90000 gives 87300, which lies below the market, so the order stays active.
    const double tick = market == 0 ? 10 : 1;
    const double price = emulator::RoundToTick(model.Price() * 0.97, tick);
    // Returns the card's transaction number: above 0 when it was queued, -1 while the desk is
    // halted, as the test checks.
    return c.GetTransanctionManager()->BuyMarket(1, c.ContractInfo(model.Futures()), 1, price, 0);
  }
  std::vector<emulator::ExchangeOrder> Active() const {
    std::vector<emulator::ExchangeOrder> active;
    for (const emulator::ExchangeOrder& o : terminal->TheExchange()->Orders())
      if (o.state == "Активна") active.push_back(o);
    return active;
  }
  // True once one of the maker's entries carries an exchange order number. The wait requires this
  // so that the card knows its quote before the stop.
  bool MakerOrderKnown() const {
    for (const TOrderMarketMakerItem& o : card->GetMarketMaker().ActiveOrders())
      if (o.OrderNumber > 0) return true;
    return false;
  }
  // The transaction file only grows, so this count covers everything ever sent, and the test
  // compares counts taken before and after the stop.
  int Kills() const {
    const std::string sent = Cp1251ToUtf8(
        test_support::TempFolder::Read(emulator::TransFilePath(terminalFolder.Path().string())));
    int n = 0;
    for (std::size_t at = sent.find("KILL_ORDER"); at != std::string::npos;
         at = sent.find("KILL_ORDER", at + 1))
      ++n;
    return n;
  }

  test_support::TempFolder terminalFolder;
  std::unique_ptr<emulator::Terminal> terminal;
  std::unique_ptr<TStrategyItem> siCard;
  DateTime now = kNow;
  std::string call;
};

TEST_F(CardStopAllE2ETest,
       ThreeLiveOrdersOnTwoCardsAreCancelledTheRobotsStopAndNothingLeavesUntilReArmed) {
  ASSERT_GT(RestingBuy(*card, 0), 0);
  ASSERT_GT(RestingBuy(*siCard, 1), 0);
  int steps = 0;
  // Stops as soon as the two resting buys and the maker's quote are all active and known, or after
  // kMaxSteps.
  for (; steps < kMaxSteps && !(Active().size() == 3 && MakerOrderKnown()); ++steps) Step();
  ASSERT_EQ(Active().size(), 3u) << "after " << steps << " steps";
  ASSERT_TRUE(MakerOrderKnown());
  // The Si card's delta hedger is switched on only now, so the stop has two robots to turn off:
  // this hedger and the RI card's maker.
  siCard->GetStrategyManager()->GetTrader(1).DeltaHedgerParams.FActive = 1;
  std::vector<std::int64_t> live;
  for (const emulator::ExchangeOrder& o : Active()) live.push_back(o.number);
  // Baselines: after the stop, no new exchange order may appear, and exactly three kills may be
  // added.
  const std::size_t sentBefore = terminal->TheExchange()->Orders().size();
  const int killsBefore = Kills();

  const TDeskStopReport report = StopDesk(Cards(), now);
  EXPECT_EQ(report.Orders, 3);
  EXPECT_EQ(report.Robots, 2);
  EXPECT_EQ(report.Refused, 0);
  // Five steps let the kill rows reach the terminal through its transaction file.
  for (int i = 0; i < 5; ++i) Step();

  EXPECT_TRUE(Active().empty());
  for (const emulator::ExchangeOrder& o : terminal->TheExchange()->Orders()) {
    // Orders that were not live at the stop, such as the maker's earlier filled or replaced
    // quotes, are skipped.
    if (std::find(live.begin(), live.end(), o.number) == live.end()) continue;
    EXPECT_EQ(o.state, "Снята") << o.secCode << " " << o.number;
  }
  EXPECT_EQ(Kills() - killsBefore, 3) << "one removal per order";
  // Neither the maker nor the traders sent a new order after the stop.
  EXPECT_EQ(terminal->TheExchange()->Orders().size(), sentBefore) << "nothing new left";
  EXPECT_EQ(card->GetStrategyManager()->GetTrader(1).MarketMakerParams.FActive, 0);
  EXPECT_EQ(siCard->GetStrategyManager()->GetTrader(1).DeltaHedgerParams.FActive, 0);
  EXPECT_TRUE(card->GetMarketMaker().ActiveOrders().empty());

  // Refused while halted, sent once re-armed.
  EXPECT_EQ(RestingBuy(*card, 0), -1);
  // While halted, each card refuses on its own, and the Step below shows that nothing reached the
  // exchange.
  EXPECT_EQ(RestingBuy(*siCard, 1), -1);
  Step();
  EXPECT_EQ(terminal->TheExchange()->Orders().size(), sentBefore);
  RearmDesk(now);
  // After RearmDesk, a single order from the Si card must arrive, and it stays active; the maker
  // stays off.
  ASSERT_GT(RestingBuy(*siCard, 1), 0);
  Step();
  EXPECT_EQ(terminal->TheExchange()->Orders().size(), sentBefore + 1);
  EXPECT_EQ(Active().size(), 1u);
  // The robots stay off until the trader turns them on.
  EXPECT_EQ(card->GetStrategyManager()->GetTrader(1).MarketMakerParams.FActive, 0);
}

}  // namespace
}  // namespace varnelle::card_test
