#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>

#include "IniFile.h"
#include "WorkstationFixture.h"

namespace varnelle {
namespace {

using test_support::Action;
using test_support::CardPanel;
using test_support::Workstation;

// "Сохранить" stores the widths the trader gave the card's columns with its other settings,
// while the card stays open.
TEST(CardLayoutSave, SaveStoresTheColumnWidthsTheTraderSet) {
  Workstation ws;
  const std::string ini = ws.WriteInstrument("RTS", "Книга RTS");
  auto form = ws.Start();
  ws.prompt.files.push_back(ini);
  Action(*form, "mnuOpen").trigger();
  auto* pivot = CardPanel(*form).currentWidget()->findChild<QTableView*>("sgPivot");
  ASSERT_NE(pivot, nullptr);
  pivot->horizontalHeader()->resizeSection(0, 41);
  pivot->horizontalHeader()->resizeSection(2, 97);

  Action(*form, "mnuSave").trigger();
  const std::string stored =
      IniFile::Read(ini).GetString("StrategySetting", "SgColWidth").value_or("");
  EXPECT_EQ(stored.substr(0, 3), "41|");
  EXPECT_NE(stored.find("|97|"), std::string::npos) << stored;
}

}  // namespace
}  // namespace varnelle
