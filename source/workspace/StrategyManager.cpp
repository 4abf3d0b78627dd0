#include "StrategyManager.h"

#include <algorithm>
#include <filesystem>

#include <QString>

#include "CommonLibUnt.h"
#include "Errors.h"
#include "NumberFormat.h"
#include "StrategyListLine.h"
#include "StringUtils.h"
#include "TextFile.h"

namespace varnelle {

namespace {

// Tree image of a strategy until the card's refresh has looked at its portfolio.
constexpr int kEmptyPortfelIcon = 8;
// Portfolio files written before the group column existed.
constexpr int kOldPortfelColumns = 18;

constexpr const char* kPortfelTitles[] = {
    "Инструмент",    "Тип",  "Страйк",     "Дата исп.",    "Контракт", "Кол-во",
    "Поза откр. по", "Цена", "Цена, руб.", "IV, %",        "До исп.",  "Дельта",
    "Гамма",         "Вега", "Тетта",      "Кол-во факт.", "Баланс",   "Группа"};

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  std::copy_if(text.begin(), text.end(), std::back_inserter(out), [](char c) { return c != ' '; });
  return out;
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

// Names differing only in letter case would share a portfolio file on the Windows program's
// disks, which keep the same folders.
bool SameName(const std::string& a, const std::string& b) {
  return QString::fromStdString(WithoutBlanks(a))
             .compare(QString::fromStdString(WithoutBlanks(b)), Qt::CaseInsensitive) == 0;
}

}  // namespace

void SetGridColTitles(StringGrid& Sg) {
  const int last = std::min<int>(std::size(kPortfelTitles), Sg.ColCount() - 1);
  for (int c = 1; c <= last; ++c) Sg.SetCell(c, 0, kPortfelTitles[c - 1]);
}

void TStrategyManager::Init() {
  FWorkingDirectory = FStrategyItem.GetWorkingDirectory();
  FDataFolder = FStrategyItem.GetDataFolder();
  SetGridColTitles(FStrategyItem.GridPortfel());
  LoadPortfelList();
}

std::string TStrategyManager::GetSettingsPath() const {
  return FWorkingDirectory + "/settings/" + FDataFolder + "/";
}

TTrader& TStrategyManager::GetTrader(int index) const {
  if (index < 0 || index >= GetTradersCount())
    throw std::out_of_range("no strategy " + std::to_string(index));
  return *FTraderMap[index];
}

std::string TStrategyManager::PortfelFileName(const std::string& traderName) const {
  return GetSettingsPath() + WithoutBlanks(traderName) + ".txt";
}

void TStrategyManager::LoadPortfelList() {
  const std::string path = GetSettingsPath() + FFileName;
  if (!FileExists(path)) throw FileError("Не найден файл списка стратегий \"" + path + "\"");
  const DecodedText read = ReadDecodedTextFile(path);
  std::vector<std::unique_ptr<TTrader>> traders = ReadTraders(path, SplitLines(read.text));
  if (traders.empty())
    throw FileError("В файле списка стратегий \"" + path + "\" нет ни одной стратегии");
  // The list is written back at close: what could not be read is kept aside first, and a
  // list that cannot be kept aside is not taken at all.
  if (read.doubtfulBytes > 0)
    FStrategyItem.LogMsg(kLogSource, KeepDamaged(path, read.doubtfulBytes));
  if (FStrategyItem.GetLoadFromFile())
    for (auto& trader : traders) LoadTraderGrid(*trader);
  FTraderMap = std::move(traders);
  CopyGrid(FTraderMap.front()->GridPortfel, FStrategyItem.GridPortfel());
  FStrategyItem.SetPortfelListLoaded();
}

std::string TStrategyManager::KeepDamaged(const std::string& path,
                                          std::size_t doubtfulBytes) const {
  return DamagedCopyText(path, doubtfulBytes,
                         KeepDamagedCopy(path, FStrategyItem.GetClock().Now()));
}

std::vector<std::unique_ptr<TTrader>> TStrategyManager::ReadTraders(
    const std::string& path, const std::vector<std::string>& lines) const {
  std::vector<std::unique_ptr<TTrader>> traders;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string line = WithoutBlanks(lines[i]);
    if (line.empty()) continue;
    try {
      const std::vector<std::string> parts = SplitFields(line, '|');
      CheckListLine(parts);
      traders.push_back(NewTrader(parts, static_cast<int>(i)));
    } catch (const ConvertError& e) {
      throw FileError("Ошибка в файле списка стратегий \"" + path + "\", строка " +
                      std::to_string(i + 1) + ", " + e.what());
    }
  }
  return traders;
}

std::unique_ptr<TTrader> TStrategyManager::NewTrader(const std::vector<std::string>& parts,
                                                     int index) const {
  auto trader = std::make_unique<TTrader>();
  ReadTraderLine(parts, FStrategyItem, *trader);
  trader->FTraderIndex = index;
  trader->FStateIcon = kEmptyPortfelIcon;
  trader->GridPortfel.SetColCount(FStrategyItem.GridPortfel().ColCount());
  trader->SgPos.SetColCount(FStrategyItem.GridPivotPosition().ColCount());
  SetGridColTitles(trader->GridPortfel);
  return trader;
}

// A damaged file does not keep the card from opening: its strategy is marked, stays empty
// and is never saved, so the file waits for the trader as it is.
void TStrategyManager::LoadTraderGrid(TTrader& trader) const {
  const std::string file = PortfelFileName(trader.FTraderName);
  if (!FileExists(file)) return;
  // Read aside first: a file read with loss that cannot be kept aside counts as damaged,
  // and its strategy must stay empty like any other damaged one.
  StringGrid read(trader.GridPortfel.ColCount(), 2, 0, 1);
  if (const std::string error = ReadPortfelFile(trader.FTraderName, read); !error.empty()) {
    trader.FPortfelDamaged = true;
    FStrategyItem.LogMsg(kLogSource, "Портфель стратегии " + trader.FTraderName +
                                         " повреждён и не будет сохраняться: " + error);
    return;
  }
  CopyGrid(read, trader.GridPortfel);
  trader.FPortfelLoaded = true;
}

std::string TStrategyManager::ReadPortfelFile(const std::string& traderName,
                                              StringGrid& read) const {
  const std::string file = PortfelFileName(traderName);
  try {
    if (const std::size_t lost = LoadStringGrid(read, file); lost > 0)
      FStrategyItem.LogMsg(kLogSource, KeepDamaged(file, lost));
  } catch (const FileError& e) {
    return e.what();
  }
  if (read.ColCount() == kOldPortfelColumns) {
    read.SetColCount(kPortfelColumns);
    read.SetCell(kPortfelGroupCol, 0, kPortfelTitles[kPortfelGroupCol - 1]);
  }
  return {};
}

void TStrategyManager::SavePortfelList() const {
  const std::string path = GetSettingsPath() + FFileName;
  if (FTraderMap.empty())
    throw FileError("Список стратегий пуст: файл \"" + path + "\" не перезаписан");
  const auto days = std::chrono::days(RoundToInt64(FStrategyItem.GetWhatIfDay()));
  const Date whatIfDefault = FStrategyItem.GetClock().Today() + days;
  std::string text;
  for (const auto& trader : FTraderMap) text += TraderLine(*trader, whatIfDefault) + "\r\n";
  WriteFileAtomically(path, text);
}

void TStrategyManager::SavePortfelToFile(const StringGrid& Sg, int PortfelIndex) const {
  TTrader& trader = GetTrader(PortfelIndex);
  const std::string file = PortfelFileName(trader.FTraderName);
  if (trader.FPortfelDamaged)
    throw FileError("Портфель стратегии " + trader.FTraderName + " повреждён: файл \"" + file +
                    "\" не перезаписан");
  // A grid that never took in the file holds nothing of what the file holds: written over
  // it, it would lose every position there ("Загружать портфели автоматически" off).
  std::error_code error;
  if (!trader.FPortfelLoaded && std::filesystem::exists(file, error))
    throw FileError("Портфель стратегии " + trader.FTraderName + " не загружен: файл \"" + file +
                    "\" не перезаписан");
  SaveStringGrid(Sg, file);
  trader.FPortfelLoaded = true;  // the file now holds this grid
}

bool TStrategyManager::HoldsPositions(const StringGrid& portfel) {
  return portfel.RowCount() > 2 || (portfel.RowCount() == 2 && !portfel.Cell(1, 1).empty());
}

void TStrategyManager::CombineStrategyList(StringGrid& Sg) const {
  const int cols = Sg.ColCount();
  std::vector<std::string> titles = Sg.RowCells(0);
  const GridUpdate update(Sg);
  ClearGrid(Sg);
  Sg.SetColCount(cols);
  Sg.SetRowCount(2);
  // Left with its title row alone the grid lost its fixed row.
  Sg.SetFixedRows(1);
  Sg.SetRowCells(0, std::move(titles));
  for (std::size_t k = 1; k < FTraderMap.size(); ++k) {
    const TTrader& trader = *FTraderMap[k];
    if (trader.FAggregate != 1 || !HoldsPositions(trader.GridPortfel)) continue;
    for (int r = 1; r < trader.GridPortfel.RowCount(); ++r) {
      Sg.SetRowCells(Sg.RowCount() - 1, trader.GridPortfel.RowCells(r));
      Sg.SetRowCount(Sg.RowCount() + 1);
    }
  }
  Sg.SetRowCount(Sg.RowCount() - 1);
}

void TStrategyManager::AddStrategy(const std::string& name) {
  const std::string clean = CheckedName(name, -1);
  // A strategy added again gets back the portfolio its file kept since it was removed.
  std::unique_ptr<TTrader> trader = NewTrader({clean}, GetTradersCount());
  LoadTraderGrid(*trader);
  FTraderMap.push_back(std::move(trader));
  SaveEdit([this] { FTraderMap.pop_back(); }, "Добавлена стратегия " + clean);
}

void TStrategyManager::RenameStrategy(int index, const std::string& name) {
  TTrader& trader = GetTrader(index);
  const std::string clean = CheckedName(name, index);
  const std::string oldName = trader.FTraderName;
  if (clean == oldName) return;
  const std::string from = PortfelFileName(oldName);
  const std::string to = PortfelFileName(clean);
  if (FileExists(to)) throw StrategyListError("Файл портфеля \"" + to + "\" уже существует");
  const bool moveFile = FileExists(from);
  std::error_code error;
  if (moveFile) std::filesystem::rename(from, to, error);
  if (error) throw FileError("Не удалось переименовать файл \"" + from + "\": " + error.message());
  trader.FTraderName = clean;
  SaveEdit(
      [&] {
        trader.FTraderName = oldName;
        std::error_code ignored;
        if (moveFile) std::filesystem::rename(to, from, ignored);
      },
      "Стратегия " + oldName + " переименована в " + clean);
}

void TStrategyManager::RemoveStrategy(int index) {
  const TTrader& trader = GetTrader(index);
  if (index == 0) throw StrategyListError("Портфель стратегий удалить нельзя");
  if (trader.RobotsOn())
    throw StrategyListError("Стратегия " + trader.FTraderName +
                            " торгует: сначала выключите DeltaHedger и Market Maker");
  const auto at = FTraderMap.begin() + index;
  std::unique_ptr<TTrader> removed = std::move(*at);
  FTraderMap.erase(at);
  // The portfolio file stays: adding the strategy again brings its positions back.
  const std::string logText = "Удалена стратегия " + removed->FTraderName;
  SaveEdit([&] { FTraderMap.insert(FTraderMap.begin() + index, std::move(removed)); }, logText);
}

std::string TStrategyManager::CheckedName(const std::string& name, int except) const {
  const std::string clean = WithoutBlanks(name);
  if (clean.empty()) throw StrategyListError("Введите название стратегии");
  if (!IsAllowedStrategyName(clean))
    throw StrategyListError("Название стратегии не может содержать символы | / \\");
  for (int i = 0; i < GetTradersCount(); ++i)
    if (i != except && SameName(FTraderMap[i]->FTraderName, clean))
      throw StrategyListError("Стратегия " + clean + " уже есть в списке");
  return clean;
}

void TStrategyManager::SaveEdit(const std::function<void()>& undo, const std::string& logText) {
  try {
    SavePortfelList();
  } catch (...) {
    undo();
    throw;
  }
  // The file now holds one line per strategy, in list order.
  for (int i = 0; i < GetTradersCount(); ++i) FTraderMap[i]->FTraderIndex = i;
  FStrategyItem.LogMsg(kLogSource, logText);
  FStrategyItem.StrategyListChanged();
}

}  // namespace varnelle
