#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "OrderJournal.h"
#include "OrderSink.h"
#include "RiskGate.h"
#include "StringGrid.h"
#include "TransanctionHost.h"
#include "TransanctionRecords.h"
#include "TransanctionTexts.h"
#include "XlTable.h"

namespace varnelle {

enum class TTransanctionManagerMode { pQuikApi = 0, pTextFile = 1 };

struct TransanctionManagerParams {
  TTransanctionManagerMode Mode = TTransanctionManagerMode::pQuikApi;
  std::string TerminalPath;
  // Setting "Разрешить торговлю": transactions are queued only when set.
  bool AllowTrade = false;
  // The send timer starts with Init (the box "отправка в терминал").
  bool AllowTransanction = false;
  std::string AccountMicex;
  std::string AccountForts;
  std::string Prefix;  // the card's base code
  std::string TraderId;
};

// A line of the order grid the trader picked for "Снять заявку", as the grid shows it.
struct SelectedOrderRow {
  std::string SecCode;
  std::string Status;
  std::string OrderNumber;
  std::string Comment;
};

// A card's transaction manager: turns buy, sell and removal requests into terminal
// transactions, queues them in its command log and sends one per 200 ms tick through the
// gateway or the terminal's transaction file; keeps the terminal's order and trade tables
// (or, in a replay, those of its virtual exchange) as the record of what became of them.
class TTransanctionManager : public OrderSink {
 public:
  static constexpr const char* kLogSource = "Менеджер транзанкций";
  static constexpr const char* kStateActive = "Active";
  static constexpr const char* kStatePassed = "Passed";
  // Refused by the library at every attempt, or dropped when its channel failed.
  static constexpr const char* kStateFailed = "Failed";
  // Attempts the library gets at one row that it refuses while linked to the exchange.
  static constexpr int kSendAttempts = 5;
  static constexpr std::chrono::milliseconds kSendInterval{200};

  explicit TTransanctionManager(TransanctionHost& host,
                                TransIdCounter& counter = ProcessTransIdCounter());
  ~TTransanctionManager() override;
  TTransanctionManager(const TTransanctionManager&) = delete;
  TTransanctionManager& operator=(const TTransanctionManager&) = delete;

  // Stores the settings and checks the channel. Fails with nothing queued or sent after
  // it; rows still waiting from before are marked failed.
  bool Init(const TransanctionManagerParams& params);
  bool InitStatus() const { return initStatus_; }
  bool IsQuikConnected();

  int BuyMarket(int StrategyId, const TContractInfo& ContractInfo, int Qtty, double LastPrice,
                double Slippage) override;
  int SellMarket(int StrategyId, const TContractInfo& ContractInfo, int Qtty, double LastPrice,
                 double Slippage) override;
  int RemoveOrder(int StrategyId, const TContractInfo& ContractInfo,
                  std::int64_t OrderNumber) override;
  std::optional<std::string> LastRiskRefusal() const override { return lastRiskRefusal_; }
  // "Снять заявку" on a row of the order grid; the removal's number or -1.
  int RemoveSelectedOrder(const SelectedOrderRow& row);
  // ... on the row selected on the page "Заявки".
  int RemoveSelectedOrder();

  // A line of the card's own into the order journal ("Стоп всё" says what it did there).
  void Journal(const std::string& text);

  std::string GetAccount() const { return params_.AccountForts; }
  std::string TransanctionFile() const { return transanctionFile_; }

  // The box "отправка в терминал": the send timer runs while set and Init succeeded.
  bool SendingEnabled() const { return sendEnabled_; }
  void SetSendingEnabled(bool enabled);

  void SetSimulationMode(bool value);
  bool SimulationMode() const { return simulationMode_; }
  void SetSimulationDateTime(DateTime moment) { simulationCurTime_ = moment; }
  // The virtual exchange's draws; the simulator seeds them at the start of a replay.
  void SetVirtualRandom(VirtualExchangeRandom& random) { random_ = &random; }

  // The command log: "Команда транзанкции", "Файл транзанкций", "Статус".
  const StringGrid& GridTransanctionLog() const { return log_; }
  StringGrid& GridTransanctionLog() { return log_; }
  void ClearTransanctionLog();
  // Truncates "trans.tri", "trans.trr" and "trans.tro"; transaction numbers go on.
  void ClearTransanctionFiles();

  // The terminal's tables.
  void OnOrderListUpdate(const std::string& Topic, const TVariantTable& NewCells,
                         const TRect& NewAddr);
  void OnTransanctionListUpdate(const std::string& Topic, const TVariantTable& NewCells,
                                const TRect& NewAddr);
  const std::vector<TOrderListDdeItem>& GetOrderList() const { return orders_; }
  const std::vector<TTransanctionListDdeItem>& GetTransanctionList() const { return trades_; }
  std::string GetOrderStatus(std::int64_t OrderNumber) const override;
  double GetOrderExecutionPrice(std::int64_t OrderNumber) const override;
  bool IsOrderListUpdating() const override { return orderListUpdating_; }
  // The terminal has sent its order table since the card started: until then the robots do
  // not know what of theirs is still working and send nothing.
  bool OrderTableArrived() const { return orderTableArrived_; }
  std::optional<TOrderState> GetOrderByTransId(int TransId) const override;
  std::vector<TOrderState> GetEarlierOrders(int StrategyId) const override;
  void ClearOrderListDdeBuffer() {
    ordersDropped_ += static_cast<std::int64_t>(orders_.size());
    orders_.clear();
    RefreshOrderListTable();
  }
  void ClearTransanctionListDdeBuffer() {
    trades_.clear();
    RefreshTransanctionListTable();
  }

  // One fill pass of the virtual exchange at the replay clock.
  void ProcessVirtualOrderList();

  // The pages "Заявки" and "Сделки": the card's instrument only, newest first. Redrawn
  // after every change while the window is shown, and when it is shown.
  const StringGrid& GridOrderList() const { return orderGrid_; }
  const StringGrid& GridTransanctionList() const { return tradeGrid_; }
  // For the window's views, which watch the grids and keep the chosen order row.
  StringGrid& GridOrderList() { return orderGrid_; }
  StringGrid& GridTransanctionList() { return tradeGrid_; }
  void SetInterfaceVisible(bool visible);
  bool InterfaceVisible() const { return interfaceVisible_; }
  void SelectOrderRow(int row) { orderGrid_.SetRow(row); }
  void RefreshOrderListTable();
  void RefreshTransanctionListTable();

 private:
  struct OrderRequest {
    int StrategyId = 0;
    const TContractInfo* Contract = nullptr;
    int Qtty = 0;
    double Price = 0;
    bool Buy = true;
  };
  int PlaceOrder(const OrderRequest& request);
  // The risk gate (TransanctionManagerRisk.cpp): false, with the refusal logged and kept,
  // when a limit stops the order or removal.
  bool RiskAllows(const OrderRequest& request);
  bool RiskAllowsRemoval(int StrategyId, const std::string& SecCode);
  void Counted(std::vector<DateTime>& times);
  bool CanBuild() const;
  void Dispatch(const std::string& text);
  void Log(const std::string& text);
  bool HeldByHalt(int row);
  void FailWaitingRows(const std::string& why);
  void RestartTimer();

  bool InitTextFile();
  bool InitQuikApi();

  void OnSendTimer();
  void SendRow(int row);
  enum class SendResult { Sent, Wait, Refused };
  SendResult SendThroughGateway(const std::string& text);
  SendResult AppendToFile(const std::string& file, const std::string& text);

  void ApplyOrderRow(const TVariantTable& cells, int row, int firstCol);
  void ApplyTradeRow(const TVariantTable& cells, int row, int firstCol);
  void AddOrder(TOrderListDdeItem order);
  void UpdateOrder(TOrderListDdeItem& stored, const TOrderListDdeItem& incoming);
  void AddTrade(TTransanctionListDdeItem trade);
  void JournalOrder(const TOrderListDdeItem& order);
  bool PlacedInThisRun(std::size_t index) const;
  TOrderState OrderState(const TOrderListDdeItem& order) const;

  bool VirtualTransanction(const std::string& text);
  bool VirtualFill(TOrderListDdeItem& order);
  DateTime VirtualNow() const;

  TransanctionHost& host_;
  TransIdCounter& counter_;
  TransanctionManagerParams params_;
  bool initCalled_ = false;
  bool initStatus_ = false;
  bool sendEnabled_ = false;
  bool processing_ = false;
  bool simulationMode_ = false;
  bool orderListUpdating_ = false;
  bool orderTableArrived_ = false;
  std::string market_;
  std::string transanctionFile_;
  std::string lastMessage_;
  DateTime simulationCurTime_{kZeroDate};
  int virtualTransId_ = 0;
  StringGrid log_;
  StringGrid orderGrid_;
  StringGrid tradeGrid_;
  bool interfaceVisible_ = false;
  std::map<int, int> refusals_;  // command-log row -> attempts refused
  ClockTimer sendTimer_;
  std::vector<TOrderListDdeItem> orders_;
  // Orders ever dropped from the front of orders_ by a clear: orders_[i] is the order
  // ordersDropped_ + i of the run.
  std::int64_t ordersDropped_ = 0;
  // TRANS_ID of every new order queued in this run -> how many orders the run had seen
  // then: its row can only be one that came after.
  std::map<int, std::int64_t> placedInRun_;
  std::vector<TTransanctionListDdeItem> trades_;
  SeededExchangeRandom ownRandom_;
  VirtualExchangeRandom* random_ = &ownRandom_;
  std::unique_ptr<OrderJournal> journal_;
  // When the orders and removals of the last minute were queued, on the replay's clock in a
  // replay: the gate's rate limits.
  std::vector<DateTime> orderTimes_;
  std::vector<DateTime> cancelTimes_;
  std::optional<std::string> lastRiskRefusal_;
};

}  // namespace varnelle
