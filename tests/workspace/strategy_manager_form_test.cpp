/*
 * Tests TStrategyManagerForm, the window for adding, renaming and deleting strategies. Window
 * opens a TestCard list through TStrategyManager and shows the form over it, and its helpers drive
 * the widgets by object name, while Names checks that the list file and the window's grid agree
 * row by row. Successful edits write the list file, log a line and count a list change; refused
 * edits and edits whose list file cannot be written leave the file, the grid, the manager and the
 * change counter as they were, with any message shown through the card's prompt.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <filesystem>
#include <functional>
#include <memory>

#include "CommonLibUnt.h"
#include "StrategyManagerForm.h"
#include "StrategyTestCard.h"
#include "StringUtils.h"

namespace varnelle::strategy_test {
namespace {

using test_support::TempFolder;

// The window over a loaded list, shown on the offscreen screen.
struct Window {
  TestCard card;
  TStrategyManager manager{card};
  std::unique_ptr<TStrategyManagerForm> form;

  // Init comes before the form is built, since the form is built over the manager's strategies.
  explicit Window(const std::string& list) {
    card.WriteList(list);
    manager.Init();
    form = std::make_unique<TStrategyManagerForm>(manager);
    form->show();
  }
  QTableView* View() const { return form->findChild<QTableView*>("GridStrategyList"); }
  // Model row r is strategy r, which sits in grid row r + 1 because grid row 0 holds the titles.
  void Select(int row) const { View()->setCurrentIndex(View()->model()->index(row, 0)); }
  void Type(const char* name) const {
    form->findChild<QLineEdit*>("txtStrategyName")->setText(QString::fromUtf8(name));
  }
  void Click(const char* button) const { form->findChild<QPushButton*>(button)->click(); }
  // The names of the list file and of the window's rows, which must agree.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const std::string& line : ParseString("\r\n", TempFolder::Read(card.ListFile())))
      names.push_back(line.substr(0, line.find('|')));
    const StringGrid& grid = form->GetGridStrategyList();
    for (int r = 1; r < grid.RowCount(); ++r)
      EXPECT_EQ(grid.Cell(1, r), r - 1 < static_cast<int>(names.size()) ? names[r - 1] : "");
    return names;
  }
};

using Names = std::vector<std::string>;

// A strategy without a scenario date shows none, not the zero date 30.12.1899.
TEST(StrategyManagerForm, ShowsOneRowPerStrategy) {
  Window w("Общий|\r\nКалендарь|\r\n");
  TTrader& t = w.manager.GetTrader(1);
  t.FLeftZoom = Currency::FromDouble(0.35);
  t.FRightZoom = Currency::FromDouble(1234.5);
  t.FAggregate = 1;
  t.FWhatIfDate = MakeDate(2024, 3, 20);
  t.FWhatIfVolaty = -3;
  t.FExpProfileVisible = 1;
  t.DeltaHedgerParams.FActive = 1;
  // FormShow refills the rows from the traders after the direct edits above.
  w.form->FormShow();

  EXPECT_EQ(w.form->windowTitle(), "Менеджер стратегий");
  const QAbstractItemModel* model = w.View()->model();
  ASSERT_EQ(model->columnCount(), 9);
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "№ п/п");
  EXPECT_EQ(model->headerData(8, Qt::Horizontal).toString(), "DeltaHedger");
  EXPECT_EQ(w.View()->columnWidth(0), 55);
  EXPECT_EQ(w.View()->columnWidth(1), 175);
  EXPECT_EQ(w.View()->columnWidth(8), 120);
  ASSERT_EQ(model->rowCount(), 2);
  const StringGrid& grid = w.form->GetGridStrategyList();
  // An untouched strategy shows zeros, an empty date, and the words for off in the yes/no and
  // hedger columns.
  EXPECT_EQ(grid.RowCells(1), (Names{"1", "Общий", "0", "0", "Нет", "", "0", "Нет", "Выключен"}));
  EXPECT_EQ(grid.RowCells(2),
            (Names{"2", "Календарь", "0,35", "1234,5", "Да", "20.03.2024", "-3", "Да", "Активен"}));
}

TEST(StrategyManagerForm, EditsWriteTheListAndMoveNoPositions) {
  Window w("Общий|\r\nКалендарь|\r\n");
  // One position is saved to the second strategy's file and read back, so there is a position for
  // the rename to keep.
  StringGrid calendar(19, 2, 0, 1);
  FillRows(calendar, {{"1", "Опцион", "Call", "122 500"}});
  SaveStringGrid(calendar, w.card.File("Календарь.txt"));
  w.manager.LoadPortfelList();

  w.Type("Новая стратегия");
  w.Click("btnAddStrategy");
  // The added name is stored without blanks and the new row, row 2, becomes current.
  EXPECT_EQ(w.Names(), (Names{"Общий", "Календарь", "Новаястратегия"}));
  EXPECT_EQ(w.View()->currentIndex().row(), 2);

  w.Select(1);
  w.Type("Спред");
  w.Click("btnRenameStrategy");
  EXPECT_EQ(w.Names(), (Names{"Общий", "Спред", "Новаястратегия"}));
  // After the rename the file under the old name is gone while the strategy's grid keeps its
  // position.
  EXPECT_FALSE(std::filesystem::exists(w.card.File("Календарь.txt")));
  EXPECT_EQ(w.manager.GetTrader(1).GridPortfel.Cell(3, 1), "122 500");

  // One prepared yes for the delete confirmation.
  w.card.prompt.answers = {true};
  w.Click("btnDeleteStrategy");
  EXPECT_EQ(w.card.prompt.asked.back(), "Удалить стратегию Спред из списка ?");
  EXPECT_EQ(w.Names(), (Names{"Общий", "Новаястратегия"}));
  // The strategy after the deleted one takes its index, 1.
  EXPECT_EQ(w.manager.GetTrader(1).FTraderIndex, 1);

  // The removed strategy's file stayed; adding it again brings its positions back.
  w.Type("Спред");
  w.Click("btnAddStrategy");
  // Adding the name again reads the file the rename left behind, so the position comes back.
  EXPECT_EQ(w.manager.GetTrader(2).GridPortfel.Cell(3, 1), "122 500");
  // Four successful edits: add, rename, delete and add, each counted once and logged once.
  EXPECT_EQ(w.card.listChanges, 4);
  EXPECT_EQ(w.card.log.size(), 4u);
  EXPECT_EQ(w.card.log.front(), "Менеджер стратегий: Добавлена стратегия Новаястратегия");
  EXPECT_TRUE(w.card.prompt.shown.empty());
}

struct Refusal {
  const char* what;
  std::function<void(Window&)> act;
  std::string message;  // a part of it; "" when the trader only said "No"
};

const Refusal kRefusals[] = {
    {"name taken in another case",
     [](Window& w) { w.Type("КАЛЕНДАРЬ"), w.Click("btnAddStrategy"); },
     "Стратегия КАЛЕНДАРЬ уже есть в списке"},
    {"only blanks", [](Window& w) { w.Type("  "), w.Click("btnAddStrategy"); },
     "Введите название стратегии"},
    {"a bar would split the line", [](Window& w) { w.Type("a|b"), w.Click("btnAddStrategy"); },
     "Название стратегии не может содержать символы | / \\"},
    {"rename onto another strategy's file",
     [](Window& w) {
       // A file already holding the new name blocks the rename.
       w.card.folder.Write("settings/data/Спред.txt", "1\r\n2\r\n\r\n\r\n");
       w.Select(1), w.Type("Спред"), w.Click("btnRenameStrategy");
     },
     "Спред.txt\" уже существует"},
    {"no row selected", [](Window& w) { w.Type("Спред"), w.Click("btnRenameStrategy"); },
     "Выберите стратегию в списке"},
    {"strategy 0",
     [](Window& w) {
       // A yes is prepared so the refusal comes from the rule about strategy 0, not from the
       // question.
       w.card.prompt.answers = {true};
       w.Select(0), w.Click("btnDeleteStrategy");
     },
     "Портфель стратегий удалить нельзя"},
    {"hedger running",
     [](Window& w) {
       // A running hedger blocks the delete even after a yes.
       w.manager.GetTrader(1).DeltaHedgerParams.FActive = 1;
       w.card.prompt.answers = {true};
       w.Select(1), w.Click("btnDeleteStrategy");
     },
     "Стратегия Календарь торгует"},
    {"answered No", [](Window& w) { w.Select(1), w.Click("btnDeleteStrategy"); }, ""},
};

TEST(StrategyManagerForm, RefusedEditsChangeNothing) {
  for (const Refusal& c : kRefusals) {
    SCOPED_TRACE(c.what);
    const std::string list = "Общий|\r\nКалендарь|\r\n";
    // Every case starts from a fresh window over the same two-line list.
    Window w(list);
    c.act(w);
    if (c.message.empty()) {
      EXPECT_TRUE(w.card.prompt.shown.empty());
    } else {
      ASSERT_EQ(w.card.prompt.shown.size(), 1u);
      EXPECT_NE(w.card.prompt.shown[0].find(c.message), std::string::npos)
          << w.card.prompt.shown[0];
    }
    // A refused edit leaves the file byte for byte, both names in the grid and no list change
    // counted.
    EXPECT_EQ(TempFolder::Read(w.card.ListFile()), list);
    EXPECT_EQ(w.Names(), (Names{"Общий", "Календарь"}));
    EXPECT_EQ(w.card.listChanges, 0);
  }
}

TEST(StrategyManagerForm, ListFileThatCannotBeWrittenUndoesTheEdit) {
  Window w("Общий|\r\nКалендарь|\r\n");
  StringGrid calendar(19, 2, 0, 1);
  SaveStringGrid(calendar, w.card.File("Календарь.txt"));
  // A folder in the list file's place makes every write of it fail.
  std::filesystem::remove(w.card.ListFile());
  std::filesystem::create_directory(w.card.ListFile());

  w.Type("Новая"), w.Click("btnAddStrategy");
  w.Select(1), w.Type("Спред"), w.Click("btnRenameStrategy");
  w.card.prompt.answers = {true};
  w.Click("btnDeleteStrategy");

  ASSERT_EQ(w.card.prompt.shown.size(), 3u);
  for (const std::string& message : w.card.prompt.shown)
    EXPECT_EQ(message.rfind("Не удалось записать файл \"" + w.card.ListFile(), 0), 0u) << message;
  ASSERT_EQ(w.manager.GetTradersCount(), 2);
  EXPECT_EQ(w.manager.GetTrader(1).FTraderName, "Календарь");
  // The rename is undone on disk too: the old file is back and no file has the new name.
  EXPECT_TRUE(std::filesystem::exists(w.card.File("Календарь.txt")));
  EXPECT_FALSE(std::filesystem::exists(w.card.File("Спред.txt")));
  EXPECT_EQ(w.form->GetGridStrategyList().Cell(1, 2), "Календарь");
  EXPECT_EQ(w.card.listChanges, 0);
}

}  // namespace
}  // namespace varnelle::strategy_test
