/*
 * Tests TListenerRegistry through TUIControllerObject and TServerControllerObject, and the
 * strategy tree built by TStrategyTreeController. A handler is identified by its object and its
 * method, never by the event name. Duplicates are dropped, and FireEvent calls every handler in
 * the order it was added, passing the registry as sender. The tree controller shows a root with
 * one child per trader and fires its listeners when the selection changes.
 */
#include <gtest/gtest.h>

#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "ListenerRegistry.h"
#include "StrategyTreeController.h"
#include "Trader.h"

namespace varnelle {
namespace {

// Listeners that write who heard which sender into one shared journal.
struct Journal {
  // Names are appended in call order, so the vector shows both which handlers ran and in what
  // order.
  std::vector<std::string> heard;
};

struct Listener {
  Journal& journal;
  std::string name;
  void Heard(TListenerRegistry&) { journal.heard.push_back(name); }
  // A second method of the same object, registered as a handler distinct from Heard.
  void HeardTwice(TListenerRegistry&) { journal.heard.push_back(name + "*"); }
  // The handler is bound to this object's address, so two Listener objects with equal names still
  // give different handlers.
  TNotifyEvent Handler() { return TNotifyEvent::Of<Listener, &Listener::Heard>(*this); }
};

TEST(ListenerRegistry, KeepsEachHandlerOnceAndCallsAllInOrderWhateverTheEventName) {
  Journal journal;
  Listener a{journal, "a"}, b{journal, "b"}, c{journal, "c"};
  TUIControllerObject registry;
  registry.AddListener("onchange", a.Handler());
  // The duplicate is dropped, so "a" is heard once below.
  registry.AddListener("onchange", a.Handler());
  registry.AddListener("other", b.Handler());
  registry.AddListener("onchange", TNotifyEvent::Of<Listener, &Listener::HeardTwice>(a));
  // An empty event name is accepted like any other.
  registry.AddListener("", c.Handler());

  // The fired name matches none of the registered names, yet every handler runs.
  registry.FireEvent("changeSelection");
  EXPECT_EQ(journal.heard, (std::vector<std::string>{"a", "b", "a*", "c"}));

  // The same method of another object, and another method of the same object, are other
  // handlers; the name plays no part in removal or in the question.
  EXPECT_TRUE(registry.NotifierRegistered("x", b.Handler()));
  // A temporary Listener named "a" is a different object, so its handler is not found.
  EXPECT_FALSE(registry.NotifierRegistered("onchange", Listener{journal, "a"}.Handler()));
  // Removal ignores the name, so this line already removes b and the next finds nothing more to
  // remove.
  registry.RemoveListener("unrelated", b.Handler());
  registry.RemoveListener("onchange", b.Handler());
  EXPECT_FALSE(registry.NotifierRegistered("other", b.Handler()));
  journal.heard.clear();
  registry.FireEvent("");
  EXPECT_EQ(journal.heard, (std::vector<std::string>{"a", "a*", "c"}));
}

TEST(ListenerRegistry, HandsItselfToTheHandlersAsSender) {
  struct Catcher {
    TListenerRegistry* sender = nullptr;
    void Heard(TListenerRegistry& s) { sender = &s; }
  } catcher;
  // The server-side registry behaves like the UI one.
  TServerControllerObject registry;
  registry.AddListener("onchange", TNotifyEvent::Of<Catcher, &Catcher::Heard>(catcher));
  registry.FireEvent("onchange");
  EXPECT_EQ(catcher.sender, &registry);
}

// Four traders, two of them named "Дельта", for the icon test.
class StrategyTreeTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"Общий", "Дельта", "Дельта", "Календарь"}) {
      traders.push_back(std::make_unique<TTrader>());
      traders.back()->FTraderName = name;
    }
    controller.Init(&tree);
    controller.AddStrategyItem(traders);
    // The listener is added after the tree is built, so the initial selection of the root is not
    // counted in `fired`.
    controller.AddListener("onchange",
                           TNotifyEvent::Of<StrategyTreeTest, &StrategyTreeTest::Heard>(*this));
  }
  void Heard(TListenerRegistry&) { ++fired; }
  QTreeWidgetItem* Root() { return tree.topLevelItem(0); }

  std::vector<std::unique_ptr<TTrader>> traders;
  QTreeWidget tree;
  TStrategyTreeController controller;
  int fired = 0;
};

// The root starts selected and expanded. Children follow trader order, each child's StateIndex
// equals its position, and each has image 8.
TEST_F(StrategyTreeTest, ListsTheStrategiesUnderTheSelectedRoot) {
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  EXPECT_EQ(Root()->text(0), "Портфель стратегий");
  EXPECT_EQ(tree.currentItem(), Root());
  EXPECT_TRUE(Root()->isExpanded());
  ASSERT_EQ(Root()->childCount(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Root()->child(i)->text(0).toStdString(), traders[i]->FTraderName);
    EXPECT_EQ(TStrategyTreeController::StateIndex(*Root()->child(i)), i);
    EXPECT_EQ(TStrategyTreeController::ImageIndex(*Root()->child(i)), 8);
  }
  EXPECT_EQ(controller.GetSelectedStrategyId(), 0);
  EXPECT_EQ(controller.GetSelectedStrategyName(), "Портфель стратегий");
}

// A detail node is added under the fourth strategy to check selection below the strategy level.
TEST_F(StrategyTreeTest, SelectionFiresAtEveryLevelAndADeeperNodeCarriesNoId) {
  auto* detail = new QTreeWidgetItem(Root()->child(3), QStringList{"Ордер"});
  tree.setCurrentItem(Root()->child(3));
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(controller.GetSelectedStrategyId(), 3);
  EXPECT_EQ(controller.SelectedTrader(), 3);

  tree.setCurrentItem(detail);
  EXPECT_EQ(fired, 2);
  // A node below a strategy reports id 0, while SelectedTrader still gives its parent's 3 and the
  // name is the node's own text.
  EXPECT_EQ(controller.GetSelectedStrategyId(), 0);
  EXPECT_EQ(controller.SelectedTrader(), 3);
  EXPECT_EQ(controller.GetSelectedStrategyName(), "Ордер");

  // Selecting from code fires the listeners like a click does.
  controller.SelectStrategy(0);
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(controller.SelectedTrader(), 0);
}

// Only the first child named "Дельта" gets image 2; an unknown name and the root's own name change
// nothing.
TEST_F(StrategyTreeTest, IconGoesToTheFirstStrategyOfThatNameOnly) {
  controller.SetStrategyItemIcon("Дельта", 2);
  controller.SetStrategyItemIcon("Нет такой", 2);
  controller.SetStrategyItemIcon("Портфель стратегий", 2);
  std::vector<int> images;
  for (int i = 0; i < Root()->childCount(); ++i)
    images.push_back(TStrategyTreeController::ImageIndex(*Root()->child(i)));
  EXPECT_EQ(images, (std::vector<int>{8, 2, 8, 8}));
  // The root keeps image 0 even though it was named in a call.
  EXPECT_EQ(TStrategyTreeController::ImageIndex(*Root()), 0);
}

}  // namespace
}  // namespace varnelle
