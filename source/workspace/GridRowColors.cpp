/*
 * Turns a row's cells into a mark, and a mark plus the selection into colours, for the card's
 * grids. Each grid's rule reads the row's cells, often through RowCell, and returns a TRowMark.
 * TGridRowColors asks that rule at every paint, passes the mark to RowColors, and writes the
 * result into the cell's style option.
 */
#include "GridRowColors.h"

#include <optional>

#include "NumberFormat.h"
#include "PortfolioCells.h"
#include "PositionBalance.h"
#include "StringUtils.h"

namespace varnelle {

namespace {

// Text that StringToInt rejects by throwing gives no number, so a summed position can tell
// unreadable text apart from zero.
std::optional<int> WholeNumber(const std::string& text) {
  try {
    return StringToInt(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

TRowMark PortfelRowMark(const std::string& plan, const std::string& executed) {
  const std::optional<int> remainder = PositionRemainder(plan, executed);
  // A remainder that is nullopt is not equal to 0, so it marks the row just as a nonzero remainder
  // does.
  return remainder == 0 ? TRowMark::rmPlain : TRowMark::rmAttention;
}

TRowMark OrderRowMark(const std::string& state) {
  if (state == "Исполнена") return TRowMark::rmExecuted;
  if (state == "Активна") return TRowMark::rmAttention;
  return TRowMark::rmPlain;
}

TRowMark StatusRowMark(const std::string& position, const std::string& executed) {
  return position != executed ? TRowMark::rmAttention : TRowMark::rmPlain;
}

TRowMark StatusRowMarkAt(const StringGrid& positions, int row) {
  const std::string& code = positions.Cell(0, row);
  const auto plain = [&] {
    return StatusRowMark(positions.Cell(kPositionCurrentOstCol, row),
                         positions.Cell(kPositionExecutedCol, row));
  };
  // A row with no code is never grouped with other rows; it compares its own two cells.
  if (code.empty()) return plain();
  int first = 0;
  int lines = 0;
  std::optional<int> net = 0;
  for (int r = positions.FixedRows(); r < positions.RowCount(); ++r) {
    if (positions.Cell(0, r) != code) continue;
    // Only the first line of a code carries the strategies' quantity, so its row number is kept
    // for the final comparison.
    if (lines++ == 0) first = r;
    const std::optional<int> held = WholeNumber(positions.Cell(kPositionCurrentOstCol, r));
    // Once any line's position fails to read, net stays nullopt for the rest of the loop.
    net = net && held ? std::optional<int>(*net + *held) : std::nullopt;
  }
  if (lines < 2) return plain();
  if (!net) return TRowMark::rmAttention;
  // Example: two lines of one code holding 3 and -1 give a net of 2, formatted "2"; the first
  // line's executed "2" then marks every line of the code plain.
  return StatusRowMark(FormatInt(*net), positions.Cell(kPositionExecutedCol, first));
}

TRowMark BalanceRowMark(const std::string& balance) {
  return balance.empty() || balance == "0" ? TRowMark::rmPlain : TRowMark::rmAttention;
}

TRowColors RowColors(TRowMark mark, bool selected, const TCardColors& colors) {
  TRowColors row;
  // The selector colours are used only when the card asks for them; otherwise a selected row keeps
  // the view's own highlight.
  if (selected && colors.GridSelectorChange) {
    row.Background = colors.GridSelectorBrushColor;
    row.Text = colors.GridSelectorFontColor;
  }
  if (mark == TRowMark::rmAttention)
    row.Text = selected ? colors.SelectedRedColor : colors.RedColor;
  // A selected executed row is not painted blue; it keeps the selection's text colour.
  if (mark == TRowMark::rmExecuted && !selected) row.Text = colors.BlueColor;
  return row;
}

TGridRowColors::TGridRowColors(const TCardColors& colors, RowRule rule, QObject* parent)
    : QStyledItemDelegate(parent), colors_(colors), rule_(std::move(rule)) {}

void TGridRowColors::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  const bool selected = option->state.testFlag(QStyle::State_Selected);
  const TRowColors row = RowColors(rule_(index), selected, colors_);
  if (row.Background) {
    // Highlight and the background brush are both set, so the colour shows whether or not the cell
    // is selected.
    option->palette.setColor(QPalette::Highlight, *row.Background);
    option->backgroundBrush = *row.Background;
  }
  if (row.Text) {
    // HighlightedText is set as well, so a red or blue mark stays visible on a selected row.
    option->palette.setColor(QPalette::Text, *row.Text);
    option->palette.setColor(QPalette::HighlightedText, *row.Text);
  }
}

// Reads the display text of the cell in the same row at the given column.
std::string RowCell(const QModelIndex& cell, int column) {
  return cell.siblingAtColumn(column).data().toString().toStdString();
}

}  // namespace varnelle
