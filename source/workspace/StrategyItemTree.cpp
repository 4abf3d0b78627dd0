/*
 * Keeps the card's strategy tree in step with the strategy manager's traders and turns a pick in
 * the tree into the card's selected trader. FillStrategyTree rebuilds the tree, restores each
 * trader's stored icon and selects the active trader while this card's handler is detached, then
 * attaches it again. OnStrategyTreeChanged passes the tree's selected id to SetSelectedTrader.
 * UpdateStrategyIcons recomputes whether each strategy holds positions and pushes only the icons
 * that changed.
 */
#include "StrategyItem.h"
#include "StrategyTreeController.h"

namespace varnelle {

namespace {

// Both AddListener and RemoveListener get a handler built here from the same card and method.
TNotifyEvent TreeHandler(TStrategyItem& card) {
  return TNotifyEvent::Of<TStrategyItem, &TStrategyItem::OnStrategyTreeChanged>(card);
}

}  // namespace

void TStrategyItem::NotifyView() {
  if (FViewChanged) FViewChanged();
}

void TStrategyItem::SetStrategyTreeController(TStrategyTreeController* tree) {
  // Detaching first stops the old tree from calling this card after the switch.
  if (FStrategyTreeController)
    FStrategyTreeController->RemoveListener("onchange", TreeHandler(*this));
  FStrategyTreeController = tree;
  // Attaches to the new tree only when both it and StrategyManager are set; a null tree leaves the
  // card listening to none.
  FillStrategyTree();
}

// Filling selects the root; the card's own strategy is selected again before it listens, so
// a refill never switches the portfolio.
void TStrategyItem::FillStrategyTree() {
  TStrategyTreeController* tree = FStrategyTreeController;
  if (!tree || !StrategyManager) return;
  // Detaching before the rebuild also keeps a repeated fill from adding the handler a second time.
  tree->RemoveListener("onchange", TreeHandler(*this));
  tree->Init(tree->GetTree());
  tree->AddStrategyItem(StrategyManager->GetTraders());
  for (const auto& trader : StrategyManager->GetTraders())
    if (trader->FStateIcon != 0) tree->SetStrategyItemIcon(trader->FTraderName, trader->FStateIcon);
  tree->SelectStrategy(FActiveTrader);
  tree->AddListener("onchange", TreeHandler(*this));
}

void TStrategyItem::OnStrategyTreeChanged(TListenerRegistry& sender) {
  // Changes from any other kind of sender are ignored.
  if (auto* tree = dynamic_cast<TStrategyTreeController*>(&sender))
    SetSelectedTrader(tree->GetSelectedStrategyId());
}

// Strategy 0 is the combination of the others and keeps the root's picture.
void TStrategyItem::UpdateStrategyIcons() {
  if (!StrategyManager) return;
  for (int i = 1; i < StrategyManager->GetTradersCount(); ++i) {
    TTrader& t = StrategyManager->GetTrader(i);
    // The active trader is judged by the card's FGridPortfel, not by its own GridPortfel.
    const StringGrid& grid = i == FActiveTrader ? FGridPortfel : t.GridPortfel;
    const int icon = TStrategyManager::HoldsPositions(grid)
                         ? TStrategyTreeController::kPositionsImage
                         : TStrategyTreeController::kEmptyImage;
    // An unchanged icon costs no call to the tree.
    if (icon == t.FStateIcon) continue;
    t.FStateIcon = icon;
    if (FStrategyTreeController) FStrategyTreeController->SetStrategyItemIcon(t.FTraderName, icon);
  }
}

}  // namespace varnelle
