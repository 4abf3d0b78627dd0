/*
 * Builds the demo positions from a MarketModel and writes the files a card needs to open on the
 * emulator's instrument. DemoPortfolio picks two calls on the second expiration, a futures hedge
 * and a mini futures hedge, in that order. WriteDemoFolder writes the settings .ini, the strategy
 * list and a portfolio grid for each demo strategy, taking positions 0 and 1 for the spread and 2
 * and 3 for the hedge, so it relies on that order. Files that already exist are not overwritten.
 */
#include "DemoFiles.h"

#include <cmath>
#include <filesystem>

#include "CommonLibUnt.h"
#include "ContractCodes.h"
#include "NumberFormat.h"
#include "StrategyManager.h"
#include "TextFile.h"
#include "Trader.h"

namespace varnelle::emulator {
namespace {

namespace fs = std::filesystem;

// Exact comparison: a strike or expiry not on the board gives nullptr.
const BoardLine* FindLine(const MarketModel& model, double strike, Date expiry) {
  for (const BoardLine& line : model.Board())
    if (line.strike == strike && line.expiry == expiry) return &line;
  return nullptr;
}

// A call position: code, expiry, quantity, the board's theoretical call price (0 when the line is
// missing), not futures, a call, and the strike.
ClientPosition CallPosition(const MarketModel& model, double strike, Date expiry, int quantity) {
  const BoardLine* line = FindLine(model, strike, expiry);
  const std::string exp = FormatDate(expiry);
  return {ExchangeOptionCode(model.Config().baseCode, strike, exp, true),
          exp,
          quantity,
          line != nullptr ? line->callTeor : 0,
          false,
          true,
          strike};
}

void WritePortfel(const std::string& file, const std::vector<ClientPosition>& positions) {
  // One row more than the positions: row 0 holds the column titles and the positions fill rows 1
  // to n.
  StringGrid grid(kPortfelColumns, static_cast<int>(positions.size()) + 1, 0, 1);
  SetGridColTitles(grid);
  for (std::size_t r = 0; r < positions.size(); ++r)
    grid.SetRowCells(static_cast<int>(r) + 1, PortfelRow(positions[r]));
  SaveStringGrid(grid, file);
}

std::string ListLine(const std::string& name, bool combined, const std::string& whatIf,
                     const std::string& hedgeExpiry) {
  // One strategy-list line: the name, the combined flag, the what-if date and the hedge expiry
  // vary, the other fields are fixed, and the line ends in CRLF.
  return name + "|0,3|0,3|" + (combined ? "1" : "0") + "|" + whatIf + "|0|1|0|0|1|5|" +
         hedgeExpiry + "|1|0|\r\n";
}

std::string SettingsText(const std::string& folder, const MarketModel& model) {
  const InstrumentConfig& c = model.Config();
  const double step = c.strikeStep;
  // The start price is rounded to the nearest strike. For example, 100000 with step 2500 gives
  // strikes 90000 to 110000 (four steps each side), a chart step of 250 and, with tick 10, a
  // slippage of 100.
  const double center = std::round(c.startPrice / step) * step;
  return "[StrategySetting]\r\nWorkingDir=" + folder +
         "\r\nDataFolder=data\r\nWorkBook=" + c.workbook +
         "\r\nStartDde=TRUE\r\nOptPrefix=" + c.baseCode +
         "\r\nChartStep=" + FormatGeneral(step / 10) + "\r\nRate=0\r\nPriceStep=1\r\n" +
         "FirstStrike=" + FormatGeneral(center - 4 * step) +
         "\r\nLastStrike=" + FormatGeneral(center + 4 * step) +
         "\r\nStrikeStep=" + FormatGeneral(step) + "\r\nSaveToFile=TRUE\r\nLoadFromFile=TRUE\r\n" +
         "WhatIfDay=3\r\nHvVolatyOffset=0\r\nBaseValue=" + FormatGeneral(c.startPrice) +
         // Ten ticks past the close: the demo's market orders cross the spread and fill.
         "\r\nSlippage=" + FormatGeneral(10 * c.tick) + "\r\nArchiveDir=" + folder + "/archive\r\n";
}

void WriteIfMissing(const std::string& file, const std::string& text) {
  // A file that exists, perhaps edited by the trader, is kept as it is.
  if (!fs::exists(file)) WriteFileAtomically(file, text);
}

}  // namespace

std::vector<std::string> PortfelRow(const ClientPosition& p) {
  // Cells 8 to 15 stay empty.
  std::vector<std::string> cells(kPortfelColumns);
  const std::string quantity = std::to_string(p.quantity);
  cells[0] = "1";
  cells[1] = p.futures ? "Фьючерс" : "Опцион";
  cells[2] = p.futures ? "-" : (p.call ? "Call" : "Put");
  // Futures get "-" for the type and the strike.
  cells[3] = p.futures ? "-" : FormatGrouped(p.strike, 0);
  cells[4] = p.expDate;
  cells[5] = p.code;
  cells[6] = quantity;
  // The number of price digits is looked up from the first two characters of the contract code.
  cells[7] = FormatGrouped(p.price, GetPriceDigits(p.code.substr(0, 2)));
  cells[16] = quantity;  // executed as planned
  cells[17] = "0";
  cells[18] = "0";
  return cells;
}

std::vector<ClientPosition> DemoPortfolio(const MarketModel& model) {
  const InstrumentConfig& c = model.Config();
  const std::vector<Date>& exps = model.Expirations();
  // The second expiration if there is more than one, else the first; at(0) throws when the model
  // has none.
  const Date expiry = exps.size() > 1 ? exps[1] : exps.at(0);
  // From the configured start price, not the price now: the demo's strategy files are
  // written once from a model that has not moved yet, and the terminal's positions, made
  // after the model walked through its history, must hold the same contracts.
  const double atm = std::round(c.startPrice / c.strikeStep) * c.strikeStep;
  const std::string futuresExp = FormatDate(model.FuturesExpiration());
  // Unlike the calls, the hedge's price comes from the model's current price, rounded to the tick.
  const double futuresPrice = RoundToTick(model.Price(), c.tick);
  const ClientPosition hedge{model.Futures(), futuresExp, -2, futuresPrice, true, false, 0};
  const std::string mini = "RM";
  // A mini contract on "RM" for the same futures expiry, short 5, priced at the futures price over
  // 100 rounded to 0.5 (100000 gives 1000).
  const ClientPosition miniHedge{mini + MakeContractSuffix("Фьючерс", mini, "-", futuresExp),
                                 futuresExp,
                                 -5,
                                 RoundToTick(futuresPrice / 100, 0.5),
                                 true,
                                 false,
                                 0,
                                 0.01};
  // WriteDemoFolder takes the portfolios by position in this order.
  return {CallPosition(model, atm, expiry, 10),
          CallPosition(model, atm + 2 * c.strikeStep, expiry, -10), hedge, miniHedge};
}

std::vector<ClientPosition> DemoClientPositions(const MarketModel& model) {
  std::vector<ClientPosition> positions = DemoPortfolio(model);
  const std::string exp = FormatDate(model.FuturesExpiration());
  const std::string dollar = "Si";
  positions.push_back(
      {dollar + MakeContractSuffix("Фьючерс", dollar, "-", exp), exp, 4, 92000, true, false, 0, 0});
  return positions;
}

std::string WriteDemoFolder(const std::string& folder, const MarketModel& model) {
  const std::string data = folder + "/settings/data/";
  // Creates the folder itself along with settings/data.
  fs::create_directories(data);
  const std::string settings = folder + "/" + model.Config().baseCode + ".ini";
  WriteIfMissing(settings, SettingsText(folder, model));
  const std::vector<ClientPosition> positions = DemoPortfolio(model);
  // The what-if date is three days before the first expiration.
  const std::string whatIf = FormatDate(model.Expirations().at(0) - std::chrono::days(3));
  // positions[2] is the futures hedge, and its expiry becomes each strategy's hedge expiry.
  const std::string hedgeExpiry = positions[2].expDate;
  WriteIfMissing(data + "PortfelList.txt",
                 ListLine("Общий", false, whatIf, hedgeExpiry) +
                     ListLine(kDemoStrategies[0], true, whatIf, hedgeExpiry) +
                     ListLine(kDemoStrategies[1], true, whatIf, hedgeExpiry));
  const std::string spread = data + kDemoStrategies[0] + ".txt";
  const std::string hedge = data + kDemoStrategies[1] + ".txt";
  if (!fs::exists(spread)) WritePortfel(spread, {positions[0], positions[1]});
  if (!fs::exists(hedge)) WritePortfel(hedge, {positions[2], positions[3]});
  // The settings path is returned even when the file already existed.
  return settings;
}

}  // namespace varnelle::emulator
