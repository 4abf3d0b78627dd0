/*
 * Checks that StringGridModel shows a StringGrid to Qt views: grid rows below the last fixed row
 * become model rows, that fixed row becomes the horizontal header, and each grid change reaches
 * views as the matching model signals. QAbstractItemModelTester checks the model's consistency in
 * Warning mode, ModelTesterFailures turns its warnings into test failures, and SignalLog records
 * every signal as text. The parameterized cases pair one grid change with the exact list of events
 * expected, while the plain tests read texts back through the model.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "StringGrid.h"
#include "StringGridModel.h"
#include "qt_printers.h"

namespace varnelle {
namespace {

// The tester only warns, so its warnings are turned into failures of the running test.
class ModelTesterFailures {
 public:
  // Installed in the constructor and restored in the destructor; as the fixture's first member it
  // is built before the tester and destroyed after it, so every tester warning passes through
  // Handle.
  ModelTesterFailures() { previous_ = qInstallMessageHandler(&Handle); }
  ~ModelTesterFailures() { qInstallMessageHandler(previous_); }

 private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Debug and info messages are ignored, and messages of other categories are dropped rather
    // than handed to the previous handler.
    if (type != QtDebugMsg && type != QtInfoMsg && QByteArray(context.category) == "qt.modeltest") {
      ADD_FAILURE() << text.toStdString();
    }
  }
  QtMessageHandler previous_ = nullptr;
};

// What a view hears, in order.
class SignalLog {
 public:
  explicit SignalLog(const QAbstractItemModel& model) {
    // Builds one slot per range signal that logs the signal's name and its first and last index,
    // for example "rowsInserted 4 7".
    auto range = [this](const char* name) {
      return [this, name](const QModelIndex&, int first, int last) { Add(name, {first, last}); };
    };
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, range("rowsInserted"));
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, range("rowsRemoved"));
    QObject::connect(&model, &QAbstractItemModel::columnsInserted, range("columnsInserted"));
    QObject::connect(&model, &QAbstractItemModel::columnsRemoved, range("columnsRemoved"));
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [this](const QModelIndex& from, const QModelIndex& to) {
                       // Logged as top-left row and column, then bottom-right row and column, so
                       // one cell at model row 2, column 1 reads "dataChanged 2 1 2 1".
                       Add("dataChanged", {from.row(), from.column(), to.row(), to.column()});
                     });
    QObject::connect(
        &model, &QAbstractItemModel::headerDataChanged,
        [this](Qt::Orientation orientation, int first, int last) {
          // Vertical header changes get their own name, so any such change shows up as an
          // unexpected event.
          Add(orientation == Qt::Horizontal ? "headerDataChanged" : "verticalHeaderDataChanged",
              {first, last});
        });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { Add("modelReset", {}); });
  }

  const std::vector<std::string>& Events() const { return events_; }

 private:
  void Add(const char* name, std::initializer_list<int> numbers) {
    std::string event = name;
    for (int number : numbers) event.append(" ").append(std::to_string(number));
    events_.push_back(event);
  }
  std::vector<std::string> events_;
};

QStringList ColumnTexts(const QAbstractItemModel& model, int col) {
  QStringList texts;
  for (int row = 0; row < model.rowCount(); ++row) {
    texts << model.data(model.index(row, col)).toString();
  }
  return texts;
}

QStringList HeaderTexts(const QAbstractItemModel& model) {
  QStringList texts;
  for (int col = 0; col < model.columnCount(); ++col) {
    texts << model.headerData(col, Qt::Horizontal).toString();
  }
  return texts;
}

// Column 0 of each grid row holds "r<row>" so shifted rows show in the texts.
void NameRows(StringGrid& grid) {
  for (int row = 0; row < grid.RowCount(); ++row) {
    grid.SetCell(0, row, std::string("r").append(std::to_string(row)));
  }
}

// The defaults give a 3-column grid of 5 rows, with row 0 as the header and grid rows 1 to 4 as
// model rows 0 to 3.
struct GridShape {
  int cols = 3;
  int rows = 5;
  int fixedRows = 1;
};

class StringGridModelTest : public ::testing::Test {
 protected:
  void Show(GridShape shape) {
    grid_ = std::make_unique<StringGrid>(shape.cols, shape.rows, 1, shape.fixedRows);
    // Rows are named before the model and the log exist, so naming produces no events; the log is
    // attached last and records only the test's own change.
    NameRows(*grid_);
    model_ = std::make_unique<StringGridModel>(*grid_);
    tester_ = std::make_unique<QAbstractItemModelTester>(
        model_.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    log_ = std::make_unique<SignalLog>(*model_);
  }

  ModelTesterFailures failures_;
  std::unique_ptr<StringGrid> grid_;
  std::unique_ptr<StringGridModel> model_;
  std::unique_ptr<QAbstractItemModelTester> tester_;
  std::unique_ptr<SignalLog> log_;
};

struct SignalCase {
  const char* name;
  GridShape shape;
  std::function<void(StringGrid&)> change;
  std::vector<std::string> expected;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.name;
}

class GridChangeSignals : public StringGridModelTest,
                          public ::testing::WithParamInterface<SignalCase> {};

TEST_P(GridChangeSignals, ReachViewsAsTheMatchingModelSignals) {
  Show(GetParam().shape);
  GetParam().change(*grid_);
  EXPECT_EQ(log_->Events(), GetParam().expected);
  // The model's rows are the grid rows under the fixed ones, never fewer than zero; its columns
  // are all the grid's columns.
  EXPECT_EQ(model_->rowCount(), std::max(grid_->RowCount() - grid_->FixedRows(), 0));
  EXPECT_EQ(model_->columnCount(), grid_->ColCount());
}

// Grid rows map to model rows one lower under the default single fixed row: growing from 5 to 9
// adds grid rows 5 to 8, which are model rows 4 to 7; shrinking to 2 removes model rows 1 to 3;
// deleting middle grid row 2 shifts the rows below it up, so model rows 1 to 2 change in all three
// columns before the last one goes.
const SignalCase kSignalCases[] = {
    {"GrowRows", {}, [](StringGrid& g) { g.SetRowCount(9); }, {"rowsInserted 4 7"}},
    {"ShrinkRows", {}, [](StringGrid& g) { g.SetRowCount(2); }, {"rowsRemoved 1 3"}},
    // The grid gives up a fixed row rather than its only data row: its count drops while the
    // model keeps one row.
    {"ShrinkIntoFixedRows",
     {.rows = 3, .fixedRows = 2},
     [](StringGrid& g) { g.SetRowCount(2); },
     {"modelReset", "rowsRemoved 1 1"}},
    {"ShrinkIntoFixedRowsInBatch",
     {.rows = 3, .fixedRows = 2},
     [](StringGrid& g) {
       g.BeginUpdate();
       g.SetRowCount(2);
       g.EndUpdate();
     },
     {"modelReset", "rowsRemoved 1 1"}},
    {"DeleteLastRow", {}, [](StringGrid& g) { g.DeleteRow(4); }, {"rowsRemoved 3 3"}},
    {"DeleteMiddleRow",
     {},
     [](StringGrid& g) { g.DeleteRow(2); },
     {"dataChanged 1 0 2 2", "rowsRemoved 3 3"}},
    {"DeleteRowInBatch",
     {},
     [](StringGrid& g) {
       // Inside a batch the removal is reported first, then one rectangle covering the rows
       // shifted by the deletion together with the edited cell, which after the shift sits at
       // model row 0.
       g.BeginUpdate();
       g.DeleteRow(1);
       g.SetCell(2, 1, "x");
       g.EndUpdate();
     },
     {"rowsRemoved 3 3", "dataChanged 0 0 2 2"}},
    {"GrowColumns", {}, [](StringGrid& g) { g.SetColCount(6); }, {"columnsInserted 3 5"}},
    {"ShrinkColumns", {}, [](StringGrid& g) { g.SetColCount(1); }, {"columnsRemoved 1 2"}},
    {"CellInDataRow", {}, [](StringGrid& g) { g.SetCell(1, 3, "x"); }, {"dataChanged 2 1 2 1"}},
    {"CellInHeaderRow", {}, [](StringGrid& g) { g.SetCell(2, 0, "x"); }, {"headerDataChanged 2 2"}},
    {"CellInHiddenFixedRow", {.fixedRows = 2}, [](StringGrid& g) { g.SetCell(2, 0, "x"); }, {}},
    {"RowCellsInHeaderRow",
     {},
     [](StringGrid& g) {
       g.SetRowCells(0, {"a", "b", "c"});
     },
     {"headerDataChanged 0 2"}},
    {"BatchOfCellsIsOneRectangle",
     {},
     [](StringGrid& g) {
       // Cells at model rows 1 and 3 and columns 0 and 2 are merged into their bounding rectangle,
       // untouched cells in between included.
       g.BeginUpdate();
       g.SetCell(0, 2, "a");
       g.SetCell(2, 4, "b");
       g.EndUpdate();
     },
     {"dataChanged 1 0 3 2"}},
    {"BatchAcrossHeaderRow",
     {},
     [](StringGrid& g) {
       // Grid row 0 is the header, so the batch splits into a header range for columns 1 to 2 and
       // a data rectangle for model row 0, columns 1 to 2.
       g.BeginUpdate();
       g.SetCell(1, 0, "a");
       g.SetCell(2, 1, "b");
       g.EndUpdate();
     },
     {"headerDataChanged 1 2", "dataChanged 0 1 0 2"}},
    {"BatchedCellsOutsideTheShrunkGridAreDropped",
     {},
     [](StringGrid& g) {
       // The shrinking is reported first; the pending rectangle (rows 1 to 3, columns 0 to 2) is
       // then clipped to the 2 columns and 3 model rows that remain.
       g.BeginUpdate();
       g.SetCell(0, 2, "a");
       g.SetCell(2, 4, "b");
       g.SetColCount(2);
       g.SetRowCount(4);
       g.EndUpdate();
     },
     {"columnsRemoved 2 2", "rowsRemoved 3 3", "dataChanged 1 0 2 1"}},
    {"MoreFixedRows", {}, [](StringGrid& g) { g.SetFixedRows(2); }, {"modelReset"}},
    {"FixedRowsAndCountInOneBatch",
     {},
     [](StringGrid& g) {
       // The fixed-row change resets the model; grid rows 6 to 8 then sit under 2 fixed rows as
       // model rows 3 to 5.
       g.BeginUpdate();
       g.SetFixedRows(2);
       g.SetRowCount(8);
       g.EndUpdate();
     },
     {"modelReset", "rowsInserted 3 5"}},
    {"SelectionAndWidthsAreNotData",
     {},
     [](StringGrid& g) {
       // Moving the selected row and setting a column width leave the data untouched, so views
       // hear nothing.
       g.SetRow(3);
       g.SetColWidth(1, 100);
     },
     {}},
};

// Each instance is named after its case, and PrintTo prints that same name.
INSTANTIATE_TEST_SUITE_P(Cases, GridChangeSignals, ::testing::ValuesIn(kSignalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StringGridModelTest, ShowsUtf8TextsUnderTheLastFixedRow) {
  // With two fixed rows, grid row 1 supplies the header and the data starts at grid row 2.
  Show({.cols = 2, .rows = 4, .fixedRows = 2});
  grid_->SetRowCells(1, {"Страйк", "Call"});
  grid_->SetCell(1, 2, "Си-6.24 «опц»");

  EXPECT_EQ(HeaderTexts(*model_), QStringList({QStringLiteral("Страйк"), "Call"}));
  EXPECT_EQ(ColumnTexts(*model_, 0), QStringList({"r2", "r3"}));
  const QModelIndex cell = model_->index(0, 1);
  EXPECT_EQ(model_->data(cell, Qt::DisplayRole).toString(), QStringLiteral("Си-6.24 «опц»"));
  EXPECT_EQ(model_->data(cell, Qt::EditRole).toString(), QStringLiteral("Си-6.24 «опц»"));
  EXPECT_FALSE(model_->data(cell, Qt::ToolTipRole).isValid());
  // Only the display and edit roles carry text; cells are not editable through the model.
  EXPECT_FALSE(model_->flags(cell).testFlag(Qt::ItemIsEditable));
}

TEST_F(StringGridModelTest, TextsFollowFixedRowsAndDeletedRows) {
  Show({.cols = 2, .rows = 6, .fixedRows = 1});
  grid_->DeleteRow(2);
  EXPECT_EQ(ColumnTexts(*model_, 0), QStringList({"r1", "r3", "r4", "r5"}));

  grid_->SetFixedRows(2);
  EXPECT_EQ(HeaderTexts(*model_).first(), "r1");
  EXPECT_EQ(ColumnTexts(*model_, 0), QStringList({"r3", "r4", "r5"}));

  grid_->SetFixedRows(0);
  EXPECT_EQ(ColumnTexts(*model_, 0), QStringList({"r0", "r1", "r3", "r4", "r5"}));

  grid_->SetFixedRows(3);
  // The grid cannot keep 3 fixed rows in 2 rows and still have a data row, so row 0 becomes the
  // header and r1 the only data row.
  grid_->SetRowCount(2);
  EXPECT_EQ(HeaderTexts(*model_).first(), "r0");
  EXPECT_EQ(ColumnTexts(*model_, 0), QStringList({"r1"}));
}

TEST(StringGridModelLifetime, StopsListeningWhenDestroyed) {
  // No fixed rows above the header beyond row 0: the model shows grid rows 1 to 2.
  StringGrid grid(2, 3, 0, 1);
  auto model = std::make_unique<StringGridModel>(grid);
  StringGridModel survivor(grid);
  SignalLog log(survivor);
  model.reset();
  grid.SetRowCount(5);
  grid.SetCell(0, 4, "x");
  // The destroyed model no longer hears the grid; only the survivor's events are logged, with new
  // grid rows 3 to 4 as model rows 2 to 3 and the cell at grid row 4 as model row 3.
  EXPECT_EQ(log.Events(), (std::vector<std::string>{"rowsInserted 2 3", "dataChanged 3 0 3 0"}));
}

}  // namespace
}  // namespace varnelle
