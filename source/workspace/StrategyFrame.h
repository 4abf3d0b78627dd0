#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "CardColors.h"
#include "ProfileChartView.h"
#include "ProfileReadout.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineSeries;
class QMenu;
class QTableView;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace varnelle {

class TBarChartView;

class StringGrid;
class TStrategyItem;
class TStrategyTreeController;
class TPositionEntryBar;
class TRobotControlsBar;
class TWhatIfDateEdit;

// The window side of a strategy card: one tab of the main window showing the card's pages,
// grids, summary line, charts and strategy tree. It owns no data: controls write into the
// card's view state and call the card's handlers, and the card's refresh tells it to read
// the state again.
class TStrategyFrame : public QWidget {
 public:
  // The card's colours come from `colors`, asked again whenever the style or its palette
  // changes; without one the light style's colours hold.
  using ColorSource = std::function<TCardColors()>;
  explicit TStrategyFrame(TStrategyItem& card, QWidget* parent = nullptr, ColorSource colors = {});
  ~TStrategyFrame() override;

  TStrategyItem& Card() { return card_; }

  // Everything the card's view state says: pages, controls, summary, caption and charts.
  void ReadView();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QLabel* MakeDataStreamBanner();
  QWidget* MakeAnalysisPage();
  QWidget* MakeControlBar();
  QWidget* MakePositionBar();
  QWidget* MakeZoomButtons();
  QWidget* MakePortfelPages();
  QWidget* MakeChartsPage();
  QWidget* MakeDeviationBar();
  QWidget* MakeOptionDescPages();
  QWidget* MakeGridView(StringGrid& grid, const char* name);
  void ConnectPages();
  void ConnectControls();
  void BindPaneSizes(QSplitter& whole, QSplitter& work);
  void BindColumnWidths();
  void ReadControls();
  void ReadCharts();
  void ReadBaseActiveChart();
  void ApplyColors();
  void PaintGrids();
  // "Редактировать позицию" on the portfolio's selected row (StrategyFramePositions.cpp).
  void EditPosition();
  void RunPosition();
  void ShowMakerAttention();
  void DeletePosition();
  // The portfolio's row under the trader's selection, 1.. as the card counts; -1 for none.
  int SelectedPortfelRow() const;
  void ConnectPositionCommands();
  void ConnectPortfelMenu();
  void ConnectOrderList();
  void ReadOrderSelection();
  // The board grid's and the charts page's menus (StrategyFrameBoard.cpp).
  void ConnectOptionDescMenu();
  void ConnectChartsMenu();
  // The client position page's menu and the balance page's widths
  // (StrategyFrameBalance.cpp).
  void ConnectClientPositions();

  TStrategyItem& card_;
  ColorSource colorSource_;
  TCardColors colors_;
  bool recolourPending_ = false;
  std::unique_ptr<TStrategyTreeController> tree_;
  QTreeWidget* tvStrategies_ = nullptr;
  QTabWidget* pc_ = nullptr;
  QTabWidget* pc2_ = nullptr;
  QTabWidget* pcOptionDesc_ = nullptr;
  QLabel* lbSummary_ = nullptr;
  QLabel* lbDataStream_ = nullptr;
  TWhatIfDateEdit* dateWhatIf_ = nullptr;
  QSpinBox* volatyOffset_ = nullptr;
  QDoubleSpinBox* baseValue_ = nullptr;
  QCheckBox* chkShowExpGtaph_ = nullptr;
  QCheckBox* chkShowRuble_ = nullptr;
  TPositionEntryBar* entryBar_ = nullptr;
  TRobotControlsBar* robotBar_ = nullptr;
  QMenu* portfelMenu_ = nullptr;
  std::array<TProfileChartView*, kProfileChartCount> charts_{};
  // pcCandles: the price, HV, IV and spread charts.
  QTabWidget* pcCandles_ = nullptr;
  std::array<TBarChartView*, 4> candleCharts_{};
  // The filter bands of the price, HV and IV pages.
  std::array<QDoubleSpinBox*, 3> deviations_{};
  QLabel* lbVolatyReadouts_ = nullptr;
  QTableView* sgOrderList_ = nullptr;
  QMenu* orderMenu_ = nullptr;  // "Снять заявку" on the chosen order
  QMenu* boardMenu_ = nullptr;  // load, save and remove lines of the option board
  QMenu* chartsMenu_ = nullptr;
  QMenu* statusMenu_ = nullptr;  // "Обновить", "Удалить", "Удалить все" on client positions
};

}  // namespace varnelle
