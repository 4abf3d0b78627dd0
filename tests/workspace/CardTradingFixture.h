#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "StrategyCardFixture.h"
#include "TextEncoding.h"
#include "TransanctionTables.h"

// A card whose terminal is a folder with the transaction file "tr_files/trans.tri": what
// the card sends is read back from it, and the terminal's order and trade tables are
// delivered through the card's topics as the terminal pokes them.
namespace varnelle::card_test {

inline const std::string kOrderTopic = "[Книга]OrderList";
inline const std::string kTradeTopic = "[Книга]TransanctionList";

class CardTradingFixture : public CardTest {
 protected:
  CardTradingFixture() {
    std::filesystem::create_directories(terminal.Path() / "tr_files");
    terminal.Write("tr_files/trans.tri", "");
  }
  // The global settings connect the card at opening through the transaction file.
  void ConnectThroughFile() {
    owner.terminal = {.TerminalConnect = true,
                      .ConnectionType = 1,
                      .SendTransantion = true,
                      .TerminalPath = terminal.Path().string(),
                      .AccountForts = "SPBFUT00abc"};
  }
  TTransanctionManager& Manager() { return *card->GetTransanctionManager(); }
  std::string TransFile() const {
    return Cp1251ToUtf8(test_support::TempFolder::Read(terminal.File("tr_files/trans.tri")));
  }
  void Orders(const std::vector<test_support::OrderRow>& rows) { DeliverRows(kOrderTopic, rows); }
  void Trades(const std::vector<test_support::TradeRow>& rows) { DeliverRows(kTradeTopic, rows); }
  static test_support::OrderRow Order(double number, const std::string& code,
                                      const std::string& comment,
                                      const std::string& status = "Активна") {
    test_support::OrderRow row;
    row.title = row.secCode = code;
    row.number = number;
    row.comment = comment;
    row.status = status;
    return row;
  }

  test_support::TempFolder terminal;

 private:
  template <typename Row>
  void DeliverRows(const std::string& topic, const std::vector<Row>& rows) {
    std::vector<std::vector<Variant>> cells;
    for (const Row& row : rows) cells.push_back(row.Cells());
    const TVariantTable block = test_support::Block(cells);
    owner.tables.Deliver(topic, {0, 1, block.ColCount - 1, block.RowCount}, block);
  }
};

}  // namespace varnelle::card_test
