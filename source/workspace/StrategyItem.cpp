#include "StrategyItem.h"

#include <filesystem>

#include "CommonLibUnt.h"
#include "ContractCodes.h"
#include "Errors.h"
#include "NumberFormat.h"
#include "PortfolioOperations.h"
#include "TextFile.h"

namespace varnelle {

namespace {

bool Exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

}  // namespace

TStrategyItem::TStrategyItem(CardOwner& owner) : owner_(owner) {}

TStrategyItem::~TStrategyItem() {
  StopDde();
}

void TStrategyItem::Init(const std::string& ACardName, const std::string& ASettingsFile) {
  FCardName = ACardName;
  FSettingsFile = ASettingsFile;
  SetInitialState();
  FMarketManager = std::make_unique<TMarketManager>();
  FMarketManager->Init();
  StrategySetting = std::make_unique<TStrategySetting>(GetClock(), FCardState);
  for (const std::string& problem : StrategySetting->Init(FSettingsFile))
    LogMsg(kSettingsSource, problem);
  StrategyManager = std::make_unique<TStrategyManager>(*this);
  CreateTransanctionManager();
  // Without a working folder there is no strategy folder to read: the card stays inert.
  const bool working = !GetWorkingDirectory().empty();
  if (working) {
    StrategyManager->Init();
    RemoveStaleFiles();
  }
  TakeSettings();
  ConnectTerminal();
  if (StrategySetting->Values().StartDde) StartDde();
  FMainTimer.Start(GetClock(), kMainTimerInterval, [this] { TimerMainTimer(); });
  FStatusTimer.Start(GetClock(), kStatusTimerInterval, [this] { TimerStatusTimer(); });
  if (working) {
    FillStrikeList();
    LoadCardFiles();
  }
  // Also for an inert card: saving it must give back the widths it was given.
  LoadGridsColWidth(true);
  if (!working) return;

  FormatOrderListTable(FGridOrderList);
  FillExpirationList();
  if (FView.Position.Strike.empty() && !FView.Strikes.empty())
    FView.Position.Strike = FView.Strikes.front();
  UpdateStatusBar(" " + FormatDateTime(FCurrentDate), 0);
  FView.WhatIfDate = FCurrentDate + std::chrono::days(RoundToInt64(GetWhatIfDay()));
  SetSelectedTrader(0);
  FInitFlag = true;
  FView.Caption = StrategySetting->Values().WorkBook;
  LoadChartData();
  FApplicationLoaded = true;
  RefreshAll(false);
  ReportDamagedPortfels();
}

// Temporary files of saves that a kill interrupted, in the folders this card writes.
void TStrategyItem::RemoveStaleFiles() {
  const std::string settingsFolder = std::filesystem::path(FSettingsFile).parent_path().string();
  for (const std::string& folder : {StrategyFolder(), settingsFolder}) {
    if (folder.empty()) continue;
    for (const std::string& file : RemoveStaleTemporaryFiles(folder))
      LogMsg(kDataLoader, "Удалён временный файл прерванной записи \"" + file + "\"");
  }
}

// The card opens with a damaged portfolio left empty; the trader must know before he
// takes the empty grid for the strategy's positions.
void TStrategyItem::ReportDamagedPortfels() {
  std::string names;
  for (const auto& trader : StrategyManager->GetTraders())
    if (trader->FPortfelDamaged)
      names += "\n" + StrategyManager->PortfelFileName(trader->FTraderName);
  if (names.empty()) return;
  GetPrompt().ShowMessage(
      "Повреждены файлы портфелей (стратегии открыты пустыми, не редактируются и не "
      "сохраняются, файлы оставлены как есть):" +
      names);
}

void TStrategyItem::SetInitialState() {
  const DateTime now = GetClock().Now();
  FDtCandlesDde = FDtOptDescDde = FDtPositionDde = MakeDateTime(DateOf(now), 0, 1);
  FCurrentDate = now;
  FActiveOptDescFile = kLiveBoardFile;
  FApplicationLoaded = FRefreshProcedurePerformed = FInitFlag = false;
  FChartsLoading = IsPortfelPacking = FPortfelListLoaded = FBoardFileDamaged = false;
  FPositionFileDamaged = false;
  SimulationUpdatePeriod = SimulationUpdatePeriodCharts = 0;
  FView.MainPage = FView.PortfelPage = FView.OptionDescPage = 0;
}

void TStrategyItem::TakeSettings() {
  const TStrategySettingValues& v = StrategySetting->Values();
  FChartStep = v.ChartStep;
  FRate = v.Rate;
  FBaName = v.OptPrefix;
  FCardState.RubKoef = GetPriceStep(*this, FBaName).ToDouble();
  FPriceDigits = GetPriceDigits(FBaName);
}

void TStrategyItem::FillStrikeList() {
  const TStrategySettingValues& v = StrategySetting->Values();
  try {
    FView.Strikes = FillStrikes(v.FirstStrike, v.StrikeStep, v.LastStrike);
  } catch (const std::invalid_argument& e) {
    FView.Strikes.clear();
    LogMsg(kSettingsSource, e.what());
  }
}

// A damaged board or position file is logged and left on disk: the card opens without it,
// and Close does not write over it. One read with loss is kept aside before Close could.
void TStrategyItem::LoadCardFiles() {
  const std::string board = StrategyFolder() + kLiveBoardFile;
  if (Exists(board)) {
    FBoardFileDamaged = !LoadCardFile(FGridOptionDesk, board);
    if (!FBoardFileDamaged) FActiveOptDescFile = kLiveBoardFile;
  }
  const std::string positions = StrategyFolder() + kPositionFile;
  if (!Exists(positions)) return;
  FPositionFileDamaged = !LoadCardFile(FGridStatusTable, positions);
  if (FPositionFileDamaged || FGridStatusTable.ColCount() != 14) return;
  FGridStatusTable.SetColCount(15);
  FGridStatusTable.SetColWidth(14, 30);
  FGridStatusTable.SetCell(14, 0, "Кол-во факт.");
}

// False when the file must be kept as it is: damaged, or read with loss and not kept aside.
bool TStrategyItem::LoadCardFile(StringGrid& grid, const std::string& file) {
  try {
    const std::size_t lost = LoadStringGrid(grid, file);
    if (lost > 0)
      LogMsg(kDataLoader, DamagedCopyText(file, lost, KeepDamagedCopy(file, GetClock().Now())));
    return true;
  } catch (const std::exception& e) {
    LogMsg(kDataLoader, std::string(e.what()) + "; файл не будет перезаписан");
    return false;
  }
}

std::string TStrategyItem::StrategyFolder() const {
  return StrategyManager ? StrategyManager->GetSettingsPath() : std::string();
}

void TStrategyItem::Activate() {
  FUnitActivated = true;
  UpdateStatusBar("", 1);
  UpdateStatusBar("", 2);
  if (FView.MainPage == kClientPositionPage) UpdatePostionTable();
  UpdateStatusLine();
  owner_.SetSelectedStrategyId(FActiveTrader);
}

void TStrategyItem::Deactivate() {
  FUnitActivated = false;
}

void TStrategyItem::UpdateStatusBar(const std::string& Msg, int Index) {
  if (FUnitActivated) owner_.SetStatusPanel(Index, Msg);
}

void TStrategyItem::Close() {
  SetSimulationClock(nullptr);
  FMainTimer.Stop();
  FStatusTimer.Stop();
  if (FInitFlag) SaveOnClose();
  StopDde();
  // The read-outs, the margin line and the feed times all described this card.
  for (int panel = 1; panel <= 3; ++panel) owner_.SetStatusPanel(panel, "");
  // Rows still queued go with it: a closed card sends nothing.
  TransanctionManager.reset();
  StrategyManager.reset();
  StrategySetting.reset();
  FMarketManager.reset();
  FInitFlag = FApplicationLoaded = false;
}

void TStrategyItem::SaveOnClose() {
  const std::string folder = StrategyFolder();
  SaveGridsColWidth();
  if (StrategySetting->Values().SaveToFile && !SimulationMode()) SavePortfels();
  if (FGridOptionDesk.ColCount() > 1 && FGridOptionDesk.RowCount() > 2 && !SimulationMode() &&
      FActiveOptDescFile == kLiveBoardFile && !FBoardFileDamaged)
    TrySave(kLiveBoardFile, [&] { SaveStringGrid(FGridOptionDesk, folder + kLiveBoardFile); });
  if (FGridStatusTable.ColCount() > 1 && FGridStatusTable.RowCount() > 1 && !FPositionFileDamaged)
    TrySave(kPositionFile, [&] { SaveStringGrid(FGridStatusTable, folder + kPositionFile); });
  TrySave("PortfelList.txt", [&] { StrategyManager->SavePortfelList(); });
  for (const std::string& problem : StrategySetting->SaveSettings())
    LogMsg(kSettingsSource, problem);
}

// Only strategies that already have a file get one, and only when that file was loaded: a
// strategy never saved stays so, a portfolio never loaded (loading off, a damaged file)
// never empties its file.
void TStrategyItem::SavePortfels() {
  TTrader* active = GetActiveTrader();
  if (active) CopyGrid(FGridPortfel, active->GridPortfel);
  for (const auto& trader : StrategyManager->GetTraders()) {
    const std::string file = StrategyManager->PortfelFileName(trader->FTraderName);
    if (trader->FPortfelLoaded && !trader->FPortfelDamaged && Exists(file))
      TrySave(file, [&] { SaveStringGrid(trader->GridPortfel, file); });
  }
}

// One file that cannot be written must not keep the others from being saved.
void TStrategyItem::TrySave(const std::string& what, const std::function<void()>& save) {
  try {
    save();
  } catch (const std::exception& e) {
    LogMsg(kDataLoader, "Ошибка при сохранении \"" + what + "\": " + e.what());
  }
}

}  // namespace varnelle
