/*
 * Tests the position editor's rules. TPositionEditModel::FromPortfel reads one portfolio row with
 * its resolved contract into typed values, or returns a refusal. ChangeProblem judges the trader's
 * changes, and WriteBack writes them into the grid only while the row still holds what it held at
 * open. ActiveOrderShown, which looks in the order grid for a working order on a contract, is
 * checked on its own. Each case builds a fresh three-row grid whose rows 1 and 2 differ only in
 * contract code, so row 2 shows whether a write strayed.
 */
#include "PositionEditorRules.h"

#include <gtest/gtest.h>

#include <memory>

#include <functional>

#include "CommonLibUnt.h"
#include "PortfolioCells.h"

namespace varnelle {
namespace {

// No PriceDigits are set, so the price field's decimals can only come from the tick.
TContractInfo Resolved(const std::string& code, double tick) {
  TContractInfo info;
  info.SecurityCode = code;
  info.ClassCode = "SPBOPT";
  info.ContractType = "Opt";
  info.Tick = tick;
  return info;
}

std::unique_ptr<StringGrid> Portfel() {
  auto grid = std::make_unique<StringGrid>(kPortfelColumnCount, 3, 0, 1);
  // The row holds plan 10, executed 4 (column 16), balance 6 and group 0. The opening price uses a
  // space for grouping and a decimal comma.
  const std::vector<std::string> row = {
      "1",  "Опцион",  "Call", "130 000", "18.12.2025", "RI130000BL5",
      "10", "1 234,5", "1250", "",        "",           "",
      "",   "",        "",     "",        "4",          "6",
      "0"};
  grid->SetRowCells(1, row);
  std::vector<std::string> other = row;
  other[pcCode] = "RI135000BL5";
  grid->SetRowCells(2, other);
  return grid;
}

TPositionEditOpening Open(const StringGrid& grid, int row = 1, bool orderWorking = false,
                          double tick = 10) {
  // The contract is resolved from the row's own code, so it always matches the row.
  return TPositionEditModel::FromPortfel({.Portfel = &grid,
                                          .Row = row,
                                          .Contract = Resolved(grid.Cell(pcCode, row), tick),
                                          .OrderWorking = orderWorking});
}

TEST(PositionEditorRules, ReadsTheRowAsNumbers) {
  const auto owned = Portfel();
  const StringGrid& grid = *owned;
  const TPositionEditOpening opening = Open(grid);
  ASSERT_TRUE(opening.Model) << opening.Refusal;
  const PositionValues& v = opening.Model->Values();
  EXPECT_EQ(v.Active, true);
  EXPECT_EQ(v.Contract, "RI130000BL5");
  // The strike stays text as written, space included; plan, price, executed and group become
  // numbers.
  EXPECT_EQ(v.Strike, "130 000");
  EXPECT_EQ(v.Plan, 10);
  EXPECT_EQ(v.OpenPrice, 1234.5);
  EXPECT_EQ(v.Executed, 4);
  EXPECT_EQ(v.Group, 0);
  // Decimals follow the tick: 10 gives 0, 0.01 gives 2 and 0.001 gives 3.
  EXPECT_EQ(opening.Model->PriceField().Decimals, 0);
  EXPECT_EQ(Open(grid, 1, false, 0.01).Model->PriceField().Decimals, 2);
  EXPECT_EQ(Open(grid, 1, false, 0.001).Model->PriceField().Decimals, 3);
}

TEST(PositionEditorRules, RowsThatDoNotOpen) {
  struct Case {
    const char* what;
    std::function<void(StringGrid&)> change;
    bool orderWorking;
    double tick;
  };
  for (const Case& c : {
           Case{"an order works", [](StringGrid&) {}, true, 10},
           {"contract not resolved", [](StringGrid&) {}, false, 0},
           {"empty row", [](StringGrid& g) { g.SetCell(pcActive, 1, ""); }, false, 10},
           {"plan with decimals", [](StringGrid& g) { g.SetCell(pcQtty, 1, "2,5"); }, false, 10},
           {"price not a number", [](StringGrid& g) { g.SetCell(pcOpenPrice, 1, "н/д"); }, false,
            10},
       }) {
    const auto owned = Portfel();
    StringGrid& grid = *owned;
    c.change(grid);
    TContractInfo contract = Resolved("RI130000BL5", c.tick);
    // A case tick of 0 replaces the contract with a default TContractInfo holding only the code,
    // which is the unresolved case.
    if (c.tick == 0) {
      contract = TContractInfo();
      contract.SecurityCode = "RI130000BL5";
    }
    const TPositionEditOpening opening = TPositionEditModel::FromPortfel(
        {.Portfel = &grid, .Row = 1, .Contract = contract, .OrderWorking = c.orderWorking});
    EXPECT_FALSE(opening.Model) << c.what;
    // Refused are a working order, an unresolved contract, a row with a blank active cell, a
    // fractional plan "2,5" and an opening price that is not a number.
    EXPECT_FALSE(opening.Refusal.empty()) << c.what;
  }
}

// Only the fields the trader changed are written, in their canonical form; the executed
// quantity is never rewritten because the plan changed.
TEST(PositionEditorRules, WritesOnlyWhatTheTraderChanged) {
  struct Case {
    const char* what;
    PositionChanges changes;
    std::vector<std::pair<int, std::string>> cells;  // expected after "Ok"
  };
  for (const Case& c : {
           // Plan 12 gives balance 12 − 4 = 8; executed stays 4, and the untouched opening price
           // keeps its original "1 234,5". A changed price is written as "1234,75", without
           // grouping. Executed 10 gives balance 10 − 10 = 0.
           Case{"plan retyped 10 to 12",
                {.Plan = 12},
                {{pcQtty, "12"}, {pcQttyFact, "4"}, {pcBalance, "8"}, {pcOpenPrice, "1 234,5"}}},
           {"group only", {.Group = -1}, {{pcGroup, "-1"}, {pcQtty, "10"}, {pcBalance, "6"}}},
           {"price only", {.OpenPrice = 1234.75}, {{pcOpenPrice, "1234,75"}, {pcBalance, "6"}}},
           {"executed only", {.Executed = 10}, {{pcQttyFact, "10"}, {pcBalance, "0"}}},
           {"off", {.Active = false}, {{pcActive, "0"}, {pcQtty, "10"}}},
           {"nothing", {}, {{pcActive, "1"}, {pcQtty, "10"}, {pcBalance, "6"}}},
       }) {
    const auto owned = Portfel();
    StringGrid& grid = *owned;
    const TPositionEditModel editor = *Open(grid).Model;
    // WriteBack returns an empty string on success. The false argument says no order is working
    // now.
    EXPECT_EQ(editor.WriteBack(grid, c.changes, false), "") << c.what;
    for (const auto& [col, text] : c.cells)
      EXPECT_EQ(grid.Cell(col, 1), text) << c.what << " " << col;
    // Row 2 must come through every case untouched.
    EXPECT_EQ(grid.Cell(pcCode, 2), "RI135000BL5");
    EXPECT_EQ(grid.Cell(pcQtty, 2), "10") << "another row changed: " << c.what;
  }
}

TEST(PositionEditorRules, ExecutedKeepsThePlansSignAndStaysWithinIt) {
  struct Case {
    std::optional<int> plan;
    std::optional<int> executed;
    bool ok;
  };
  // The row holds plan 10, executed 4.
  for (const Case& c : {Case{12, {}, true},
                        {4, {}, true},
                        {3, {}, false},
                        {0, {}, false},
                        {0, 0, true},
                        {-2, {}, false},
                        {-2, -1, true},
                        {-2, -3, false},
                        {{}, 11, false},
                        {{}, -1, false},
                        {{}, 10, true},
                        {{}, {}, true}}) {
    const auto owned = Portfel();
    const StringGrid& grid = *owned;
    const TPositionEditModel editor = *Open(grid).Model;
    const PositionChanges changes{.Plan = c.plan, .Executed = c.executed};
    EXPECT_EQ(editor.ChangeProblem(changes).empty(), c.ok)
        << c.plan.value_or(-99) << " / " << c.executed.value_or(-99);
  }
}

// "Ok" writes into the row captured at open, and only while it holds what it held then.
TEST(PositionEditorRules, RefusedWhenTheRowMovedMeanwhile) {
  struct Case {
    const char* what;
    std::function<void(StringGrid&)> meanwhile;
    bool orderWorking;
    bool written;
  };
  for (const Case& c : {
           Case{"a refresh of the prices and greeks",
                [](StringGrid& g) {
                  // Price and greek cells change on every refresh; changing them does not block
                  // the write.
                  g.SetCell(pcPrice, 1, "1300");
                  g.SetCell(pcDelta, 1, "0,5");
                },
                false, true},
           {"a fill arrived", [](StringGrid& g) { g.SetCell(pcQttyFact, 1, "5"); }, false, false},
           {"the opening price moved", [](StringGrid& g) { g.SetCell(pcOpenPrice, 1, "1240"); },
            false, false},
           {"the row deleted, the next moved up", [](StringGrid& g) { GridDeleteRow(1, g); }, false,
            false},
           {"the row gone", [](StringGrid& g) { g.SetRowCount(1); }, false, false},
           {"an order started working", [](StringGrid&) {}, true, false},
       }) {
    const auto owned = Portfel();
    StringGrid& grid = *owned;
    const TPositionEditModel editor = *Open(grid).Model;
    c.meanwhile(grid);
    // Captured after the change and before WriteBack, so a refused write must leave row 1 exactly
    // as it was.
    const std::vector<std::string> before =
        grid.RowCount() > 1 ? grid.RowCells(1) : std::vector<std::string>{};
    const std::string refusal = editor.WriteBack(grid, {.Plan = 12}, c.orderWorking);
    EXPECT_EQ(refusal.empty(), c.written) << c.what << ": " << refusal;
    if (!c.written && grid.RowCount() > 1) {
      EXPECT_EQ(grid.RowCells(1), before) << c.what;
    }
  }
}

TEST(PositionEditorRules, ActiveOrdersOfTheOrderGrid) {
  // The order grid has 15 columns, with the contract code in column 0 and the status text in
  // column 13.
  StringGrid orders(15, 3, 0, 1);
  orders.SetCell(0, 1, "RI130000BL5");
  orders.SetCell(13, 1, "Исполнена");
  orders.SetCell(0, 2, "RI135000BL5");
  orders.SetCell(13, 2, "Активна");
  // Only the status "Активна" counts. A row with another status, or no row for the contract, gives
  // false.
  EXPECT_FALSE(ActiveOrderShown(orders, "RI130000BL5"));
  EXPECT_TRUE(ActiveOrderShown(orders, "RI135000BL5"));
  EXPECT_FALSE(ActiveOrderShown(orders, "RIZ5"));
}

}  // namespace
}  // namespace varnelle
