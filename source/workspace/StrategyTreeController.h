#pragma once

#include <QMetaObject>
#include <memory>
#include <string>
#include <vector>

#include "ListenerRegistry.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace varnelle {

class TTrader;

// Fills a card's tree with its strategies and fires "changeSelection" whenever another node
// is selected. The root stands for the strategy portfolio (id 0); each child carries its
// strategy's place in the list as its state index.
class TStrategyTreeController : public TUIControllerObject {
 public:
  static constexpr const char* kRootText = "Портфель стратегий";
  static constexpr int kRootImage = 0;
  static constexpr int kEmptyImage = 8;
  static constexpr int kPositionsImage = 2;

  ~TStrategyTreeController() override;

  void Init(QTreeWidget* ATree);
  void AddStrategyItem(const std::vector<std::unique_ptr<TTrader>>& AStrategyList);
  // The first strategy node with exactly this name; nothing when there is none.
  void SetStrategyItemIcon(const std::string& AStrategyId, int AIconIndex);
  // Selects the node of strategy `id` (the root for 0), as a click on it would.
  void SelectStrategy(int id);

  QTreeWidget* GetTree() const { return FTree; }
  int GetSelectedStrategyId() const;
  std::string GetSelectedStrategyName() const;
  // The last strategy selected; a deeper node leaves it as it was.
  int SelectedTrader() const { return FSelectedTrader; }

  static int StateIndex(const QTreeWidgetItem& node);
  static int ImageIndex(const QTreeWidgetItem& node);

 private:
  void TreeChange(QTreeWidgetItem* node);
  static void SetImage(QTreeWidgetItem& node, int index);

  QTreeWidget* FTree = nullptr;
  QTreeWidgetItem* FRootNode = nullptr;
  int FSelectedTrader = 0;
  QMetaObject::Connection FChange;
};

}  // namespace varnelle
