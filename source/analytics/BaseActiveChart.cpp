#include "BaseActiveChart.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace varnelle {

namespace {

constexpr double kMinutesPerYear = 237000;

bool Digits(std::string_view text, std::size_t from, std::size_t count) {
  if (text.size() < from + count) return false;
  return std::all_of(text.begin() + from, text.begin() + from + count,
                     [](char c) { return c >= '0' && c <= '9'; });
}

int Number(std::string_view text, std::size_t from, std::size_t count) {
  int value = 0;
  for (std::size_t k = from; k < from + count; ++k) value = value * 10 + (text[k] - '0');
  return value;
}

// Opens the hour's bar of a series at the first value, widens it with the next ones.
void Touch(std::vector<TChartBar>& bars, double x, double value, const std::string& label) {
  if (!bars.empty() && bars.back().X == x) {
    TChartBar& bar = bars.back();
    bar.Close = value;
    bar.High = std::max(bar.High, value);
    bar.Low = std::min(bar.Low, value);
    return;
  }
  bars.push_back({x, value, value, value, value, label});
}

}  // namespace

std::string StripTrailingZeros(std::string_view text) {
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return std::string(text);
  std::size_t end = text.size();
  while (end > point + 1 && text[end - 1] == '0') --end;
  if (end == point + 1) end = point;
  return std::string(text.substr(0, end));
}

TBaseActiveChartController::TBaseActiveChartController(TMarketSession session, LogFn log)
    : FSession(session), FLog(std::move(log)) {}

void TBaseActiveChartController::ClearCharts() {
  FMinutePrices.clear();
  FLogReturns.clear();
  FPriceBars.clear();
  FHistoryVolatyBars.clear();
  FOptionVolatyBars.clear();
  FVolatySpreadBars.clear();
  for (TFilterLines& lines : FFilters) lines = {};
  FDstributionLogPrir = FLastPositivePrice = FLastHv = 0;
  FWindowSum = FWindowSquares = 0;
  FSlides = 0;
  FPreviousHour.clear();
  FBarX = 0;
  FBarsOpen = false;
}

void TBaseActiveChartController::AddPoint(double Price, double Volatility,
                                          const std::string& ALabel, bool AddBars) {
  const std::size_t space = ALabel.find(' ');
  if (space == std::string::npos || !Digits(ALabel, space + 1, 4)) {
    if (FLog) FLog("Минута без времени пропущена: \"" + ALabel + "\"");
    return;
  }
  const int hour = Number(ALabel, space + 1, 2);
  const int minute = Number(ALabel, space + 3, 2);
  // The same hour of two days is two bars: the date belongs to the hour.
  const std::string hourKey = ALabel.substr(0, space + 3);
  if (hourKey != FPreviousHour) {
    FPreviousHour = hourKey;
    FBarsOpen = AddBars;
    FBarX = static_cast<double>(FPriceBars.size());
  }
  FMinutePrices.push_back(Price);
  // A minute without a price (an empty field) gives no return: ln(0) would poison HV.
  const bool priced = Price > 0 && std::isfinite(Price);
  const double hv = priced ? NextHistoryVolaty(MinuteReturn(Price, hour, minute)) : FLastHv;
  FLastHv = hv;
  if (!FBarsOpen) return;
  const std::string label = ALabel.substr(0, space + 3) + ":" + ALabel.substr(space + 3, 2);
  if (priced) Touch(FPriceBars, FBarX, Price, label);
  if (hv > 0) Touch(FHistoryVolatyBars, FBarX, hv, label);
  // No implied volatility bars before HV exists: the spread needs both.
  if (hv > 0 && Volatility > 0) {
    Touch(FOptionVolatyBars, FBarX, Volatility, label);
    Touch(FVolatySpreadBars, FBarX, (Volatility - hv) * 100 / hv, label);
  }
}

// The minute's log return with the session-opening jump spread over the opening hour.
double TBaseActiveChartController::MinuteReturn(double price, int hour, int minute) {
  double l = FLastPositivePrice > 0 ? std::log(price / FLastPositivePrice) : 0;
  FLastPositivePrice = price;
  double& s = FDstributionLogPrir;
  if (hour == FSession.StartSessionHour && minute == FSession.StartSessionMin) {
    s = l / 60;
    l = s;
  }
  if (hour > FSession.StartSessionHour) s = 0;
  // The evening opening is also taken at minute 10, as the terminal's evening starts late.
  if (hour == FSession.StartEveningSessionHour &&
      (minute == FSession.StartEveningSessionMin || minute == 10)) {
    s = l / 60;
    l = s;
  }
  if (hour > FSession.StartEveningSessionHour) s = 0;
  if (l == 0) return s;
  return l > 0 ? l + std::abs(s) : l - std::abs(s);
}

// Appends the return; the annualised sample deviation of the last window of returns once
// more than a window preceded it, else 0.
double TBaseActiveChartController::NextHistoryVolaty(double logReturn) {
  const bool ready = FLogReturns.size() > kHvWindow;
  FLogReturns.push_back(logReturn);
  FWindowSum += logReturn;
  FWindowSquares += logReturn * logReturn;
  const std::size_t n = FLogReturns.size();
  if (n > kHvWindow) {
    const double gone = FLogReturns[n - 1 - kHvWindow];
    FWindowSum -= gone;
    FWindowSquares -= gone * gone;
    // Sums kept by adding and taking away drift: they are summed afresh once a window.
    if (++FSlides % kHvWindow == 0) {
      FWindowSum = FWindowSquares = 0;
      for (std::size_t k = n - kHvWindow; k < n; ++k) {
        FWindowSum += FLogReturns[k];
        FWindowSquares += FLogReturns[k] * FLogReturns[k];
      }
    }
  }
  if (!ready) return 0;
  const double w = static_cast<double>(kHvWindow);
  const double variance = std::max(0.0, (FWindowSquares - FWindowSum * FWindowSum / w) / (w - 1));
  return std::sqrt(variance) * 100 * std::sqrt(kMinutesPerYear);
}

}  // namespace varnelle
