/*
 * Fills the card's base-asset chart from the archive and the candle feed, and keeps its filters,
 * volatility readouts and empty-chart notes in step. LoadChartData raises FChartsLoading, so any
 * AddChartPoint call made while it runs skips its own refresh; the filters are then refreshed once
 * at the end. The page and deviation setters refresh the filters and notify the view.
 * RefreshChartFilters also rebuilds the notes and readouts.
 */
#include "StrategyItem.h"

namespace varnelle {

namespace {

// Suffix for the chart notes: a reason when no archive folder is set, otherwise the folder in
// quotes.
std::string ArchivePlace(const std::string& folder) {
  if (folder.empty()) return ": не задана «Директория с архивами» в параметрах инструмента";
  return " в \"" + folder + "\"";
}

}  // namespace

void TBaseActiveChartSink::AddPoint(double Price, double Volatility, const std::string& ALabel,
                                    bool AddBars) {
  card_.AddChartPoint(Price, Volatility, ALabel, AddBars);
}

// The archive's days up to the most recent one before today, then today's candles of the
// candle grid: the hour bars continue where the archive ends.
void TStrategyItem::LoadChartData() {
  FChartsLoading = true;
  FBaseActiveChart.SetSession(owner_.GetMarketSession());
  // A zero date means no archive day is known, or there are no settings, so the chart is emptied
  // instead of loading history.
  const Date last = StrategySetting ? StrategySetting->GetBaseActiveCandlesDate() : kZeroDate;
  if (last == kZeroDate)
    FBaseActiveChart.ClearCharts();
  else
    FBaseActiveChart.LoadHistory(last, DirectoryArchive());
  // A feed failure is only logged, so the flag is still lowered and the filters are still
  // refreshed below.
  try {
    if (CandleDdeFeed) CandleDdeFeed->InitChart();
  } catch (const std::exception&) {
    LogMsg(kDataLoader, "Ошибка при получении и обработке данных");
  }
  FChartsLoading = false;
  RefreshChartFilters();
}

void TStrategyItem::ReloadChartData() {
  LoadChartData();
  NotifyView();
}

void TStrategyItem::AddChartPoint(double Price, double Volatility, const std::string& ALabel,
                                  bool AddBars) {
  FBaseActiveChart.AddPoint(Price, Volatility, ALabel, AddBars);
  // A load refreshes once at its end.
  if (!FChartsLoading) RefreshChartFilters();
}

void TStrategyItem::SetCandlesPage(int page) {
  FView.CandlesPage = page;
  RefreshChartFilters();
  NotifyView();
}

void TStrategyItem::SetChartDeviation(TChartPage page, double percent) {
  // page indexes a three-entry array, so its int value must be 0, 1 or 2.
  double* field[] = {&FCardState.BaseDeviation, &FCardState.HistoryVolDeviation,
                     &FCardState.OptionVolDeviation};
  *field[static_cast<int>(page)] = percent;
  RefreshChartFilters();
  NotifyView();
}

void TStrategyItem::RefreshChartFilters() {
  const int page = FView.CandlesPage;
  // Other page values get no filter pass but still get notes and readouts. For example, page 1
  // filters with HistoryVolDeviation.
  if (page >= 0 && page <= static_cast<int>(TChartPage::OptionVolaty)) {
    const double deviation[] = {FCardState.BaseDeviation, FCardState.HistoryVolDeviation,
                                FCardState.OptionVolDeviation};
    FBaseActiveChart.RefreshFilters({static_cast<TChartPage>(page), deviation[page]});
  }
  UpdateChartNotes();
  FView.Readouts = VolatilityReadouts(FBaseActiveChart, kDaysOfYearVolatility);
}

// An empty chart says why: no archive where the card looked, or too few minutes yet.
void TStrategyItem::UpdateChartNotes() {
  const TBaseActiveChartController& chart = FBaseActiveChart;
  const std::string place = ArchivePlace(DirectoryArchive());
  const std::string window = std::to_string(TBaseActiveChartController::kHvWindow);
  std::array<std::string, 4>& notes = FView.ChartNotes;
  // Only the first missing layer is reported, in the notes it blanks. With price bars but no
  // historical-volatility bars, notes 1 to 3 carry that message and note 0 stays empty.
  notes = {};
  if (chart.PriceBars().empty()) {
    notes.fill("нет данных за последние " +
               std::to_string(TBaseActiveChartController::kHistoryLength) + " дней архива" + place);
    return;
  }
  if (chart.HistoryVolatyBars().empty()) {
    notes[1] = notes[2] = notes[3] =
        "нет данных за " + window + " минут, нужных для исторической волатильности" + place;
    return;
  }
  if (chart.OptionVolatyBars().empty())
    notes[2] = notes[3] =
        "нет данных за дни графика о подразумеваемой волатильности (_iv.dat)" + place;
}

}  // namespace varnelle
