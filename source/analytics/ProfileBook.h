#pragma once

#include <vector>

#include "Currency.h"
#include "StrikeRows.h"

namespace varnelle {

// Sums of the strike table at one underlying price, as the profile reads the table.
struct ProfileSums {
  double pl = 0;
  double delta = 0;
  double gamma = 0;
  double theta = 0;
  double vega = 0;
};

// The strike table of one profile in numbers: the portfolio is read once, and at every
// price each distinct option (expiration, strike, volatility) is valued once, however many
// rows hold it. Each figure is rounded as its cell would show it, so the sums are those of
// the table's texts.
class ProfileBook {
 public:
  // atExpiration: the P/L of options is their payoff, not their model price.
  ProfileBook(const std::vector<AgrRow>& rows, bool atExpiration);

  ProfileSums Sum(Currency F, Currency rate, int daysPerYear);

 private:
  struct Option {
    Currency days, K, vol;
    bool callHeld = false, putHeld = false;
    TAgrSide call, put;  // at the latest price
  };
  struct Row {
    int option = -1;  // index into options_; -1: the row's own fixed values
    TAgrSide fixed;   // futures: the opening price and the delta on both sides
    double callPos = 0, callAve = 0, putPos = 0, putAve = 0;
    double strike = 0;
    bool optionPL = true;  // a strike other than "-" makes the P/L an option's
    bool mini = false;
  };

  void AddOptions(const std::vector<AgrRow>& rows);
  int FindOption(const AgrRow& r) const;  // r is among the options
  Row MakeRow(const AgrRow& r) const;
  void ValueOptions(Currency F, Currency rate, int daysPerYear);
  double RowPL(const Row& r, const TAgrSide& call, const TAgrSide& put, double x) const;

  std::vector<Option> options_;  // grouped by expiration, which shares its terms
  std::vector<Row> rows_;
  bool atExpiration_;
};

}  // namespace varnelle
