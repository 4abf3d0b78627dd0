#pragma once

#include <QStyledItemDelegate>
#include <functional>
#include <optional>
#include <string>

#include "CardColors.h"
#include "StringGrid.h"

namespace varnelle {

// What a row of a card's grid tells the trader by its colour.
enum class TRowMark {
  rmPlain,
  rmAttention,  // red: a position not fully executed, an active order, a client position
                // that differs from what the strategies executed
  rmExecuted,   // blue: an executed order
};

// Portfolio: something is still to execute, the planned quantity (column 6) against the
// executed one (column 16), or either does not read as a whole number.
TRowMark PortfelRowMark(const std::string& plan, const std::string& executed);
// Orders: the state (column 13).
TRowMark OrderRowMark(const std::string& state);
// Client positions: the terminal's net position (column 7) against the quantity the card's
// strategies executed (column 14).
TRowMark StatusRowMark(const std::string& position, const std::string& executed);
// Row `row` of the client position grid. A contract held on several accounts has several
// lines and the strategies' quantity on its first: each of its lines compares the net
// position summed over them with that quantity.
TRowMark StatusRowMarkAt(const StringGrid& positions, int row);
// Balance by contract: the balance (column 16) is not "0", something is still to execute.
TRowMark BalanceRowMark(const std::string& balance);

// The colours a row's cells take; none: the view's own.
struct TRowColors {
  std::optional<QColor> Text;
  std::optional<QColor> Background;
};
TRowColors RowColors(TRowMark mark, bool selected, const TCardColors& colors);

// Paints a grid view's cells in the card's colours by the row rule. The colours are the
// frame's, read at every paint, so a new style shows at the next repaint.
class TGridRowColors : public QStyledItemDelegate {
 public:
  using RowRule = std::function<TRowMark(const QModelIndex& cell)>;

  TGridRowColors(const TCardColors& colors, RowRule rule, QObject* parent);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  const TCardColors& colors_;
  RowRule rule_;
};

// The text of column `column` in the row of `cell`.
std::string RowCell(const QModelIndex& cell, int column);

}  // namespace varnelle
