/*
 * Keeps a Qt tree of a card's strategies: one root node for the portfolio and one child per
 * strategy in list order. Each node stores its strategy index and image index in item-data roles,
 * and its depth tells the root, strategy nodes and anything deeper apart. Init must run first; it
 * binds the tree's current-item signal to TreeChange, which records the selected strategy and
 * fires "changeSelection". SelectStrategy and AddStrategyItem change the current item, so they
 * fire the same event a click would.
 */
#include "StrategyTreeController.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

#include "Trader.h"

namespace varnelle {

namespace {

// Item-data role holding the strategy index.
constexpr int kStateRole = Qt::UserRole;
// Item-data role holding the image index, so ImageIndex can read back what SetImage set.
constexpr int kImageRole = Qt::UserRole + 1;

// Counts ancestors: the root is 0, a strategy node is 1.
int Level(const QTreeWidgetItem& node) {
  int level = 0;
  for (const QTreeWidgetItem* p = node.parent(); p; p = p->parent()) ++level;
  return level;
}

// The toolkit has no image list of the tree; the indexes the card uses get a stock icon.
QIcon IconFor(int index) {
  QStyle* style = QApplication::style();
  switch (index) {
    case TStrategyTreeController::kRootImage:
      return style->standardIcon(QStyle::SP_DirIcon);
    case TStrategyTreeController::kPositionsImage:
      return style->standardIcon(QStyle::SP_DialogApplyButton);
    // Every other index, kEmptyImage among them, gets the plain file icon.
    default:
      return style->standardIcon(QStyle::SP_FileIcon);
  }
}

}  // namespace

// The handler captures this, so it is cut before the controller goes away.
TStrategyTreeController::~TStrategyTreeController() {
  QObject::disconnect(FChange);
}

void TStrategyTreeController::Init(QTreeWidget* ATree) {
  // Dropping any earlier connection keeps a second Init from running TreeChange twice per change.
  QObject::disconnect(FChange);
  FTree = ATree;
  // The tree is the context object, so the connection also ends when the tree is destroyed.
  FChange = QObject::connect(FTree, &QTreeWidget::currentItemChanged, FTree,
                             [this](QTreeWidgetItem* node) { TreeChange(node); });
  FTree->clear();
  FRootNode = new QTreeWidgetItem(FTree, QStringList{QString::fromUtf8(kRootText)});
  FRootNode->setData(0, kStateRole, 0);
  SetImage(*FRootNode, kRootImage);
  FSelectedTrader = 0;
}

void TStrategyTreeController::AddStrategyItem(
    const std::vector<std::unique_ptr<TTrader>>& AStrategyList) {
  for (std::size_t i = 0; i < AStrategyList.size(); ++i) {
    auto* node = new QTreeWidgetItem(
        FRootNode, QStringList{QString::fromStdString(AStrategyList[i]->FTraderName)});
    // Stores the list position: list element 0 gets state 0, the same as the root.
    node->setData(0, kStateRole, static_cast<int>(i));
    SetImage(*node, kEmptyImage);
  }
  // Making the root current sends changeSelection and sets the selected trader to 0.
  FTree->setCurrentItem(FRootNode);
  FTree->expandAll();
}

void TStrategyTreeController::SetStrategyItemIcon(const std::string& AStrategyId, int AIconIndex) {
  if (!FRootNode) return;
  const QString name = QString::fromStdString(AStrategyId);
  for (int i = 0; i < FRootNode->childCount(); ++i) {
    QTreeWidgetItem* node = FRootNode->child(i);
    if (node->text(0) != name) continue;
    SetImage(*node, AIconIndex);
    return;
  }
}

void TStrategyTreeController::SelectStrategy(int id) {
  if (!FRootNode) return;
  QTreeWidgetItem* target = FRootNode;
  // The loop is skipped for id 0, and it keeps the last match; an id with no child, such as 99,
  // leaves the root as the target.
  for (int i = 0; i < FRootNode->childCount() && id != 0; ++i)
    if (StateIndex(*FRootNode->child(i)) == id) target = FRootNode->child(i);
  FTree->setCurrentItem(target);
}

int TStrategyTreeController::GetSelectedStrategyId() const {
  const QTreeWidgetItem* node = FTree ? FTree->currentItem() : nullptr;
  // Only a strategy node gives its index; the root, a deeper node or an empty tree gives 0.
  return node && Level(*node) == 1 ? StateIndex(*node) : 0;
}

std::string TStrategyTreeController::GetSelectedStrategyName() const {
  const QTreeWidgetItem* node = FTree ? FTree->currentItem() : nullptr;
  // Any current node's text, so with the root selected this is kRootText.
  return node ? node->text(0).toStdString() : std::string();
}

int TStrategyTreeController::StateIndex(const QTreeWidgetItem& node) {
  return node.data(0, kStateRole).toInt();
}

int TStrategyTreeController::ImageIndex(const QTreeWidgetItem& node) {
  return node.data(0, kImageRole).toInt();
}

// Clearing the tree reports "no node"; only a real node is a selection.
void TStrategyTreeController::TreeChange(QTreeWidgetItem* node) {
  if (!node) return;
  const int level = Level(*node);
  if (level == 0) FSelectedTrader = 0;
  if (level == 1) FSelectedTrader = StateIndex(*node);
  FireEvent("changeSelection");
}

void TStrategyTreeController::SetImage(QTreeWidgetItem& node, int index) {
  node.setData(0, kImageRole, index);
  node.setIcon(0, IconFor(index));
}

}  // namespace varnelle
