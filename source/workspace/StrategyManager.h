#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "StrategyListHost.h"
#include "StringGrid.h"
#include "Trader.h"

namespace varnelle {

// A change of the strategy list that the list refuses (a name taken, strategy 0 removed).
class StrategyListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Titles of a portfolio grid, columns 1 to 18 of row 0, as far as the grid has them.
void SetGridColTitles(StringGrid& Sg);

// The card's list of strategies: the list file "PortfelList.txt" and one portfolio file per
// strategy in the strategy folder, the combined portfolio, and the edits of the strategy
// manager window. A damaged list file fails the whole load and leaves the list as it was; a
// damaged portfolio file only marks its strategy (`FPortfelDamaged`).
class TStrategyManager {
 public:
  static constexpr const char* kLogSource = "Менеджер стратегий";

  explicit TStrategyManager(StrategyListHost& card) : FStrategyItem(card) {}
  TStrategyManager(const TStrategyManager&) = delete;
  TStrategyManager& operator=(const TStrategyManager&) = delete;

  // Takes the folders from the card's settings, titles its portfolio grid and loads the
  // list. Throws FileError naming the file that is missing or damaged.
  void Init();

  // Working folder + "/settings/" + data folder + "/".
  std::string GetSettingsPath() const;
  StrategyListHost& GetStrategyItem() const { return FStrategyItem; }
  const std::vector<std::unique_ptr<TTrader>>& GetTraders() const { return FTraderMap; }
  int GetTradersCount() const { return static_cast<int>(FTraderMap.size()); }
  TTrader& GetTrader(int index) const;  // std::out_of_range outside the list

  // Throws FileError naming the list or portfolio file that is missing or damaged; the list
  // stays as it was.
  void LoadPortfelList();
  // Replaces the list file whole; an empty list is never written. Throws FileError.
  void SavePortfelList() const;
  // The strategy's portfolio file: its name without blanks + ".txt" in the strategy folder.
  std::string PortfelFileName(const std::string& traderName) const;
  // Refuses (FileError) a strategy whose file was found damaged.
  void SavePortfelToFile(const StringGrid& Sg, int PortfelIndex) const;
  // Reads the strategy's portfolio file into `read`, an older 18-column file widened; a file
  // read with loss is kept aside first. The reason when it cannot be read, else empty.
  std::string ReadPortfelFile(const std::string& traderName, StringGrid& read) const;
  // A portfolio grid of one empty line holds no position.
  static bool HoldsPositions(const StringGrid& portfel);
  // Sg becomes the rows of every strategy from 1 on with FAggregate = 1 and positions; its
  // title row and column count stay.
  void CombineStrategyList(StringGrid& Sg) const;

  // Edits of the strategy manager window. Each writes the list file at once, so the list
  // and the portfolio files never disagree; a refused or failed edit changes nothing.
  // Throws StrategyListError or FileError.
  void AddStrategy(const std::string& name);
  void RenameStrategy(int index, const std::string& name);
  void RemoveStrategy(int index);

 private:
  std::vector<std::unique_ptr<TTrader>> ReadTraders(const std::string& path,
                                                    const std::vector<std::string>& lines) const;
  // Copies a file read with loss aside; the line for the log. Throws FileError.
  std::string KeepDamaged(const std::string& path, std::size_t doubtfulBytes) const;
  std::unique_ptr<TTrader> NewTrader(const std::vector<std::string>& parts, int index) const;
  void LoadTraderGrid(TTrader& trader) const;
  std::string CheckedName(const std::string& name, int except) const;
  void SaveEdit(const std::function<void()>& undo, const std::string& logText);

  StrategyListHost& FStrategyItem;
  std::vector<std::unique_ptr<TTrader>> FTraderMap;
  std::string FWorkingDirectory;
  std::string FFileName = "PortfelList.txt";
  std::string FDataFolder;
};

}  // namespace varnelle
