/*
 * Runs one instrument's market. The futures price follows a geometric random walk, booked into
 * one-minute candles kept newest first. The option board's strikes and expirations are fixed at
 * Start, and its quotes are repriced from the current price on each Step. Start must run before
 * Step, since it sets the history limit, candles and board that Step updates. Every random draw
 * comes from one seeded generator: the walk, the open interest and the simulated trades.
 */
#include "MarketModel.h"

#include <algorithm>
#include <cmath>

#include "ContractCodes.h"
#include "Currency.h"
#include "NumberFormat.h"
#include "OptionPricing.h"

namespace varnelle::emulator {
namespace {

constexpr double kSecondsPerYear = 365.0 * 24 * 3600;

// Left-pads with zeros to width: Digits(7, 2) is "07", while a longer number is kept whole, so
// Digits(123, 2) is "123".
std::string Digits(int value, int width) {
  std::string text = std::to_string(value);
  return std::string(std::max(0, width - static_cast<int>(text.size())), '0') + text;
}

Candle OpenCandle(DateTime now, double price) {
  const auto ymd = YearMonthDay(DateOf(now));
  const TimeOfDay t = TimeOf(now);
  Candle candle;
  candle.date = Digits(static_cast<int>(ymd.year()), 4) +
                Digits(static_cast<int>(static_cast<unsigned>(ymd.month())), 2) +
                Digits(static_cast<int>(static_cast<unsigned>(ymd.day())), 2);
  // Seconds are always "00", so every stamp within a minute names the same candle, which is what
  // Book compares.
  candle.time = Digits(t.hour, 2) + Digits(t.minute, 2) + "00";
  candle.open = candle.high = candle.low = candle.close = price;
  return candle;
}

}  // namespace

std::vector<Date> NextExpirations(Date today, int count) {
  const auto ymd = YearMonthDay(today);
  std::chrono::year_month month = ymd.year() / ymd.month();
  // From the 15th on, this month's expiration counts as passed: on the 20th the first date is next
  // month's 15th, on the 14th it is this month's.
  if (ymd.day() >= std::chrono::day{15}) month += std::chrono::months{1};
  std::vector<Date> dates;
  for (int i = 0; i < count; ++i, month += std::chrono::months{1})
    dates.push_back(Date(month / 15));
  return dates;
}

std::string ExchangeOptionCode(const std::string& base, double strike, const std::string& exp,
                               bool call) {
  return base + FormatInt(std::llround(strike)) +
         MakeContractSuffix("Опцион", base, call ? "Call" : "Put", exp);
}

Date FuturesExpiry(Date today) {
  for (const Date exp : NextExpirations(today, 3))
    if (static_cast<unsigned>(YearMonthDay(exp).month()) % 3 == 0) return exp;
  return today;
}

std::string FuturesCode(const std::string& base, Date today) {
  return base + MakeContractSuffix("Фьючерс", base, "-", FormatDate(FuturesExpiry(today)));
}

double RoundToTick(double price, double tick) {
  // Nearest multiple of tick, halves away from zero: with tick 10, 100004 gives 100000 and 100005
  // gives 100010.
  return std::round(price / tick) * tick;
}

MarketModel::MarketModel(InstrumentConfig config, std::uint64_t seed, double speed)
    : config_(std::move(config)), random_(seed), speed_(speed), price_(config_.startPrice) {}

void MarketModel::Start(DateTime now, int historyMinutes) {
  price_ = config_.startPrice;
  historyLimit_ = static_cast<std::size_t>(historyMinutes) + 1;
  candles_.clear();
  const DateTime minute = std::chrono::floor<std::chrono::minutes>(now);
  for (int back = historyMinutes; back >= 0; --back) {
    const DateTime stamp = minute - std::chrono::minutes(back);
    Book(stamp);
    if (back > 0)
      for (int i = 0; i < 4; ++i) {
        Walk(15);
        Book(stamp);
      }
  }
  expirations_ = NextExpirations(DateOf(now), config_.expirations);
  futures_ = FuturesCode(config_.baseCode, DateOf(now));
  futuresExpiry_ = FuturesExpiry(DateOf(now));
  board_.clear();
  // Strikes centre on the configured start price, not where the history walk ended: start 100000,
  // step 2500 and 8 each side give strikes 80000 to 120000, 17 lines per expiration.
  const double center = RoundToTick(config_.startPrice, config_.strikeStep);
  std::uniform_int_distribution<int> openInterest(50, 5000);
  for (const Date exp : expirations_)
    for (int k = -config_.strikesEachSide; k <= config_.strikesEachSide; ++k) {
      BoardLine line;
      line.strike = center + k * config_.strikeStep;
      line.expiry = exp;
      line.expDate = FormatDate(exp);
      const std::string& base = config_.baseCode;
      line.callCode = MakeBoardCode(ExchangeOptionCode(base, line.strike, line.expDate, true));
      line.putCode = MakeBoardCode(ExchangeOptionCode(base, line.strike, line.expDate, false));
      line.callOpenInt = openInterest(random_);
      line.putOpenInt = openInterest(random_);
      board_.push_back(line);
    }
  PriceBoard(DateOf(now));
}

bool MarketModel::Step(DateTime now, double seconds) {
  const std::size_t before = candles_.size();
  // When the history is full, a new candle pushes the oldest out and the size stays the same, so
  // only the front's stamp shows it.
  const std::string stamp = candles_.empty() ? "" : candles_.front().date + candles_.front().time;
  Walk(seconds);
  Book(now);
  PriceBoard(DateOf(now));
  return candles_.size() != before || candles_.front().date + candles_.front().time != stamp;
}

void MarketModel::Walk(double seconds) {
  const double years = std::max(0.0, seconds) * speed_ / kSecondsPerYear;
  const double sigma = config_.volatility / 100;
  std::normal_distribution<double> z;
  // The -sigma²t/2 term keeps the expected price unchanged; with volatility 30, 15 seconds at
  // speed 1 is about 4.8e-7 years, a move of about 21 points at 100000.
  price_ *= std::exp(sigma * std::sqrt(years) * z(random_) - sigma * sigma * years / 2);
}

void MarketModel::Book(DateTime now) {
  const double price = RoundToTick(price_, config_.tick);
  Candle fresh = OpenCandle(now, price);
  if (!candles_.empty() && candles_.front().date == fresh.date &&
      candles_.front().time == fresh.time) {
    Candle& c = candles_.front();
    c.high = std::max(c.high, price);
    c.low = std::min(c.low, price);
    c.close = price;
    return;
  }
  if (!candles_.empty()) fresh.open = candles_.front().close;
  fresh.high = std::max(fresh.open, price);
  fresh.low = std::min(fresh.open, price);
  candles_.insert(candles_.begin(), fresh);
  if (candles_.size() > historyLimit_) candles_.pop_back();
}

// Wider wings below the money, as index option smiles lean.
double MarketModel::Smile(double strike, int days) const {
  const double m = std::log(strike / price_) / std::sqrt(std::max(days, 1) / 365.0);
  // At the money this is the configured volatility; with price 100000, strike 90000 and 73 days, m
  // is about -0.236 and the result 30.49, so lower strikes get more.
  return std::round((config_.volatility * (1 + 0.08 * m * m) - 1.5 * m) * 100) / 100;
}

void MarketModel::PriceBoard(Date today) {
  const Currency futures = Currency::FromDouble(RoundToTick(price_, config_.tick));
  for (BoardLine& line : board_) {
    line.restDays = static_cast<int>((line.expiry - today).count());
    line.volatility = Smile(line.strike, line.restDays);
    // Half a day is added so an option on its expiration day still has time to price.
    const Currency days = Currency::FromDouble(std::max(line.restDays, 0) + 0.5);
    const Currency strike = Currency::FromDouble(line.strike);
    const Currency vol = Currency::FromDouble(line.volatility);
    const Currency rate = Currency::FromInt(0);
    Quote(line, OptionPrice(futures, strike, vol, days, rate, 365, pCallOption), true);
    Quote(line, OptionPrice(futures, strike, vol, days, rate, 365, pPutOption), false);
  }
}

void MarketModel::Quote(BoardLine& line, double theo, bool call) {
  const double tick = config_.tick;
  // Theory is rounded to the tick and kept at one tick at least, with 2% either side, also at
  // least a tick: theory 3456 with tick 10 gives 3460, half 70, bid 3390, ask 3530.
  const double rounded = std::max(tick, RoundToTick(theo, tick));
  const double half = std::max(tick, RoundToTick(rounded * 0.02, tick));
  std::bernoulli_distribution traded(0.05);
  std::uniform_int_distribution<int> slip(-2, 2);
  (call ? line.callTeor : line.putTeor) = rounded;
  (call ? line.callBid : line.putBid) = std::max(0.0, rounded - half);
  (call ? line.callAsk : line.putAsk) = rounded + half;
  double& last = call ? line.callLast : line.putLast;
  // A line's first pricing always sets a last price; afterwards each pricing trades with 5%
  // chance, up to two ticks from theory, adding one to trades and one to open interest.
  if (last == 0 || traded(random_)) {
    last = std::max(tick, rounded + slip(random_) * tick);
    ++(call ? line.callTrades : line.putTrades);
    ++(call ? line.callOpenInt : line.putOpenInt);
  }
}

}  // namespace varnelle::emulator
