#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "DateTime.h"

namespace varnelle {

// Board grid columns, the same as the terminal's table.
inline constexpr int kBoardColumns = 18;
inline constexpr int StrikeCol = 6;
inline constexpr int ExpCol = 13;
inline constexpr int VolCol = 14;
inline constexpr int ExpColDay = 15;

// Where one side of the board keeps its prices and its security code.
struct BoardSideColumns {
  int bid;
  int offer;
  int teor;  // theoretical price
  int last;  // last trade
  int openInt;
  int tradeToday;
  int code;
};
inline constexpr BoardSideColumns kCallColumns{0, 1, 2, 3, 4, 5, 16};
inline constexpr BoardSideColumns kPutColumns{7, 8, 9, 10, 11, 12, 17};

// One line of the terminal's option board: one strike of one expiration, the call and the
// put side by side.
struct TOptionDescItem {
  double call_bid = 0;
  double call_offer = 0;
  double call_teorprice = 0;
  double call_last = 0;
  int call_openint = 0;
  int call_tradetoday = 0;
  double Strike = 0;
  double put_bid = 0;
  double put_offer = 0;
  double put_teorprice = 0;
  double put_last = 0;
  int put_openint = 0;
  int put_tradetoday = 0;
  Date ExpDate = kZeroDate;
  std::string ExpDateStr;  // as the terminal sent it
  double Volatility = 0;   // percent
  int RestDays = 0;
  std::string CallCode;
  std::string PutCode;
  int row_index = -1;  // board grid row showing the line, -1 until placed
};

// Lines by key: strike x 1000, then the expiration's day and month (see OptionDescKey).
using TOptionBoard = std::map<std::int64_t, TOptionDescItem>;

}  // namespace varnelle
