#include <cmath>

#include "Errors.h"
#include "StrategyItem.h"
#include "StringUtils.h"
#include "TableManager.h"

namespace varnelle {

namespace {

// Topics of the terminal's tables within the card's workbook.
constexpr const char* kBoardTopic = "Desc_1";
constexpr const char* kCandleTopic = "CandleSeries";
constexpr auto kSyncAge = std::chrono::seconds(60);

std::int64_t DayNumber(DateTime moment) {
  const auto ymd = YearMonthDay(DateOf(moment));
  return static_cast<int>(ymd.year()) * 10000LL + static_cast<unsigned>(ymd.month()) * 100LL +
         static_cast<unsigned>(ymd.day());
}

}  // namespace

void TStrategyItem::StartDde() {
  const std::string workBook = StrategySetting ? StrategySetting->Values().WorkBook : "";
  if (workBook.empty()) {
    LogMsg(kDataLoader, "Прием данных от терминала не запущен: не задана рабочая книга");
    return;
  }
  const bool starting = !FDdeStarted;
  if (starting) {
    LogMsg(kDataLoader, "Прием данных от терминала запущен: книга " + workBook);
    FDdeStartedAt = GetClock().Now();
    // The terminal's lines replace the board: an archived one must not mix with them, nor
    // keep the card at its day while they come.
    if (ArchivedBoardShown()) ClearOptionDesc();
  }
  FDdeStarted = true;
  const std::string prefix = "[" + workBook + "]";
  if (starting) SubscribeTransanctionTables(prefix);
  if (!OptionDescDdeFeed) {
    OptionDescDdeFeed = std::make_unique<TOptionDescDdeFeed>(FGridOptionDesk, prefix + kBoardTopic);
    OptionDescDdeFeed->Init(this, StrategySetting->Values().CalculateIVolaty);
    TOptionDescDdeFeed* feed = OptionDescDdeFeed.get();
    Subscribe(feed->GetTableName(),
              [feed](const std::string& topic, const TVariantTable& cells, const TRect& addr) {
                feed->OnUpdate(topic, cells, addr);
              });
  }
  if (!CandleDdeFeed) {
    CandleDdeFeed = std::make_unique<TCandleDdeFeed>(FGridCandleSeries, prefix + kCandleTopic);
    CandleDdeFeed->Init(this);
    TCandleDdeFeed* feed = CandleDdeFeed.get();
    Subscribe(feed->GetTableName(),
              [feed](const std::string& topic, const TVariantTable& cells, const TRect& addr) {
                feed->OnUpdate(topic, cells, addr);
              });
  }
  StartPositionTable(prefix);
}

// Another card of the same workbook keeps the topic; this card then gets no blocks of it,
// and never removes it: only the tables it holds are its own to give back.
void TStrategyItem::Subscribe(const std::string& topic, TTableChangeEvent handler) {
  if (owner_.GetTableManager().AddTable(topic, std::move(handler)) < 0) {
    LogMsg(kDataLoader, "Таблица \"" + topic + "\" уже подписана другой карточкой");
    return;
  }
  FDdeTables.push_back(topic);
}

void TStrategyItem::StopDde() {
  if (!FDdeStarted) return;
  FDdeStarted = false;
  for (const std::string& topic : FDdeTables) owner_.GetTableManager().DelTable(topic);
  FDdeTables.clear();
  OptionDescDdeFeed.reset();
  CandleDdeFeed.reset();
  FPositionBalance.reset();
  // Without intake no data is awaited, so none is missing.
  FView.DataStreamLost = false;
  LogMsg(kDataLoader, "Прием данных от терминала остановлен");
  NotifyView();
}

// Refreshes only when the newest candle belongs to the current minute, so a stalled
// terminal does not keep repricing on old data.
void TStrategyItem::TimerMainTimer() {
  GetDataStreamSyncStatus();  // stale data never reaches the refresh below, so it is told here
  if (SimulationMode() || FGridCandleSeries.RowCount() == 2 || FGridOptionDesk.RowCount() == 2)
    return;
  const DateTime now = GetClock().Now();
  const TimeOfDay time = TimeOf(now);
  const std::int64_t minute = time.hour * 10000LL + time.minute * 100LL;
  try {
    const std::int64_t day = StringToInt64(FGridCandleSeries.Cell(kCandleDateCol, 1));
    const std::int64_t start = StringToInt64(FGridCandleSeries.Cell(kCandleTimeCol, 1));
    if (day != DayNumber(now) || start < minute) return;
    SetBaseActiveValue(StringToFloat(FGridCandleSeries.Cell(kCandleCloseCol, 1)));
  } catch (const ConvertError& e) {
    LogMsg(kDataLoader, std::string("Таблица свечей: ") + e.what());
    return;
  }
  RefreshAll(false);
}

// Only a live board moves the card's "now"; an archived one keeps its own moment.
void TStrategyItem::TimerStatusTimer() {
  if (!FUnitActivated || FActiveOptDescFile != kLiveBoardFile) return;
  FCurrentDate = GetClock().Now();
  UpdateStatusLine();
}

void TStrategyItem::UpdateStatusLine() {
  if (!SimulationMode()) {
    UpdateStatusBar(" " + FormatDateTime(FCurrentDate), 0);
  } else if (SimulationCurrentTime() > DateTime{}) {
    UpdateStatusBar(" " + FormatDateTime(SimulationCurrentTime()), 0);
  }
  if (SimulationMode() || owner_.ActivePageName() != FCardName) return;
  UpdateStatusBar("Базовый актив: " + FormatDateTime(FDtCandlesDde) +
                      "   Доска опционов: " + FormatDateTime(FDtOptDescDde) +
                      "   Позиции: " + FormatDateTime(FDtPositionDde),
                  3);
}

// A loss is told once, when it begins, and its end once, when data flows again: the check
// runs every cycle, and a line per cycle would bury every other line of the log. The
// terminal is given a minute from the start of the intake before its silence counts.
bool TStrategyItem::GetDataStreamSyncStatus() {
  if (SimulationMode()) return true;
  const DateTime now = GetClock().Now();
  const bool fresh = now - FDtCandlesDde <= kSyncAge && now - FDtOptDescDde <= kSyncAge;
  if (fresh && FView.DataStreamLost) {
    FView.DataStreamLost = false;
    LogMsg(kDataLoader, kDataStreamBack);
    NotifyView();
  } else if (!fresh && !FView.DataStreamLost && FDdeStarted && now - FDdeStartedAt > kSyncAge &&
             Session().IsSessionTime(GetClock(), WorkingWeekend())) {
    FView.DataStreamLost = true;
    LogMsg(kDataLoader, kDataStreamLost);
    NotifyView();
  }
  return fresh;
}

void TStrategyItem::SetSimulationClock(const Clock* replay) {
  replay_ = replay;
  if (TransanctionManager) TransanctionManager->SetSimulationMode(replay != nullptr);
}

DateTime TStrategyItem::SimulationCurrentTime() const {
  return replay_ ? replay_->Now() : DateTime{};
}

DateTime TStrategyItem::GetCurrentTime() const {
  return SimulationMode() ? SimulationCurrentTime() : GetClock().Now();
}

void TStrategyItem::LogMsg(const std::string& AType, const std::string& AMessage) {
  const DateTime simulated = SimulationCurrentTime();
  const DateTime when = SimulationMode() && simulated > DateTime{} ? simulated : GetClock().Now();
  FEventLog.Add(when, AType, AMessage);
}

void TStrategyItem::SetBaseActiveValue(double value) {
  if (!(value > 0) || !std::isfinite(value)) return;
  FCardState.BaseValue = value;
  if (StrategySetting) StrategySetting->SetBaseValue(value);
}

double TStrategyItem::PriceStep() const {
  return StrategySetting ? StrategySetting->Values().PriceStep : 1;
}

bool TStrategyItem::SaveOptionBoardArchive() const {
  return StrategySetting && StrategySetting->Values().OptDescArchive;
}

std::string TStrategyItem::DirectoryArchive() const {
  return StrategySetting ? StrategySetting->Values().ArchiveDir : "";
}

std::string TStrategyItem::GetWorkingDirectory() const {
  return StrategySetting ? StrategySetting->GetWorkingDirectory() : "";
}

std::string TStrategyItem::GetDataFolder() const {
  return StrategySetting ? StrategySetting->Values().DataFolder : "";
}

bool TStrategyItem::GetLoadFromFile() const {
  return StrategySetting && StrategySetting->Values().LoadFromFile;
}

double TStrategyItem::GetWhatIfDay() const {
  return StrategySetting ? StrategySetting->Values().WhatIfDay : 0;
}

std::string TStrategyItem::GetBaseSecurity() const {
  return StrategySetting ? StrategySetting->GetBaseSecurity() : "";
}

}  // namespace varnelle
