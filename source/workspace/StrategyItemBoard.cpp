#include <algorithm>
#include <filesystem>

#include "CommonLibUnt.h"
#include "Errors.h"
#include "OptionBoardSnapshot.h"
#include "StrategyItem.h"
#include "TextFile.h"

// The option board page's menu: archived boards in and out, lines removed.
namespace varnelle {

namespace {

constexpr const char* kReplayRefusal = "Во время симуляции команды доски опционов недоступны";
constexpr const char* kIntakeRefusal =
    "Архивную доску нельзя загрузить, пока идет прием данных от терминала: остановите DDE "
    "экспорт";
constexpr const char* kRobotsRefusal =
    "Архивную доску нельзя загрузить, пока включены роботы (DeltaHedger или Market Maker): "
    "сначала выключите их";
constexpr const char* kBoardFilter = "Text Files|*.txt";
constexpr const char* kSaveFilter = "Option desc files (*.dtp)|*.dtp|Text files (*.txt)|*.txt";
constexpr int kSaveTextFilter = 1;

// An old board under live lines would be traded on and archived as today's, so a board is
// loaded only while nothing else writes it or acts on it.
std::string LoadRefusal(const TStrategyItem& card) {
  if (card.SimulationMode()) return kReplayRefusal;
  if (card.IsDdeStarted()) return kIntakeRefusal;
  if (card.RobotsRunning()) return kRobotsRefusal;
  return {};
}

bool Refused(TStrategyItem& card, const std::string& refusal) {
  if (!refusal.empty()) card.GetPrompt().ShowMessage(refusal);
  return !refusal.empty();
}

std::string ExistingFolder(const std::string& folder) {
  std::error_code ignored;
  return !folder.empty() && std::filesystem::is_directory(folder, ignored) ? folder : "";
}

bool HasBoardLines(const StringGrid& board) {
  if (board.RowCount() > 2) return true;
  const std::vector<std::string> cells = board.RowCells(board.RowCount() - 1);
  return board.RowCount() == 2 &&
         std::any_of(cells.begin(), cells.end(), [](const std::string& c) { return !c.empty(); });
}

// The live board's own file comes back whole and the card is live again; read with a loss,
// it is kept aside first, since the card writes the live board over it at close.
DateTime ReadLiveBoard(TStrategyItem& card, const std::string& path, StringGrid& aside) {
  const std::size_t lost = LoadStringGrid(aside, path);
  if (lost > 0)
    card.LogMsg(TStrategyItem::kDataLoader,
                DamagedCopyText(path, lost, KeepDamagedCopy(path, card.GetClock().Now())));
  return card.GetClock().Now();
}

// The archive's lines of the file's day, as they were archived (in the card's board
// columns, at the card's rate, nothing repriced), and that day.
DateTime ReadArchivedBoard(const TStrategyItem& card, const std::string& path, StringGrid& aside) {
  const Date day = OptionBoardSnapshotDate(path);
  BoardSnapshotRequest request;
  request.columns.StrikeCol = card.StrikeCol();
  request.columns.ExpCol = card.ExpCol();
  request.Rate = card.Rate();
  LoadOptionBoardSnapshot(aside, path, request);
  return DateTime{day};
}

// The file's board into `aside`, and the moment it shows. Throws when the file does not
// read, its name has no date, or it holds no board line.
DateTime ReadBoardFile(TStrategyItem& card, const std::string& path, StringGrid& aside) {
  const std::string name = std::filesystem::path(path).filename().string();
  const DateTime moment = name == TStrategyItem::kLiveBoardFile
                              ? ReadLiveBoard(card, path, aside)
                              : ReadArchivedBoard(card, path, aside);
  if (!HasBoardLines(aside)) throw FileError("В файле \"" + name + "\" нет строк доски опционов");
  return moment;
}

}  // namespace

bool TStrategyItem::RobotsRunning() const {
  if (!StrategyManager) return false;
  const auto& traders = StrategyManager->GetTraders();
  return std::any_of(traders.begin(), traders.end(),
                     [](const auto& trader) { return trader->RobotsOn(); });
}

// Loaded aside and swapped in whole: a file that does not load leaves the board as it was.
bool TStrategyItem::LoadOptionDescFile() {
  if (Refused(*this, LoadRefusal(*this))) return false;
  const std::optional<std::string> path =
      GetPrompt().PickOpenFile({.caption = "Загрузить доску опционов",
                                .filter = kBoardFilter,
                                .folder = ExistingFolder(DirectoryArchive()),
                                .fileName = ""});
  // The intake may have started while the dialog was open.
  if (!path || Refused(*this, LoadRefusal(*this))) return false;
  StringGrid aside(kBoardColumns, 2, 0, 1);
  DateTime moment{};
  try {
    moment = ReadBoardFile(*this, *path, aside);
  } catch (const std::exception& e) {
    GetPrompt().ShowMessage(std::string("Доска опционов не загружена: ") + e.what());
    return false;
  }
  // The smile chart is cleared here once the card draws one.
  CopyGrid(aside, FGridOptionDesk);
  FCurrentDate = moment;
  FActiveOptDescFile = std::filesystem::path(*path).filename().string();
  LogMsg(kDataLoader, "Доска опционов загружена из файла \"" + *path + "\"");
  UpdateStatusLine();
  RefreshAll(false);
  NotifyView();
  return true;
}

// Proposed under the archive's name of the board's moment, so that loading reads it back.
bool TStrategyItem::SaveOptionDescFile() {
  if (Refused(*this, SimulationMode() ? kReplayRefusal : "")) return false;
  if (Refused(*this,
              HasBoardLines(FGridOptionDesk) ? "" : "Доска опционов пуста: сохранять нечего"))
    return false;
  std::string name = FormatDateTime(FCurrentDate) + ".txt";
  std::erase(name, ':');
  const std::string archive = ExistingFolder(DirectoryArchive());
  const std::optional<std::string> path =
      GetPrompt().PickSaveFile({.caption = "Сохранить доску опционов",
                                .filter = kSaveFilter,
                                .folder = archive.empty() ? StrategyFolder() : archive,
                                .fileName = name,
                                .filterIndex = kSaveTextFilter});
  if (!path) return false;
  try {
    SaveStringGrid(FGridOptionDesk, *path);
  } catch (const std::exception& e) {
    GetPrompt().ShowMessage(std::string("Доска опционов не сохранена: ") + e.what());
    return false;
  }
  LogMsg(kDataLoader, "Доска опционов сохранена в файл \"" + *path + "\"");
  return true;
}

TBoardLineKey TStrategyItem::OptionDescLineAt(int row) const {
  if (row < 1 || row >= FGridOptionDesk.RowCount()) return {};
  return {FGridOptionDesk.Cell(StrikeCol(), row), FGridOptionDesk.Cell(ExpCol(), row)};
}

// While the intake runs the line goes from the feed too; the terminal's next block for it
// brings it back. A board of one line keeps its row, emptied, so that the title row stays.
bool TStrategyItem::RemoveOptionDescLine(const TBoardLineKey& line) {
  if (Refused(*this, SimulationMode() ? kReplayRefusal : "")) return false;
  const auto shows = [&](int r) {
    const TBoardLineKey at = OptionDescLineAt(r);
    return at.Strike == line.Strike && at.Expiration == line.Expiration;
  };
  int row = 1;
  while (row < FGridOptionDesk.RowCount() && !shows(row)) ++row;
  if (line.Strike.empty() || row >= FGridOptionDesk.RowCount()) return false;
  if (OptionDescDdeFeed && !OptionDescDdeFeed->GetOptionData().empty()) {
    FGridOptionDesk.SetRow(row);
    OptionDescDdeFeed->RemoveCurrentRow();
  } else if (FGridOptionDesk.RowCount() > 2) {
    GridDeleteRow(row, FGridOptionDesk);
  } else {
    FGridOptionDesk.SetRowCells(row, {});
  }
  RefreshAll(false);
  return true;
}

bool TStrategyItem::RemoveAllOptionDesc() {
  if (Refused(*this, SimulationMode() ? kReplayRefusal : "")) return false;
  ClearOptionDesc();
  return true;
}

// The smile chart is emptied here too once the card draws one.
void TStrategyItem::ClearOptionDesc() {
  if (OptionDescDdeFeed)
    OptionDescDdeFeed->RemoveAll();
  else
    ClearGrid(FGridOptionDesk);
  if (ArchivedBoardShown()) {
    LogMsg(kDataLoader, "Архивная доска опционов \"" + FActiveOptDescFile + "\" убрана");
    FActiveOptDescFile = kLiveBoardFile;
    FCurrentDate = GetClock().Now();
    UpdateStatusLine();
  }
  NotifyView();
}

}  // namespace varnelle
