/*
 * Checks TTableManager's bookkeeping without a network. Topics match regardless of letter case,
 * PokeDecision follows both subscription and the active flag, and Deliver uses whichever
 * subscriber exists at the moment of the call.
 */
#include "TableManager.h"

#include <gtest/gtest.h>

namespace varnelle {
namespace {

TEST(TableManager, OneSubscriberPerTopicWhateverTheLetterCase) {
  TTableManager manager({});
  // AddTable returns an index, or -1 when the topic already has a subscriber in any letter case.
  // After DelTable the topic can be added again, and it then gets index 1.
  EXPECT_EQ(manager.AddTable("[Book]Desc_1", {}), 0);
  EXPECT_EQ(manager.AddTable("[BOOK]desc_1", {}), -1);
  EXPECT_EQ(manager.AddTable("[Книга]OrderList", {}), 1);
  EXPECT_EQ(manager.AddTable("[КНИГА]orderlist", {}), -1);
  manager.DelTable("[book]DESC_1");
  EXPECT_EQ(manager.PokeDecision("[Book]Desc_1"), paReject);
  EXPECT_EQ(manager.AddTable("[Book]Desc_1", {}), 1);
}

TEST(TableManager, PokeDecisionFollowsSubscriptionAndActivity) {
  TTableManager manager({});
  manager.AddTable("[B]CandleSeries", {});
  EXPECT_EQ(manager.PokeDecision("[b]candleseries"), paAccept);
  EXPECT_EQ(manager.PokeDecision("[B]FortsPosition"), paReject);
  EXPECT_TRUE(manager.GetActive("[B]CandleSeries"));
  manager.SetActive("[B]CandleSeries", false);
  // A subscribed but inactive topic is passed and an unsubscribed one is rejected; SetActive on an
  // unknown topic does not create it.
  EXPECT_EQ(manager.PokeDecision("[B]CandleSeries"), paPass);
  EXPECT_FALSE(manager.GetActive("[B]CandleSeries"));
  EXPECT_FALSE(manager.GetActive("[B]Nothing"));
  manager.SetActive("[B]Nothing", true);
  EXPECT_EQ(manager.PokeDecision("[B]Nothing"), paReject);
}

TEST(TableManager, DeliversToTheTopicsSubscriberEvenIfItUnsubscribesMeanwhile) {
  TTableManager manager({});
  std::vector<std::string> delivered;
  manager.AddTable("[B]OrderList",
                   [&](const std::string& topic, const TVariantTable& cells, const TRect& rect) {
                     delivered.push_back(topic + " " + std::to_string(cells.RowCount) + " " +
                                         std::to_string(rect.Bottom));
                     manager.DelTable("[B]OrderList");
                   });
  TVariantTable table;
  table.RowCount = 3;
  // The subscriber unsubscribes during the first call, so the second Deliver finds no one. The
  // topic handed on is the spelling given to Deliver.
  manager.Deliver("[b]orderlist", {0, 0, 14, 2}, table);
  manager.Deliver("[B]OrderList", {0, 0, 14, 2}, table);
  EXPECT_EQ(delivered, std::vector<std::string>{"[b]orderlist 3 2"});
}

}  // namespace
}  // namespace varnelle
