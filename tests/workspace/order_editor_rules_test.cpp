/*
 * Checks the order editor's rules for a portfolio row. TOrderEditorModel::FromPortfel reads one
 * StringGrid row together with the resolved contract and returns either a model or a refusal text.
 * The model proposes side, lots and price and bounds the quantity field. It judges typed entries
 * with EntryProblem and rereads the grid on confirmation with ConfirmProblem. Each case builds a
 * fresh two-row grid whose row 1 holds the position, so models never share state.
 */
#include "OrderEditorRules.h"

#include <gtest/gtest.h>

#include <memory>

#include <functional>

namespace varnelle {
namespace {

// Builds a contract as the board would resolve it. Class and type are fixed; only the code, tick,
// displayed decimals and the two quotes vary per case.
TContractInfo Resolved(const std::string& code, double tick, int digits, double bid, double ask) {
  TContractInfo info;
  info.SecurityCode = code;
  info.ClassCode = "SPBFUT";
  info.ContractType = "Fut";
  info.Tick = tick;
  info.PriceDigits = digits;
  info.Bid = bid;
  info.Ask = ask;
  return info;
}

std::unique_ptr<StringGrid> Portfel(const std::string& code, const std::string& plan,
                                    const std::string& executed, const std::string& openPrice = "0",
                                    const std::string& price = "0") {
  // Row 0 is left as the header row; every case fills and reads row 1 only.
  auto grid = std::make_unique<StringGrid>(kPortfelColumnCount, 2, 0, 1);
  grid->SetCell(pcActive, 1, "1");
  grid->SetCell(pcCode, 1, code);
  grid->SetCell(pcQtty, 1, plan);
  grid->SetCell(pcOpenPrice, 1, openPrice);
  grid->SetCell(pcPrice, 1, price);
  grid->SetCell(pcQttyFact, 1, executed);
  grid->SetCell(pcBalance, 1, "0");  // never read: the remainder is planned minus executed
  return grid;
}

TOrderEditorOpening Open(const StringGrid& grid, const TContractInfo& contract,
                         bool fromPosition = false) {
  // Row 1 is the position row built by Portfel. PriceFromPosition asks for the row's opening price
  // instead of a market quote.
  return TOrderEditorModel::FromPortfel({.Portfel = &grid,
                                         .Row = 1,
                                         .Contract = contract,
                                         .Account = "SPBFUT00abc",
                                         .PriceFromPosition = fromPosition});
}

// The side and the lots come from what is still to execute, planned minus executed.
TEST(OrderEditorRules, SideAndQuantityFromTheRemainder) {
  struct Case {
    const char* plan;
    const char* executed;
    TOrderSide side;
    int lots;
    double price;  // the ask to buy, the bid to sell
  };
  const TContractInfo brent = Resolved("BRF4", 0.01, 2, 75.40, 75.45);
  // The remainder is plan minus executed. 5 − 7 = −2 sells 2 at the bid, 5 − 3 = 2 buys 2 at the
  // ask, and −5 − (−2) = −3 sells 3. An empty executed cell counts as 0, so "1" over "" buys 1.
  for (const Case& c : {Case{"5", "7", TOrderSide::osSell, 2, 75.40},  // over-filled long
                        {"5", "3", TOrderSide::osBuy, 2, 75.45},
                        {"-5", "-2", TOrderSide::osSell, 3, 75.40},
                        {"-5", "-7", TOrderSide::osBuy, 2, 75.45},
                        {"-1", "0", TOrderSide::osSell, 1, 75.40},
                        {"1", "", TOrderSide::osBuy, 1, 75.45}}) {
    const auto owned = Portfel("BRF4", c.plan, c.executed);
    const StringGrid& grid = *owned;
    const TOrderEditorOpening opening = Open(grid, brent);
    ASSERT_TRUE(opening.Model) << opening.Refusal;
    const TOrderEditorModel& editor = *opening.Model;
    EXPECT_EQ(editor.Side(), c.side) << c.plan << " / " << c.executed;
    EXPECT_EQ(editor.Qtty(), c.lots) << c.plan << " / " << c.executed;
    // The lot field runs from one lot up to the whole remainder, never beyond it.
    EXPECT_EQ(editor.QuantityField().Min, 1);
    EXPECT_EQ(editor.QuantityField().Max, c.lots);
    EXPECT_DOUBLE_EQ(editor.Price(), c.price) << c.plan << " / " << c.executed;
    // Decimals follow the contract's PriceDigits of 2.
    EXPECT_EQ(editor.PriceField().Decimals, 2);
  }
}

TEST(OrderEditorRules, RowsThatCannotBeExecutedDoNotOpen) {
  struct Case {
    const char* plan;
    const char* executed;
    TContractInfo contract;
  };
  const TContractInfo ri = Resolved("RIZ5", 10, 0, 100000, 100010);
  TContractInfo unresolved;  // a code the board lacks: tick 1, no class
  unresolved.SecurityCode = "RIZ5";
  // Refused are a remainder of zero (4/4 and 0/0), a fractional plan "2,5", a contract the board
  // did not resolve, and a resolved contract whose code RIH6 differs from the row's RIZ5.
  for (const Case& c :
       {Case{"4", "4", ri}, Case{"0", "0", ri}, Case{"2,5", "0", ri}, Case{"3", "0", unresolved},
        Case{"3", "0", Resolved("RIH6", 10, 0, 1, 2)}}) {
    const auto owned = Portfel("RIZ5", c.plan, c.executed);
    const StringGrid& grid = *owned;
    const TOrderEditorOpening opening = Open(grid, c.contract);
    EXPECT_FALSE(opening.Model) << c.plan << " / " << c.executed;
    // A refusal always carries text for the user.
    EXPECT_FALSE(opening.Refusal.empty());
  }
}

TEST(OrderEditorRules, PriceProposedOnTheTickGrid) {
  struct Case {
    TContractInfo contract;
    const char* openPrice;
    const char* price;  // column 8
    bool fromPosition;
    double proposed;
  };
  for (const Case& c : {
           // The position's price; the market's quotes do not matter then.
           Case{Resolved("RIZ5", 10, 0, 100000, 100010), "1 234 560", "0", true, 1234560},
           // No ask: the current price of the row, decimals and all (not 7545).
           Case{Resolved("BRF4", 0.01, 2, 0, 0), "0", "75,45", false, 75.45},
           Case{Resolved("BRF4", 0.01, 2, 0, 0), "0", "75.45", false, 75.45},
           // A theoretical price between ticks goes to the nearest tick.
           Case{Resolved("BRF4", 0.01, 2, 0, 75.4537), "0", "0", false, 75.45},
           Case{Resolved("RIZ5", 10, 0, 0, 122506), "0", "0", false, 122510},
           Case{Resolved("BRF4", 0.01, 2, 0, 0), "0", "", false, 0},
       }) {
    // Plan 3 against executed 0 makes every case a buy, so the ask is the quote considered. The
    // opening price may use a space as thousands separator, and the price column accepts either a
    // comma or a dot.
    const auto owned = Portfel(c.contract.SecurityCode, "3", "0", c.openPrice, c.price);
    const StringGrid& grid = *owned;
    const TOrderEditorOpening opening = Open(grid, c.contract, c.fromPosition);
    ASSERT_TRUE(opening.Model) << opening.Refusal;
    // Rounding goes to the nearest tick: 75.4537 / 0.01 = 7545.37 ticks → 7545 → 75.45, and 122506
    // / 10 = 12250.6 → 12251 → 122510. With neither an ask nor a price, the model still opens and
    // proposes 0.
    EXPECT_NEAR(opening.Model->Price(), c.proposed, 1e-9) << c.contract.SecurityCode;
  }
}

TEST(OrderEditorRules, OkNeedsLotsInRangeAndAPriceOnTheGrid) {
  // Plan 5 and executed 3 leave a remainder of 2 to buy, so the lot range is 1..2.
  const auto owned = Portfel("BRF4", "5", "3");
  const StringGrid& grid = *owned;
  const TOrderEditorModel editor = *Open(grid, Resolved("BRF4", 0.01, 2, 75.40, 75.45)).Model;
  struct Case {
    std::optional<int> qtty;
    std::optional<double> price;
    bool ok;
  };
  // Accepted are lots within 1..2 with a positive price on the 0.01 grid, down to a single tick.
  // Rejected are 0 or 3 lots, a missing entry, a zero or negative price, and 75.455, which lies
  // between ticks.
  for (const Case& c : {Case{2, 75.45, true},
                        {1, 0.01, true},
                        {0, 75.45, false},
                        {3, 75.45, false},
                        {std::nullopt, 75.45, false},
                        {2, 0, false},
                        {2, -75.45, false},
                        {2, 75.455, false},
                        {2, std::nullopt, false}})
    EXPECT_EQ(editor.EntryProblem(c.qtty, c.price).empty(), c.ok)
        << c.qtty.value_or(-99) << " @ " << c.price.value_or(-99);
}

// Fills and robots go on while the dialog is open: "Ok" looks at the row again.
TEST(OrderEditorRules, OkChecksTheRowAgain) {
  struct Case {
    const char* what;
    std::function<void(StringGrid&)> meanwhile;
    int qtty;
    bool orderWorking;
    bool sent;
  };
  for (const Case& c : {
           // Each editor opens on plan 5, executed 3, proposing 2 lots, and then the grid changes.
           // A fill to 4 leaves 1 lot, so asking 2 fails but 1 passes. A fill to 6 turns the
           // remainder to −1, the opposite side, so even 1 lot fails. Raising the plan to 9 leaves
           // 6, so 2 still fits.
           Case{"nothing moved", [](StringGrid&) {}, 2, false, true},
           {"an order works", [](StringGrid&) {}, 2, true, false},
           {"one lot filled", [](StringGrid& g) { g.SetCell(pcQttyFact, 1, "4"); }, 2, false,
            false},
           {"one lot filled, one asked", [](StringGrid& g) { g.SetCell(pcQttyFact, 1, "4"); }, 1,
            false, true},
           {"filled beyond the plan", [](StringGrid& g) { g.SetCell(pcQttyFact, 1, "6"); }, 1,
            false, false},
           {"plan raised", [](StringGrid& g) { g.SetCell(pcQtty, 1, "9"); }, 2, false, true},
           {"row deleted", [](StringGrid& g) { g.SetRowCount(1); }, 2, false, false},
           {"another contract in the row", [](StringGrid& g) { g.SetCell(pcCode, 1, "BRG4"); }, 2,
            false, false},
           {"executed not a number", [](StringGrid& g) { g.SetCell(pcQttyFact, 1, "x"); }, 1, false,
            false},
       }) {
    const auto owned = Portfel("BRF4", "5", "3");
    StringGrid& grid = *owned;
    const TOrderEditorModel editor = *Open(grid, Resolved("BRF4", 0.01, 2, 75.40, 75.45)).Model;
    // The change is made after the model exists, as a fill or robot would make it while the dialog
    // is open.
    c.meanwhile(grid);
    // ConfirmProblem reads the grid passed here and returns an empty string only when the order
    // may go.
    const std::string problem = editor.ConfirmProblem(grid, c.qtty, c.orderWorking);
    EXPECT_EQ(problem.empty(), c.sent) << c.what << ": " << problem;
  }
  const auto owned = Portfel("BRF4", "5", "3");
  StringGrid& grid = *owned;
  const TOrderEditorModel editor = *Open(grid, Resolved("BRF4", 0.01, 2, 75.40, 75.45)).Model;
  // A working order is reported with exactly the kOrderAlreadyPlaced text, not just any refusal.
  EXPECT_EQ(editor.ConfirmProblem(grid, 2, true), kOrderAlreadyPlaced);
}

}  // namespace
}  // namespace varnelle
