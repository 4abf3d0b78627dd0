/*
 * Builds the card's terminal transactions and queues them in the command log. Init stores the
 * settings, checks either the transaction file or the gateway, and from that sets initStatus_,
 * market_ and sendEnabled_; RestartTimer then starts or stops the send timer. BuyMarket,
 * SellMarket and RemoveOrder pass through CanBuild, the desk halt and the risk gate before taking
 * a TRANS_ID from the shared counter. Dispatch writes the text as an Active row of log_, which the
 * timer later sends, but only when AllowTrade is set. Log drops a message equal to the one before
 * it, so repeated refusals appear once.
 */
#include "TransanctionManager.h"

#include <cmath>
#include <filesystem>

#include "DeskHalt.h"
#include "NumberFormat.h"
#include "TransanctionPages.h"

namespace varnelle {

namespace fs = std::filesystem;

namespace {
constexpr const char* kTransanctioFilesDir = "tr_files";
constexpr const char* kError = "ОШИБКА";

// The error_code overload keeps a missing or unreadable path from throwing; an empty path counts
// as no folder.
bool FolderExists(const std::string& path) {
  std::error_code ignored;
  return !path.empty() && fs::is_directory(path, ignored);
}
}  // namespace

TTransanctionManager::TTransanctionManager(TransanctionHost& host, TransIdCounter& counter)
    : host_(host),
      counter_(counter),
      log_(3, 2, 0, 1),
      orderGrid_(15, 2, 0, 1),
      tradeGrid_(12, 2, 0, 1) {
  log_.SetCell(0, 0, "Команда транзанкции");
  log_.SetCell(1, 0, "Файл транзанкций");
  log_.SetCell(2, 0, "Статус");
  RefreshOrderListTable();
  RefreshTransanctionListTable();
}

void TTransanctionManager::SetInterfaceVisible(bool visible) {
  interfaceVisible_ = visible;
  if (!visible) return;
  RefreshOrderListTable();
  RefreshTransanctionListTable();
}

void TTransanctionManager::RefreshOrderListTable() {
  FillOrderListGrid(orderGrid_, orders_, params_.Prefix);
}

void TTransanctionManager::RefreshTransanctionListTable() {
  FillTransanctionListGrid(tradeGrid_, trades_, params_.Prefix);
}

TTransanctionManager::~TTransanctionManager() = default;

// Only consecutive duplicates are dropped: after "A", "B", "A", all three are logged.
void TTransanctionManager::Log(const std::string& text) {
  if (text == lastMessage_) return;
  lastMessage_ = text;
  host_.LogMsg(kLogSource, text);
}

void TTransanctionManager::Journal(const std::string& text) {
  // A replay's orders never left the desk.
  if (simulationMode_) return;
  // The journal is created on its first line; its own failures come back through Log.
  if (!journal_)
    journal_ = std::make_unique<OrderJournal>(host_.JournalFolder(),
                                              [this](const std::string& line) { Log(line); });
  journal_->Write(host_.GetClock().Now(), text);
}

bool TTransanctionManager::Init(const TransanctionManagerParams& params) {
  params_ = params;
  initCalled_ = true;
  // Set in both modes: Dispatch puts this path in each row's file column.
  transanctionFile_ = (fs::path(params.TerminalPath) / kTransanctioFilesDir / "trans.tri").string();
  const bool ok =
      params.Mode == TTransanctionManagerMode::pTextFile ? InitTextFile() : InitQuikApi();
  initStatus_ = ok;
  if (ok) {
    // CanBuild requires this market, so a failed Init also stops new orders from being built.
    market_ = "FORTS";
    sendEnabled_ = params.AllowTransanction;
  } else {
    // Nothing queued before a failed Init may leave after a later one succeeds.
    market_.clear();
    sendEnabled_ = false;
    FailWaitingRows("соединение с терминалом не установлено");
  }
  RestartTimer();
  return ok;
}

// The folder and "trans.tri" in it must both exist; each failure sets the first status text to the
// error word and leaves the other two unchanged.
bool TTransanctionManager::InitTextFile() {
  const std::string folder = (fs::path(params_.TerminalPath) / kTransanctioFilesDir).string();
  if (!FolderExists(folder)) {
    host_.SetTerminalStatus({kError, std::nullopt, std::nullopt});
    Log("Неправильно указан путь к файлам транзанкций Quik! " + folder);
    return false;
  }
  std::error_code ignored;
  if (!fs::is_regular_file(transanctionFile_, ignored)) {
    host_.SetTerminalStatus({kError, std::nullopt, std::nullopt});
    Log("Файл транзанкций Quik: " + transanctionFile_ + " не найден!");
    return false;
  }
  Log("Соединение с терминалом QUIK установлено. Способ подключения - TEXTFILE");
  return true;
}

bool TTransanctionManager::InitQuikApi() {
  TerminalGateway* gateway = host_.CreateQuik();
  if (!FolderExists(host_.QuikPath())) {
    host_.SetTerminalStatus({kError, std::nullopt, std::nullopt});
    Log("Неправильно указан путь к терминалу Quik в настройках!");
    return false;
  }
  // Null means the library could not be loaded; a loaded library must also report its link to the
  // terminal.
  if (gateway == nullptr || !gateway->GetConnected()) {
    host_.SetTerminalStatus({kError, kError, "?????"});
    Log("Ошибка в программе. Соединение с QUIK не установлено. Необходимо проверить "
        "настройки в Quik");
    return false;
  }
  // Init succeeds with the library linked even if the terminal is not linked to the exchange; only
  // the third status text shows that.
  host_.SetTerminalStatus({"OK", "OK", gateway->GetQuikConnected() ? "OK" : kError});
  Log("Соединение с терминалом QUIK установлено. Способ подключения - TRANS2QUIK");
  return true;
}

// In a replay, Init having been called is enough; in file mode the result of Init stands; with the
// gateway the exchange link is queried on each call.
bool TTransanctionManager::IsQuikConnected() {
  if (simulationMode_) return initCalled_;
  if (params_.Mode == TTransanctionManagerMode::pTextFile) return initStatus_;
  if (!initStatus_) return false;
  TerminalGateway* gateway = host_.CreateQuik();
  return gateway != nullptr && gateway->GetQuikConnected();
}

void TTransanctionManager::SetSendingEnabled(bool enabled) {
  sendEnabled_ = enabled;
  RestartTimer();
}

void TTransanctionManager::SetSimulationMode(bool value) {
  simulationMode_ = value;
  RestartTimer();
}

// An active timer is not restarted, so repeated calls keep its period; any state that fails the
// test stops it.
void TTransanctionManager::RestartTimer() {
  // A replay is its own channel: it needs the settings of an Init, not a live terminal.
  const bool run = simulationMode_ ? initCalled_ : initStatus_ && sendEnabled_;
  if (!run) {
    sendTimer_.Stop();
  } else if (!sendTimer_.IsActive()) {
    sendTimer_.Start(host_.GetClock(), kSendInterval, [this] { OnSendTimer(); });
  }
}

bool TTransanctionManager::CanBuild() const {
  return simulationMode_ ? initCalled_ : initStatus_ && market_ == "FORTS";
}

int TTransanctionManager::BuyMarket(int StrategyId, const TContractInfo& ContractInfo, int Qtty,
                                    double LastPrice, double Slippage) {
  // Cleared first so a refusal left by an earlier call is not reported for this one.
  lastRiskRefusal_.reset();
  // A last price of 0 is unknown: nothing is built. The price is the last plus Slippage for a buy
  // (100 + 5 = 105) and minus it for a sell (95).
  if (LastPrice == 0) return -1;
  return PlaceOrder({StrategyId, &ContractInfo, Qtty, LastPrice + Slippage, true});
}

int TTransanctionManager::SellMarket(int StrategyId, const TContractInfo& ContractInfo, int Qtty,
                                     double LastPrice, double Slippage) {
  lastRiskRefusal_.reset();
  if (LastPrice == 0) return -1;
  return PlaceOrder({StrategyId, &ContractInfo, Qtty, LastPrice - Slippage, false});
}

int TTransanctionManager::PlaceOrder(const OrderRequest& request) {
  const std::string& code = request.Contract->SecurityCode;
  if (!CanBuild()) {
    Log("Заявка не принята: нет соединения с терминалом (" + code + ")");
    return -1;
  }
  if (ProcessDeskHalt().Halted()) {
    Log("Заявка не принята: торговля остановлена (" + ProcessDeskHalt().Reason() + "), " + code);
    return -1;
  }
  if (!RiskAllows(request)) return -1;
  // The price must still be positive once scaled to the contract's decimal places: 0.004 at 2
  // digits becomes 0.4, rounds to 0 and is refused.
  const int digits = GetPriceDigits(code);
  const double scaled = request.Price * std::pow(10.0, digits);
  if (!(std::isfinite(scaled) && std::llround(scaled) > 0) || request.Qtty < 0) {
    Log("Заявка отклонена: " + code + " цена " + FormatGeneral(request.Price) + ", количество " +
        std::to_string(request.Qtty));
    return -1;
  }
  const int transId = counter_.Next();
  if (request.Qtty == 0) return -1;
  Dispatch(
      MakeNewOrderText({.Account = params_.AccountForts,
                        .ClientCode = params_.TraderId + "_" + std::to_string(request.StrategyId),
                        .TransId = transId,
                        .SecCode = code,
                        .Buy = request.Buy,
                        .Price = request.Price,
                        .Digits = digits,
                        .Qtty = request.Qtty}));
  // With AllowTrade off the text is only logged, not queued, and the caller gets -1; the rate
  // window counts only queued orders.
  if (!params_.AllowTrade) return -1;
  Counted(orderTimes_);
  // The order's ordinal in the run: with 5 orders dropped and 3 held, it is 8, so its table row
  // can only be the ninth seen or later.
  placedInRun_[transId] = ordersDropped_ + static_cast<std::int64_t>(orders_.size());
  return transId;
}

int TTransanctionManager::RemoveOrder(int StrategyId, const TContractInfo& ContractInfo,
                                      std::int64_t OrderNumber) {
  lastRiskRefusal_.reset();
  if (!CanBuild()) {
    Log("Заявка не снята: нет соединения с терминалом (" + std::to_string(OrderNumber) + ")");
    return -1;
  }
  // Only an order the terminal's table shows as active, with a positive number, is removed.
  if (OrderNumber <= 0 || GetOrderStatus(OrderNumber) != kOrderActive) return -1;
  // A halted desk must be able to remove everything it has working, however many.
  if (!ProcessDeskHalt().Halted() && !RiskAllowsRemoval(StrategyId, ContractInfo.SecurityCode))
    return -1;
  const int transId = counter_.Next();
  Dispatch(MakeKillOrderText({.Account = params_.AccountForts,
                              .ClientCode = params_.TraderId + "_" + std::to_string(StrategyId),
                              .OrderKey = OrderNumber,
                              .TransId = transId,
                              .SecCode = ContractInfo.SecurityCode}));
  if (!params_.AllowTrade) return -1;
  Counted(cancelTimes_);
  return transId;
}

void TTransanctionManager::Dispatch(const std::string& text) {
  if (params_.AllowTrade) {
    int row = log_.RowCount();
    // After a clear the grid holds a header and one blank row; the first command fills that row
    // rather than adding one under it.
    if (row == 2 && log_.Cell(0, 1).empty()) {
      row = 1;
    } else {
      log_.SetRowCount(row + 1);
    }
    log_.SetRowCells(row, {text, transanctionFile_, kStateActive});
  }
  Log("Отправка заявки: " + text);
}

void TTransanctionManager::FailWaitingRows(const std::string& why) {
  for (int row = 1; row < log_.RowCount(); ++row) {
    // Skips finished rows and the blank row left by a clear.
    if (log_.Cell(2, row) != kStateActive || log_.Cell(0, row).empty()) continue;
    log_.SetCell(2, row, kStateFailed);
    Log("Транзанкция не отправлена (" + why + "): " + log_.Cell(0, row));
  }
}

void TTransanctionManager::ClearTransanctionLog() {
  log_.SetRowCount(2);
  log_.SetRowCells(1, {"", "", ""});
  // The refusal counts are keyed by row, so they go with the rows they count.
  refusals_.clear();
}

void TTransanctionManager::ClearTransanctionFiles() {
  if (params_.TerminalPath.empty()) return;
  // The files are cut to zero length, not removed; missing ones are skipped and errors ignored.
  for (const char* name : {"trans.tri", "trans.trr", "trans.tro"}) {
    const fs::path file = fs::path(params_.TerminalPath) / kTransanctioFilesDir / name;
    std::error_code ignored;
    if (fs::is_regular_file(file, ignored)) fs::resize_file(file, 0, ignored);
  }
}

}  // namespace varnelle
