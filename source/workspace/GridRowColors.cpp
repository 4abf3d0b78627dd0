#include "GridRowColors.h"

#include "PortfolioCells.h"

namespace varnelle {

TRowMark PortfelRowMark(const std::string& plan, const std::string& executed) {
  const std::optional<int> remainder = PositionRemainder(plan, executed);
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

TRowColors RowColors(TRowMark mark, bool selected, const TCardColors& colors) {
  TRowColors row;
  if (selected && colors.GridSelectorChange) {
    row.Background = colors.GridSelectorBrushColor;
    row.Text = colors.GridSelectorFontColor;
  }
  if (mark == TRowMark::rmAttention)
    row.Text = selected ? colors.SelectedRedColor : colors.RedColor;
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
    option->palette.setColor(QPalette::Highlight, *row.Background);
    option->backgroundBrush = *row.Background;
  }
  if (row.Text) {
    option->palette.setColor(QPalette::Text, *row.Text);
    option->palette.setColor(QPalette::HighlightedText, *row.Text);
  }
}

std::string RowCell(const QModelIndex& cell, int column) {
  return cell.siblingAtColumn(column).data().toString().toStdString();
}

}  // namespace varnelle
