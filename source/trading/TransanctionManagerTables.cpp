/*
 * Takes blocks of the terminal's order and trade tables, turns each row into a record and merges
 * it into orders_ or trades_. Rows are matched by account and order or trade number, and only rows
 * whose comment yields this trader's strategy are kept. Lookups over those lists give an order's
 * status and its average fill price, and remove the order selected on the orders page. Both
 * handlers ignore the terminal in simulation mode and skip blocks without whole rows. A row that
 * fails to convert is logged and skipped.
 */
#include <cmath>
#include <exception>

#include "Errors.h"
#include "NumberFormat.h"
#include "StringUtils.h"
#include "TransanctionManager.h"

namespace varnelle {

namespace {

constexpr int kOrderColumns = 16;  // column 0 (title test) and 15 fields
constexpr int kTradeColumns = 13;

// Numbers go through FormatGeneral; any other kind of cell reads as an empty string.
std::string CellText(const Variant& cell) {
  if (const auto* x = std::get_if<double>(&cell)) return FormatGeneral(*x);
  if (const auto* text = std::get_if<std::string>(&cell)) return *text;
  return {};
}

// Reads the fields of one row; columns are those of the terminal's table.
struct RowReader {
  const TVariantTable& cells;
  int row;
  int firstCol;
  std::string Text(int col) const { return CellText(cells.Cell(row, col - firstCol)); }
  std::int64_t Int64(int col) const { return StringToInt64(Text(col)); }
  int Int(int col) const { return StringToInt(Text(col)); }
  double Float(int col) const { return StringToFloat(Text(col)); }
};

// Clears the flag however the block handler ends: the market maker waits while it is set.
struct UpdatingFlag {
  bool& flag;
  explicit UpdatingFlag(bool& f) : flag(f) { flag = true; }
  ~UpdatingFlag() { flag = false; }
};

// A block must start at column 0 and reach the table's last column. For the order table that means
// Right is at least 15.
bool WholeRows(const TRect& addr, int columns) {
  return addr.Left == 0 && addr.Right >= columns - 1;
}

}  // namespace

void TTransanctionManager::OnOrderListUpdate(const std::string& /*Topic*/,
                                             const TVariantTable& NewCells, const TRect& NewAddr) {
  if (host_.SimulationMode()) return;
  if (!WholeRows(NewAddr, kOrderColumns)) {
    Log("Таблица заявок: блок без целых строк пропущен");
    return;
  }
  orderTableArrived_ = true;
  {
    // The flag is cleared when this scope ends, before OrdersChanged runs. This holds even if an
    // exception other than ConvertError leaves the loop.
    UpdatingFlag updating(orderListUpdating_);
    for (int row = 0; row < NewCells.RowCount; ++row) {
      try {
        ApplyOrderRow(NewCells, row, NewAddr.Left);
      } catch (const ConvertError& error) {
        // One damaged row must not hide the fills reported in the rows after it.
        Log(std::string("Таблица заявок: строка ") + std::to_string(NewAddr.Top + row + 1) +
            " пропущена: " + error.what());
      }
    }
  }
  host_.OrdersChanged();
  if (interfaceVisible_) RefreshOrderListTable();
}

void TTransanctionManager::ApplyOrderRow(const TVariantTable& cells, int row, int firstCol) {
  const RowReader r{cells, row, firstCol};
  const std::string title = r.Text(0);
  // Blank rows and the title row, under either of its names, are not orders.
  if (title.empty() || title == "Код бумаги" || title == "Код инструмента") return;
  TOrderListDdeItem n;
  n.IsValid = true;
  n.SecCode = r.Text(1);
  n.ClassCode = r.Text(2);
  n.Account = r.Text(3);
  n.OrderNumber = r.Int64(4);
  n.DateString = r.Text(5);
  n.TimeOnString = r.Text(6);
  n.TimeOffString = r.Text(7);
  n.Operation = r.Text(8);
  n.Price = r.Float(9);
  n.Qtty = r.Int(10);
  n.RestQtty = r.Int(11);
  n.Volume = r.Float(12);
  n.Comment = r.Text(13);
  n.Status = r.Text(14);
  n.TransId = r.Int(15);
  // Searched newest first. A row matching an order by account and number updates it; any other row
  // becomes a new order.
  for (auto it = orders_.rbegin(); it != orders_.rend(); ++it) {
    if (it->Account == n.Account && it->OrderNumber == n.OrderNumber) {
      UpdateOrder(*it, n);
      return;
    }
  }
  AddOrder(std::move(n));
}

void TTransanctionManager::AddOrder(TOrderListDdeItem order) {
  const std::optional<int> strategy = CommentStrategyId(order.Comment, params_.TraderId);
  if (!strategy) return;  // another card's or trader's order
  order.StrategyId = *strategy;
  // Open quantity before a fill starts at the full quantity. PerformedQtty is what the row already
  // shows filled, so Qtty 10 with RestQtty 4 gives 6.
  order.RestQttyBefore = order.Qtty;
  order.PerformedQtty = order.Qtty - order.RestQtty;
  orders_.push_back(std::move(order));
  JournalOrder(orders_.back());
}

void TTransanctionManager::UpdateOrder(TOrderListDdeItem& b, const TOrderListDdeItem& n) {
  // Computed before b is overwritten, so only a change of status or open quantity is journaled.
  const bool changed = b.Status != n.Status || b.RestQtty != n.RestQtty;
  // Adds the drop in open quantity. Performed 6 with rest 4, then a new rest of 1, gives 9; a
  // repeated row with the same rest adds 0.
  b.PerformedQtty = b.PerformedQtty + b.RestQtty - n.RestQtty;
  // A repeated row leaves the open quantity before the last fill as it was.
  if (b.RestQtty != n.RestQtty && b.RestQtty > 0) b.RestQttyBefore = b.RestQtty;
  const std::int64_t virtualNumber = b.VirtualTranNumber;
  const int strategy = b.StrategyId;
  const int performed = b.PerformedQtty;
  const int before = b.RestQttyBefore;
  // The terminal row carries no virtual number, strategy or running counts, so they are saved
  // above and restored after the copy.
  b = n;
  b.VirtualTranNumber = virtualNumber;
  b.StrategyId = strategy;
  b.PerformedQtty = performed;
  b.RestQttyBefore = before;
  b.IsValid = true;
  if (changed) JournalOrder(b);
}

void TTransanctionManager::JournalOrder(const TOrderListDdeItem& order) {
  Journal("Заявка " + std::to_string(order.OrderNumber) +
          " TRANS_ID=" + std::to_string(order.TransId) + " " + order.SecCode + " " +
          order.Operation + " " + FormatGeneral(order.Price) + " x " + std::to_string(order.Qtty) +
          ": " + order.Status + ", остаток " + std::to_string(order.RestQtty));
}

void TTransanctionManager::OnTransanctionListUpdate(const std::string& /*Topic*/,
                                                    const TVariantTable& NewCells,
                                                    const TRect& NewAddr) {
  if (host_.SimulationMode()) return;
  if (!WholeRows(NewAddr, kTradeColumns)) {
    Log("Таблица сделок: блок без целых строк пропущен");
    return;
  }
  for (int row = 0; row < NewCells.RowCount; ++row) {
    try {
      ApplyTradeRow(NewCells, row, NewAddr.Left);
    } catch (const ConvertError& error) {
      Log(std::string("Таблица сделок: строка ") + std::to_string(NewAddr.Top + row + 1) +
          " пропущена: " + error.what());
    }
  }
  host_.OrdersChanged();
  if (interfaceVisible_) RefreshTransanctionListTable();
}

void TTransanctionManager::ApplyTradeRow(const TVariantTable& cells, int row, int firstCol) {
  const RowReader r{cells, row, firstCol};
  const std::string title = r.Text(0);
  if (title.empty() || title == "Код бумаги" || title == "Код инструмента") return;
  TTransanctionListDdeItem n;
  n.IsValid = true;
  n.SecCode = r.Text(1);
  n.ClassCode = r.Text(2);
  n.Account = r.Text(3);
  n.TransanctionNumber = r.Int64(4);
  n.OrderNumber = r.Int64(5);
  n.DateString = r.Text(6);
  n.TimeString = r.Text(7);
  n.Operation = r.Text(8);
  n.Price = r.Float(9);
  n.Qtty = r.Int(10);
  n.Volume = r.Float(11);
  n.Comment = r.Text(12);
  for (auto it = trades_.rbegin(); it != trades_.rend(); ++it) {
    // A repeated trade row replaces the stored one but keeps the strategy taken from its comment
    // when it was first added.
    if (it->Account == n.Account && it->TransanctionNumber == n.TransanctionNumber) {
      const int strategy = it->StrategyId;
      *it = n;
      it->StrategyId = strategy;
      return;
    }
  }
  AddTrade(std::move(n));
}

void TTransanctionManager::AddTrade(TTransanctionListDdeItem trade) {
  const std::optional<int> strategy = CommentStrategyId(trade.Comment, params_.TraderId);
  if (!strategy) return;
  trade.StrategyId = *strategy;
  trades_.push_back(std::move(trade));
  const TTransanctionListDdeItem& t = trades_.back();
  Journal("Сделка " + std::to_string(t.TransanctionNumber) + " по заявке " +
          std::to_string(t.OrderNumber) + " " + t.SecCode + " " + t.Operation + " " +
          std::to_string(t.Qtty) + " по " + FormatGeneral(t.Price));
}

std::string TTransanctionManager::GetOrderStatus(std::int64_t OrderNumber) const {
  // Searched newest first; an unknown number gives an empty string.
  for (auto it = orders_.rbegin(); it != orders_.rend(); ++it)
    if (it->OrderNumber == OrderNumber) return it->Status;
  return {};
}

double TTransanctionManager::GetOrderExecutionPrice(std::int64_t OrderNumber) const {
  // Returns the volume-weighted average of the order's trades, rounded half to even at the price
  // digits of the last matching trade's code. For example, 2 at 100.5 and 3 at 101 give 504 / 5 =
  // 100.8, which becomes 101 with 0 digits. With no trades the result is 0.
  double sum = 0;
  long long quantity = 0;
  std::string code;
  for (const TTransanctionListDdeItem& trade : trades_) {
    if (trade.OrderNumber != OrderNumber) continue;
    sum += trade.Price * trade.Qtty;
    quantity += trade.Qtty;
    code = trade.SecCode;
  }
  if (quantity <= 0) return 0;
  // The digits of the base code: an option the loaded board lacks still has them.
  const double scale = std::pow(10.0, GetPriceDigits(code));
  return RoundHalfEven(sum / static_cast<double>(quantity) * scale) / scale;
}

int TTransanctionManager::RemoveSelectedOrder(const SelectedOrderRow& row) {
  std::int64_t number = 0;
  try {
    number = StringToInt64(row.OrderNumber);
  } catch (const ConvertError&) {
    return -1;
  }
  // Returns -1 without sending for an unreadable or non-positive number, a row not shown as
  // active, or no terminal connection.
  if (number <= 0 || row.Status != kOrderActive || !IsQuikConnected()) return -1;
  // A comment naming no strategy of this trader still lets the order be removed, under strategy 0.
  const int strategy = CommentStrategyId(row.Comment, params_.TraderId).value_or(0);
  return RemoveOrder(strategy, host_.ContractInfo(row.SecCode), number);
}

int TTransanctionManager::RemoveSelectedOrder() {
  const int row = orderGrid_.Row();
  // Row 0 holds the titles, so no order is selected there.
  if (row < 1) return -1;
  // Columns are those FillOrderListGrid writes: code in 0, number in 3, comment in 12, status in
  // 13.
  return RemoveSelectedOrder({.SecCode = orderGrid_.Cell(0, row),
                              .Status = orderGrid_.Cell(13, row),
                              .OrderNumber = orderGrid_.Cell(3, row),
                              .Comment = orderGrid_.Cell(12, row)});
}

}  // namespace varnelle
