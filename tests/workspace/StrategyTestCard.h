/*
 * Stands in for a strategy card, with plain fields behind the StrategyListHost interface, so
 * strategy-list code can run against a real data folder. Getters return the fields and setters
 * write into them; listChanges, listLoaded and log let a test see what the list did. The data
 * folder is created when the card is built.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScriptedPrompt.h"
#include "StrategyListHost.h"
#include "StrategyManager.h"
#include "TempFolder.h"

// A strategy card reduced to what the strategy list reads and writes, over a real strategy
// folder "<temp>/settings/data/".
namespace varnelle::strategy_test {

struct TestCard : StrategyListHost {
  test_support::TempFolder folder;
  std::string dataFolder = "data";
  bool loadFromFile = true;
  double whatIfDay = 3;
  std::string baseSecurity = "MCXF.Si";
  // The setters below write into these controls, so a test reads back what the list changed.
  DeltaHedgerControls hedger{false, 0.4, 2.25, 7.5, "17.06.2024", 2.5, 0, false};
  double zigZagVolaty = -3;
  double zigZagTime = 4.5;
  StringGrid portfel{19, 2, 0, 1};
  StringGrid pivot{23, 2, 1, 1};
  bool listLoaded = false;
  int listChanges = 0;
  // A fixed clock at 05.03.2024 12:00.
  ManualClock clock{MakeDateTime(MakeDate(2024, 3, 5), 12, 0)};
  test_support::ScriptedPrompt prompt;
  std::vector<std::string> log;

  TestCard() { std::filesystem::create_directories(Folder()); }

  std::string Folder() const { return folder.Path().string() + "/settings/data/"; }
  std::string File(const std::string& name) const { return Folder() + name; }
  std::string ListFile() const { return File("PortfelList.txt"); }
  void WriteList(const std::string& bytes) const {
    folder.Write("settings/data/PortfelList.txt", bytes);
  }

  std::string GetWorkingDirectory() const override { return folder.Path().string(); }
  std::string GetDataFolder() const override { return dataFolder; }
  bool GetLoadFromFile() const override { return loadFromFile; }
  double GetWhatIfDay() const override { return whatIfDay; }
  std::string GetBaseSecurity() const override { return baseSecurity; }
  DeltaHedgerControls GetDeltaHedgerControls() const override { return hedger; }
  void SetDeltaMiniFutures(bool ticked) override { hedger.mini = ticked; }
  void SetDeltaHedgerDeltaDev(double value) override { hedger.deviation = value; }
  void SetDeltaHedgerQtty(int value) override { hedger.qtty = value; }
  double GetZigZagVolaty() const override { return zigZagVolaty; }
  double GetZigZagTime() const override { return zigZagTime; }
  StringGrid& GridPortfel() override { return portfel; }
  const StringGrid& GridPivotPosition() const override { return pivot; }
  void SetPortfelListLoaded() override { listLoaded = true; }
  // Counts each change notice, so a test can check how many the list sent.
  void StrategyListChanged() override { ++listChanges; }
  const Clock& GetClock() const override { return clock; }
  Prompt& GetPrompt() override { return prompt; }
  void LogMsg(const std::string& type, const std::string& text) override {
    // Entries are "type: text", kept in order.
    log.push_back(type + ": " + text);
  }
};

// Grid rows given as cells of columns 0, 1, ... (the rest empty).
inline void FillRows(StringGrid& grid, const std::vector<std::vector<std::string>>& rows) {
  // Row 0 is left for titles and the given rows start at 1, so the count is one more than the
  // number given.
  grid.SetRowCount(static_cast<int>(rows.size()) + 1);
  for (std::size_t r = 0; r < rows.size(); ++r) grid.SetRowCells(static_cast<int>(r) + 1, rows[r]);
}

}  // namespace varnelle::strategy_test
