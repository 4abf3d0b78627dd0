#pragma once

#include <QDialog>
#include <functional>

#include "CardColors.h"
#include "MarketMaker.h"
#include "Prompt.h"
#include "StringGrid.h"

class QTabWidget;
class QTableView;
class QToolButton;

namespace varnelle {

// "Market Maker": the card's market maker made visible. The pages show the maker's open
// orders and its finished ones; the robot works the same whether the window is open or not.
// While the window exists the maker tells it of every change of its lists, and the pages are
// drawn anew. The trader's chosen order is kept by its transaction number across redraws, so
// a command never hits an order that moved into the chosen row.
class TMarketMakerView : public QDialog {
  Q_OBJECT

 public:
  TMarketMakerView(TMarketMaker& maker, Prompt& prompt, QWidget* parent = nullptr,
                   const TCardColors& colors = {});
  ~TMarketMakerView() override;

  // Shows the maker's window modally.
  static void ViewInterface(TMarketMaker& maker, Prompt& prompt, QWidget* parent,
                            const TCardColors& colors = {});

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* ToolPanel();
  QTableView* GridView(StringGrid& grid, const char* name);
  void Redraw();
  // The transaction number of the order chosen on the open-orders page, 0 for none.
  int ChosenTransId() const;
  void ShowChosen(int transId);
  void UpdateButtons();
  void FitColumns();

  void RemovePositionClick();
  void RemoveAllClick();

  TMarketMaker& maker_;
  Prompt& prompt_;
  TCardColors colors_;
  // The listener of a window this one was opened over (the robot asking for attention while
  // the trader's window is open): given back on close.
  std::function<void()> previousListener_;
  // What the pages show, drawn from the maker's lists.
  StringGrid orderList_;
  StringGrid orderListLog_;
  QToolButton* btnRemovePosition_ = nullptr;
  QToolButton* btnRemoveAll_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QTableView* gridOrderList_ = nullptr;
  QTableView* gridOrderListLog_ = nullptr;
};

}  // namespace varnelle
