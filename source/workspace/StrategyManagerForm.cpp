/*
 * Lists the card's strategies in a nine-column grid and edits that list through the strategy
 * manager. The grid is the single source of the table: row 0 holds the titles, trader i sits in
 * grid row i+1, and the model built on it feeds the view. Each command runs its edit through Run,
 * which reports a thrown error through the card's prompt and then always refills the grid with
 * FormShow. The grid is refilled at construction and again on every show, so the table follows
 * edits made while the window is hidden.
 */
#include "StrategyManagerForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "NumberFormat.h"

namespace varnelle {

namespace {

// Column titles, one per grid column; the constructor copies them into row 0.
constexpr const char* kTitles[] = {"№ п/п",         "Название",      "Отступ слева",
                                   "Отступ справа", "Общий профиль", "Дата сценария",
                                   "Смещение IV",   "Эксп. профиль", "DeltaHedger"};
// Starting view widths in pixels, indexed by column like kTitles.
constexpr int kWidths[] = {55, 175, 120, 120, 120, 120, 120, 120, 120};

// Only exactly 1 reads as yes; any other value, such as 2 or -1, shows "Нет".
std::string YesNo(int flag) {
  return flag == 1 ? "Да" : "Нет";
}

// A strategy added here has no scenario date yet (the list file gets today's offset when it
// is written); the zero date would read as 30.12.1899.
std::string ScenarioDate(Date date) {
  return date == kZeroDate ? std::string() : FormatDate(date);
}

// Builds one grid row in kTitles order; the first cell numbers from 1, so trader 0 shows "1".
std::vector<std::string> StrategyRow(int index, const TTrader& t) {
  return {std::to_string(index + 1),
          t.FTraderName,
          FormatGeneral(t.FLeftZoom.ToDouble()),
          FormatGeneral(t.FRightZoom.ToDouble()),
          YesNo(t.FAggregate),
          ScenarioDate(t.FWhatIfDate),
          std::to_string(t.FWhatIfVolaty),
          YesNo(t.FExpProfileVisible),
          t.DeltaHedgerParams.FActive == 1 ? "Активен" : "Выключен"};
}

// Buttons are not auto-default, so Enter in the name field does not press one of them.
QPushButton* AddButton(QHBoxLayout* bar, const char* text, const char* name) {
  auto* button = new QPushButton(QString::fromUtf8(text));
  button->setObjectName(name);
  button->setAutoDefault(false);
  bar->addWidget(button);
  return button;
}

}  // namespace

// The titles must be in the grid before the model is built on it.
TStrategyManagerForm::TStrategyManagerForm(TStrategyManager& manager, QWidget* parent)
    : QDialog(parent), manager_(manager) {
  setWindowTitle(QString::fromUtf8("Менеджер стратегий"));
  for (int c = 0; c < GridStrategyList.ColCount(); ++c) GridStrategyList.SetCell(c, 0, kTitles[c]);
  // The model must exist before BuildLayout, which hands it to the view.
  model_ = std::make_unique<StringGridModel>(GridStrategyList);
  BuildLayout();
  FormShow();
}

void TStrategyManagerForm::BuildLayout() {
  auto* bar = new QHBoxLayout;
  txtStrategyName_ = new QLineEdit;
  txtStrategyName_->setObjectName("txtStrategyName");
  txtStrategyName_->setPlaceholderText(QString::fromUtf8("Название стратегии"));
  bar->addWidget(txtStrategyName_, 1);
  connect(AddButton(bar, "Добавить", "btnAddStrategy"), &QPushButton::clicked, this,
          &TStrategyManagerForm::btnAddStrategyClick);
  connect(AddButton(bar, "Переименовать", "btnRenameStrategy"), &QPushButton::clicked, this,
          &TStrategyManagerForm::btnRenameStrategyClick);
  connect(AddButton(bar, "Удалить", "btnDeleteStrategy"), &QPushButton::clicked, this,
          &TStrategyManagerForm::btnDeleteStrategyClick);
  connect(AddButton(bar, "Закрыть", "btnClose"), &QPushButton::clicked, this, &QDialog::accept);

  view_ = new QTableView;
  view_->setObjectName("GridStrategyList");
  view_->setModel(model_.get());
  // One whole row at a time, so the current index's row always names a single strategy.
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->verticalHeader()->hide();
  for (int c = 0; c < static_cast<int>(std::size(kWidths)); ++c)
    view_->setColumnWidth(c, kWidths[c]);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(view_, 1);
  resize(1100, 400);
}

void TStrategyManagerForm::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

// The guard stays alive for the whole refill, so its scope brackets every change below.
void TStrategyManagerForm::FormShow() {
  const auto& traders = manager_.GetTraders();
  const int count = static_cast<int>(traders.size());
  const GridUpdate update(GridStrategyList);
  // Keeps at least one data row: with no traders the table shows a single blank row under the
  // titles.
  GridStrategyList.SetRowCount(std::max(count, 1) + 1);
  // Blanks row 1, which otherwise keeps a stale strategy when the list has become empty.
  GridStrategyList.SetRowCells(1, {});
  for (int i = 0; i < count; ++i) GridStrategyList.SetRowCells(i + 1, StrategyRow(i, *traders[i]));
}

void TStrategyManagerForm::btnAddStrategyClick() {
  // On failure the typed name stays in the field so it can be corrected.
  if (!Run([this] { manager_.AddStrategy(txtStrategyName_->text().toStdString()); })) return;
  txtStrategyName_->clear();
  // Run has already refilled the grid, so the new last row exists to be selected.
  SelectStrategy(manager_.GetTradersCount() - 1);
}

void TStrategyManagerForm::btnRenameStrategyClick() {
  const int index = SelectedStrategy();
  if (index < 0) return;
  if (Run([this, index] {
        manager_.RenameStrategy(index, txtStrategyName_->text().toStdString());
      }))
    txtStrategyName_->clear();
}

void TStrategyManagerForm::btnDeleteStrategyClick() {
  const int index = SelectedStrategy();
  if (index < 0) return;
  // Read before the question, while the index still names the strategy to be removed.
  const std::string& name = manager_.GetTrader(index).FTraderName;
  if (!manager_.GetStrategyItem().GetPrompt().AskYesNo("Удалить стратегию " + name +
                                                       " из списка ?"))
    return;
  Run([this, index] { manager_.RemoveStrategy(index); });
}

// View row r shows trader r, so the row is used as the strategy index; the blank row of an empty
// list fails the count check.
int TStrategyManagerForm::SelectedStrategy() {
  const int row = view_->currentIndex().isValid() ? view_->currentIndex().row() : -1;
  if (row >= 0 && row < manager_.GetTradersCount()) return row;
  manager_.GetStrategyItem().GetPrompt().ShowMessage("Выберите стратегию в списке");
  return -1;
}

void TStrategyManagerForm::SelectStrategy(int index) {
  view_->setCurrentIndex(model_->index(index, 0));
}

// Catches only std::exception; the grid is refilled after both success and failure.
bool TStrategyManagerForm::Run(const std::function<void()>& edit) {
  bool done = true;
  try {
    edit();
  } catch (const std::exception& e) {
    manager_.GetStrategyItem().GetPrompt().ShowMessage(e.what());
    done = false;
  }
  FormShow();
  return done;
}

}  // namespace varnelle
