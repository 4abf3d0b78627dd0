#include <filesystem>

#include "CommonLibUnt.h"
#include "PortfolioCells.h"
#include "PortfolioCompression.h"
#include "StrategyItem.h"
#include "TextFile.h"

namespace varnelle {

namespace {

constexpr const char* kPackQuestion = "Подтвердите выполнение операции - сжатие портфеля ?";
constexpr const char* kZeroQuestion = "Подтвердите выполнение операции - обнуление портфеля ?";
// The old portfolio file is kept beside it as "<file>.before-pack-yyyymmdd-hhmmss".
constexpr const char* kBackupTag = "before-pack";

std::string Operation(bool zero) {
  return zero ? "Обнуление" : "Сжатие";
}

// Zeroing says what it writes off before the trader agrees.
std::string PackQuestion(bool zero, double profit) {
  if (!zero) return kPackQuestion;
  return std::string(kZeroQuestion) + "\nБудет списан результат: " + CarriedProfitText(profit);
}

std::string PackLogLine(bool zero, double profit, const std::string& backup) {
  std::string line = zero ? "Портфель обнулен: списан результат " + CarriedProfitText(profit)
                          : "Портфель сжат: перенесен результат " + CarriedProfitText(profit);
  if (!backup.empty()) line += "; прежний файл сохранен как \"" + backup + "\"";
  return line;
}

// Set for the whole command, whichever way it ends: the refresh, the editors and the other
// portfolio commands leave the portfolio alone meanwhile.
class PackingFlag {
 public:
  explicit PackingFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~PackingFlag() { flag_ = false; }
  PackingFlag(const PackingFlag&) = delete;
  PackingFlag& operator=(const PackingFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace

std::string TStrategyItem::PackRefusal(bool zero) const {
  const std::string op = Operation(zero) + " портфеля";
  const TTrader* trader = GetActiveTrader();
  if (FActiveTrader <= 0 || !trader)
    return op + " выполняется только в стратегии, не в общем портфеле";
  if (IsPortfelPacking) return op + " нельзя выполнить: портфель уже сжимается";
  if (trader->FPortfelDamaged)
    return op + " нельзя выполнить: файл портфеля поврежден и ждет проверки";
  // A fill of a working order would land on a row that is no longer there.
  for (int row = 1; row < FGridPortfel.RowCount(); ++row) {
    const std::string& code = FGridPortfel.Cell(pcCode, row);
    if (!code.empty() && HasWorkingOrder(code))
      return op + " нельзя выполнить, т.к. по позиции " + code + " работает заявка";
  }
  return "";
}

bool TStrategyItem::PackPortfelCommand(bool zero) {
  if (const std::string refusal = PackRefusal(zero); !refusal.empty()) {
    GetPrompt().ShowMessage(refusal);
    return false;
  }
  bool packed = false;
  {
    const PackingFlag packing(IsPortfelPacking);
    packed = PackActivePortfel(zero, *GetActiveTrader());
  }
  if (packed) RefreshAll(true);
  return packed;
}

// Built aside, asked, the old file kept, the new one saved, and only then shown: a refusal,
// a "No" or a failed save leave the portfolio and its file as they were.
bool TStrategyItem::PackActivePortfel(bool zero, TTrader& trader) {
  const double hv = StrategySetting ? StrategySetting->Values().HvVolatyOffset : 0;
  const TPackResult packed = PackPortfel(*this, FGridPortfel,
                                         {.BasePrefix = FBaName,
                                          .HedgerExpDate = trader.DeltaHedgerParams.FExpDate,
                                          .HvVolatyOffset = hv,
                                          .Zero = zero});
  if (!packed.Portfel) {
    GetPrompt().ShowMessage(packed.Refusal);
    return false;
  }
  const std::string shown = GridFileText(FGridPortfel);
  if (!GetPrompt().AskYesNo(PackQuestion(zero, packed.CarriedProfit))) return false;
  if (GridFileText(FGridPortfel) != shown || GetActiveTrader() != &trader) {
    GetPrompt().ShowMessage(Operation(zero) +
                            " портфеля не выполнено: портфель изменился во время подтверждения");
    return false;
  }
  std::string backup;
  // A replay never writes over the live files.
  if (!SimulationMode()) {
    try {
      backup = SavePackedPortfel(*packed.Portfel, trader);
    } catch (const std::exception& e) {
      const std::string text = Operation(zero) + " портфеля не выполнено: " + e.what();
      LogMsg(kAnalysis, text);
      GetPrompt().ShowMessage(text);
      return false;
    }
  }
  CopyGrid(*packed.Portfel, FGridPortfel);
  CopyGrid(FGridPortfel, trader.GridPortfel);
  LogMsg(kAnalysis, PackLogLine(zero, packed.CarriedProfit, backup));
  return true;
}

// The old file first goes aside; returns the copy's path ("" when there was no file).
std::string TStrategyItem::SavePackedPortfel(const StringGrid& packed, const TTrader& trader) {
  const std::string file = StrategyManager->PortfelFileName(trader.FTraderName);
  std::error_code ignored;
  std::string backup;
  if (std::filesystem::is_regular_file(file, ignored))
    backup = KeepCopyAside(file, GetClock().Now(), kBackupTag);
  StrategyManager->SavePortfelToFile(packed, FActiveTrader);
  return backup;
}

}  // namespace varnelle
