#pragma once

#include <string>
#include <string_view>

#include "ContractCodes.h"
#include "DateTime.h"
#include "OrderSink.h"
#include "PortfolioHost.h"
#include "RobotParams.h"
#include "StringGrid.h"

namespace varnelle {

// What the card's robots read from and do to their card. The same robot code runs live and
// in a replay: the card answers with the wall clock and the terminal, or with the replay's
// clock and the virtual exchange, and the robots never ask which.
class RobotHost : public PortfolioHost {
 public:
  // The card's time: the replay's moment during a replay, else the clock's.
  virtual DateTime RobotTime() const = 0;
  // The contract's record with the board's quotes: tick, bid, ask, theoretical price.
  virtual TContractInfo RobotContract(std::string_view code) const = 0;
  // The market's price of the underlying (the newest candle close, the mini futures' with
  // `mini`), never the analytics' typed "Базовый актив".
  virtual double MarketBasePrice(bool mini) = 0;
  // Setting "Проскальзование": how far past the last price a market order goes, in the
  // futures' points; a hundredth of it for the mini futures, priced a hundredth as high.
  virtual double BaseActiveSlippage(bool mini) const = 0;
  // Setting "Смещение улыбки волатильности": points added to every board volatility when the
  // card values a portfolio (a strategy's zigzag volatility replaces it).
  virtual double HvVolatyOffset() const = 0;
  // Where orders go: the card's transaction manager. Whether it may send at all (connected
  // live, or a replay's virtual exchange).
  virtual OrderSink& Orders() = 0;
  virtual bool OrdersReady() const = 0;
  // The grid strategy `id`'s positions are in now (the shown portfolio for the shown
  // strategy, else its own); nullptr for an id the card does not have.
  virtual StringGrid* RobotPortfel(int id) = 0;
  // A robot changed strategy `id`'s positions: saved (never during a replay) and redrawn.
  virtual void RobotPortfelChanged(int id) = 0;
  // A compression rewrites the shown portfolio: robots leave every portfolio alone then.
  virtual bool PortfelPacking() const = 0;
  // Switches robot `kind` of strategy `id` off, says why in the card's log and leaves the
  // switch off until the trader turns it on again (a limit hit, "Стоп всё").
  virtual void StopRobot(int id, TRobotKind kind, const std::string& why) = 0;
  // The card's event log, source first ("Маркет мейкер", "Delta Hedger").
  virtual void RobotLog(const std::string& source, const std::string& text) = 0;
  // Mail to the trader (the messenger's queue); outside a replay only.
  virtual void RobotMail(const std::string& service, const std::string& text) = 0;
  // The card's hint (its workbook) that opens every mail.
  virtual std::string CardHint() const = 0;
};

}  // namespace varnelle
