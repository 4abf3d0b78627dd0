#include <gtest/gtest.h>

#include "DemoFiles.h"
#include "Exchange.h"
#include "NumberFormat.h"
#include "TerminalTables.h"
#include "XlTable.h"

// The emulated terminal's client position table against its exchange's trades and orders.
namespace varnelle::emulator {
namespace {

const DateTime kNow = MakeDateTime(MakeDate(2034, 5, 15), 12, 44, 30);

std::string Order(const std::string& code, const char* side, double price, int qtty) {
  return "ACCOUNT=SPBFUT00CAS; CLIENT_CODE=Книга_1; TYPE=L; TRANS_ID=1; CLASSCODE=SPBFUT; "
         "ACTION=NEW_ORDER; SECCODE=" +
         code + "; OPERATION=" + side + "; PRICE=" + FormatGeneral(price) +
         "; QUANTITY=" + std::to_string(qtty) + ";";
}

class PositionTableTest : public testing::Test {
 protected:
  void SetUp() override {
    model.Start(kNow, 5);
    tables = std::make_unique<TerminalTables>(model, DemoClientPositions(model));
    tables->SetExchange(&exchange);
    tables->Full();
  }
  // The futures one tick either side of its price, an option at its board quotes.
  std::optional<Quote> QuoteOf(const std::string& code) const {
    const double price = RoundToTick(model.Price(), 10);
    if (code == model.Futures()) return Quote{price - 10, price + 10, 5, 5, 10};
    for (const BoardLine& line : model.Board())
      if (code == line.callCode) return Quote{line.callBid, line.callAsk, 5, 5, 10};
    return std::nullopt;
  }
  // The position blocks among the changes, each as its item and its decoded line.
  std::vector<std::pair<std::string, TVariantTable>> PositionBlocks() {
    std::vector<std::pair<std::string, TVariantTable>> found;
    for (const Block& b :
         tables->TradingChanges(exchange.TakeChangedOrders(), exchange.TakeChangedTrades()))
      if (b.topic == "[Книга1]FortsPosition")
        found.emplace_back(b.item, DecodeXlTable(b.data).table);
    return found;
  }

  MarketModel model{InstrumentConfig{}, 3, 1};
  Exchange exchange{{"SPBFUT00CAS"}, [this](const std::string& c) { return QuoteOf(c); }, 100};
  std::unique_ptr<TerminalTables> tables;
};

TEST_F(PositionTableTest, TheDemoListsTheStrategiesContractsAndAnotherMarketsFutures) {
  const std::vector<PositionLine> lines = tables->Positions();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2].code, model.Futures());
  EXPECT_TRUE(lines[3].code.starts_with("RM"));
  EXPECT_TRUE(lines[4].code.starts_with("Si"));
  // Futures: entered -2 since yesterday, nothing traded today.
  EXPECT_EQ(lines[2].numbers, (std::vector<double>{0, 2, -2, 0, 2, -2, 0, 0, -2, 0,
                                                   RoundToTick(model.Price(), 10), 0}));
}

TEST_F(PositionTableTest, TradesMoveTheCurrentPositionAndActiveOrdersShowTheirRest) {
  const double price = RoundToTick(model.Price(), 10);
  exchange.Apply(Order(model.Futures(), "B", price + 10, 3), kNow);   // fills at the ask
  exchange.Apply(Order(model.Futures(), "S", price + 500, 2), kNow);  // waits above the bid
  const auto blocks = PositionBlocks();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].first, "R4C1:R4C14");
  const TVariantTable& line = blocks[0].second;
  // Entered -2, bought 3: long 1; 2 to sell still active; 10 points of margin per contract.
  const std::vector<double> expected{0, 2, -2, 1, 0, 1, 0, 2, 1, 3 * -10.0, price, 0};
  for (int c = 0; c < 12; ++c) EXPECT_EQ(std::get<double>(line.Cell(0, c + 2)), expected[c]) << c;
  EXPECT_TRUE(PositionBlocks().empty());  // nothing changed since
}

TEST_F(PositionTableTest, AContractTradedForTheFirstTimeGetsANewLine) {
  const BoardLine& line = model.Board().front();
  exchange.Apply(Order(line.callCode, "B", line.callAsk, 2), kNow);
  const auto blocks = PositionBlocks();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].first, "R7C1:R7C14");
  const std::vector<PositionLine> lines = tables->Positions();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[5].code, ExchangeOptionCode("RI", line.strike, line.expDate, true));
  EXPECT_EQ(lines[5].expDate, line.expDate);
  EXPECT_EQ(lines[5].numbers[5], 2);  // current net
  EXPECT_EQ(lines[5].numbers[2], 0);  // nothing entered before today
}

}  // namespace
}  // namespace varnelle::emulator

namespace varnelle::emulator {
namespace {

// The demo writes its strategy files from a model that has not moved; the terminal makes its
// positions after hours of history. Both must name the same contracts, or every demo line
// of the client positions would differ from what the strategies hold.
TEST(DemoPositionsTest, TheTerminalHoldsTheContractsOfTheDemoStrategies) {
  // The demo's seed and speed, and the terminal's two hours of history.
  MarketModel written(InstrumentConfig{}, 1, 20);
  written.Start(kNow, 0);
  MarketModel walked(InstrumentConfig{}, 1, 20);
  walked.Start(kNow, 120);
  ASSERT_NE(std::round(written.Price() / 2500), std::round(walked.Price() / 2500))
      << "the walk must reach another strike for this test to tell";
  std::vector<std::string> files, terminal;
  for (const ClientPosition& p : DemoPortfolio(written)) files.push_back(p.code);
  for (const ClientPosition& p : DemoPortfolio(walked)) terminal.push_back(p.code);
  EXPECT_EQ(terminal, files);
}

}  // namespace
}  // namespace varnelle::emulator
