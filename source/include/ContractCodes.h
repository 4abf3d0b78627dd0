#pragma once

#include <string>
#include <string_view>

#include "ContractCatalogHost.h"
#include "Currency.h"

namespace varnelle {

// Exchange codes of FORTS contracts:
//   futures  base code + futures month letter + year digit          RIZ4
//   option   base code + strike + "B" + option month letter + year  RI120000BL4
// An option code may end in a series letter (RI120000BL4A). On the board the strike is
// left-padded with zeros (BR65BL4 stands there as BR00065BL4).

struct TContractInfo {
  std::string SecurityCode;
  std::string OptionBoardCode;
  std::string ClassCode;       // "SPBOPT", "SPBFUT", or empty when not resolved
  std::string ContractPrefix;  // base code
  std::string ContractSuffix;  // futures: last two chars; options: last three
  std::string ContractType;    // "Opt", "Fut" or empty
  std::string OptStrike;       // "-" for futures
  std::string OptType;         // "Call", "Put", "-" for futures
  bool OptionTypeWeek = false;
  std::string ExpDate;   // dd.mm.yyyy
  std::string ExpMonth;  // mm
  double Tick = 1;
  int PriceDigits = 0;
  double Bid = 0;
  double Ask = 0;
  double LastPrice = 0;
  double TeorPrice = 0;
  std::string TeorPriceString = "0";
  // Decoded from the code alone, not found on the board.
  bool IsVirtual = false;
};

struct TOptionDescPrice {
  double Bid = 0;
  double Ask = 0;
  double TeorPrice = 0;
  double LastPrice = 0;
  std::string TeorPriceString = "0";
};

// Fills Info from the card's board; a code the loaded board lacks leaves the record
// without class code and type. Without a loaded board, or for a code shorter than five
// characters, the code is decoded instead.
void GetContractInfo(TContractInfo& Info, const ContractCatalogHost& card,
                     std::string_view SecurityCode);
// Fills Info from the letters of the code alone; the prices of futures are set around
// the underlying price, those of options taken from the board by strike and month.
void DecodeContractCode(TContractInfo& Info, const ContractCatalogHost& card,
                        std::string_view SecurityCode);

// PositionType "Фьючерс" gives Z4, "Опцион" BL4, for ExpDate dd.mm.yyyy.
std::string MakeContractSuffix(std::string_view PositionType, std::string_view Prefix,
                               std::string_view OptType, std::string_view ExpDate);
// The exchange code of the board's call or put of that strike and expiration, or "".
std::string FindBoardOptionCode(const ContractCatalogHost& card, std::string_view Prefix,
                                std::string_view OptType, std::string_view Strike,
                                std::string_view ExpDate);
// The code as the board writes it, the strike padded with zeros.
std::string MakeBoardCode(std::string_view code);

double GetPriceTick(std::string_view code);
int GetPriceDigits(std::string_view code);
// Rubles per price point; the same for every code of the card.
Currency GetPriceStep(const ContractCatalogHost& card, std::string_view code);
Currency GetBasePrice(const ContractCatalogHost& card, std::string_view Prefix);

// Prices of the first board row of the contract's strike and expiration date...
TOptionDescPrice GetBoardPrice(const ContractCatalogHost& card, const TContractInfo& Info);
// ...or of its strike and expiration month.
TOptionDescPrice GetBoardPriceByMonth(const ContractCatalogHost& card, const TContractInfo& Info);

}  // namespace varnelle
