#pragma once

#include <map>
#include <string>
#include <vector>

#include "StringGrid.h"
#include "XlTable.h"

namespace varnelle {

// One contract of the terminal's client position table, columns 0-13 in their order.
struct TSecurityDdeItem {
  std::string Firma;
  std::string ClientCode;  // the table carries no client code: always empty
  std::string Account;
  std::string Market;
  std::string SecCode;       // 0
  std::string ExpDate;       // 1
  int VhodLong = 0;          // 2, entry long quantity
  int VhodShort = 0;         // 3
  int VhodOst = 0;           // 4, entry net position
  int CurrentLong = 0;       // 5
  int CurrentShort = 0;      // 6
  int CurrentOst = 0;        // 7, current net position
  int ActiveBuy = 0;         // 8, quantity in active buy orders
  int ActiveSell = 0;        // 9
  double PlanPos = 0;        // 10, planned net position
  double VarMarzha = 0;      // 11, variation margin
  double EffectPrice = 0;    // 12
  double PositionPrice = 0;  // 13, accumulated income
  bool IsValid = false;      // registered on the card before the terminal listed it
};

// The day's money of the card's contracts.
struct TPostionTableRec {
  double VarMarzha = 0;
  double NakopDohod = 0;  // accumulated income
  double Summa = 0;
};

// What the client position table needs from its card.
class PositionBalanceHost {
 public:
  virtual ~PositionBalanceHost() = default;
  // While a replay runs the terminal's positions are not the replay's: blocks are ignored.
  virtual bool SimulationMode() const = 0;
  virtual void LogMsg(const std::string& source, const std::string& text) = 0;
  // A block was taken in: the card notes the moment and refreshes what shows the table.
  virtual void PositionTableChanged() = 0;
};

// Columns of the client position grid: 0-13 as the terminal's table, 14 what the card's
// strategies executed of the contract.
inline constexpr int kPositionTableColumns = 15;
inline constexpr int kPositionCurrentOstCol = 7;
inline constexpr int kPositionExecutedCol = 14;

// The terminal's client position table ("FortsPosition") of one card. Records mirror the
// terminal's table row by row: a row is one contract of one account, so the same contract
// held on two accounts stays two records, and a block that starts right of column 0
// updates the contract its row held before. A row whose column 0 arrives empty has left
// the table and its record goes. Contracts entered on the card before the terminal lists
// them are kept apart until it does. The display grid shows the records of the card's
// underlying (and the mini futures for "RI").
class TPositionBalance {
 public:
  static constexpr const char* kTitleCode = "Код инструмента";
  static constexpr const char* kExecutedTitle = "Кол-во факт.";

  TPositionBalance(StringGrid& display, std::string tableName);
  TPositionBalance(const TPositionBalance&) = delete;
  TPositionBalance& operator=(const TPositionBalance&) = delete;

  // `prefix`: the card's base code; the display accepts codes that begin with it.
  void Init(PositionBalanceHost* host, const std::string& prefix);

  // A changed block. Never throws: a row with a cell that is not a number keeps its old
  // values (a new row is not taken), the rest of the block is applied, and the block gets
  // one log line.
  void OnUpdate(const std::string& topic, const TVariantTable& newCells, const TRect& newAddr);

  // A contract entered on the card and not yet in the table, with zero quantities; only
  // once the table has arrived and outside a block.
  void AddSecurity(const std::string& SecCode, const std::string& ExpDate);

  // Rebuilds the display rows from the records (nothing before the first block).
  void RefreshPostionTable();
  // Refreshes the display, writes into column 14 what the combined portfolio executed of
  // each contract (on the contract's first line only: a contract on two accounts is one
  // position of the strategies) and returns the money of the shown lines.
  TPostionTableRec ProcessPostionTable(const StringGrid& SgAgrPortfel);
  // Empties the display (the records stay: the next refresh shows them again).
  void Clear();
  void SetDdeInit(bool value) { DdeInit = value; }
  void ClearSecurityDdeBuffer();

  bool IsDdeInit() const { return DdeInit; }
  const std::string& GetTableName() const { return TableName; }
  const std::string& GetPrefix() const { return Prefix; }
  // Every record in list order: the terminal's rows top down, then the registered ones.
  std::vector<TSecurityDdeItem> Securities() const;

 private:
  void ApplyRow(int row, const TVariantTable& cells, const TRect& addr, int lastCol);
  void TakeTitles(int row, const TVariantTable& cells, const TRect& addr, int lastCol);
  bool Accepted(const std::string& code) const;
  std::vector<std::vector<std::string>> ShownRows() const;
  void Report(const std::string& text) const;

  StringGrid& DdeBuffer;
  std::string TableName;
  PositionBalanceHost* host_ = nullptr;
  std::string Prefix;
  std::map<int, TSecurityDdeItem> FTableRows;  // terminal table row -> its contract
  std::vector<TSecurityDdeItem> FRegistered;   // entered on the card, not listed yet
  bool DdeInit = false;
  bool Updating = false;
};

// Deletes the display's row `row` (a data row); the last data row is emptied instead, so
// the title row stays a title row.
void DeletePositionDisplayRow(StringGrid& display, int row);
// Deletes the display's rows until one data row remains, and empties it.
void ClearPositionDisplay(StringGrid& display);

}  // namespace varnelle
