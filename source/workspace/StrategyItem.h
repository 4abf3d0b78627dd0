#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BaseActiveChart.h"
#include "CandleDdeFeed.h"
#include "CandleFeedHost.h"
#include "CardOwner.h"
#include "CardState.h"
#include "DeltaHedger.h"
#include "EventLog.h"
#include "InstrumentSettings.h"
#include "ListenerRegistry.h"
#include "MarketMaker.h"
#include "OptChartParam.h"
#include "OptTable.h"
#include "OptionBoardHost.h"
#include "OptionDescDdeFeed.h"
#include "OrderEditorRules.h"
#include "PortfolioHost.h"
#include "PositionBalance.h"
#include "PositionBalanceTable.h"
#include "PositionEditorRules.h"
#include "PositionEntry.h"
#include "ProfileReadout.h"
#include "ProfitProfile.h"
#include "RiskBook.h"
#include "RobotHost.h"
#include "StrategyListHost.h"
#include "StrategyManager.h"
#include "TableManager.h"
#include "TransanctionHost.h"
#include "TransanctionManager.h"

namespace varnelle {

class TStrategyTreeController;

class TStrategyItem;

// The candle feed's minutes, handed to the card's chart controller.
class TBaseActiveChartSink : public CandleChartSink {
 public:
  explicit TBaseActiveChartSink(TStrategyItem& card) : card_(card) {}
  void AddPoint(double Price, double Volatility, const std::string& ALabel, bool AddBars) override;

 private:
  TStrategyItem& card_;
};

// A line of the option board as the trader chose it: its strike and expiration texts.
struct TBoardLineKey {
  std::string Strike;
  std::string Expiration;
};

// What the card's window shows and the trader sets there; the window binds to it.
struct TCardView {
  int MainPage = 0;        // pc: 0 analysis, 1 charts, 2 option board, 3 client positions
  int PortfelPage = 0;     // pc2: 0 portfolio, 1 balance, 2 orders, ...
  int OptionDescPage = 0;  // pcOptionDesc: 0 smile, 1 open interest, 2 board grid
  bool ShowRuble = false;  // chkShowRuble
  DateTime WhatIfDate{};   // the what-if date field
  double ZigZagVolaty = -3.0;
  double ZigZagTime = 0;
  DeltaHedgerControls DeltaHedger{false, 0, 0.1, 0, "", 1, 0, false};
  // The strategy's market maker and zigzag as their controls show them.
  TMarketMakerParams Maker{0, 3.0, 50.0, 7, 1, 0};  // active, deviation, limit, out, in, algo
  bool ZigZagActive = false;
  // The position entry panel and the expiration list it shares with the hedger's series.
  TPositionEntryValues Position;
  std::vector<std::string> ExpDates;
  bool PositionEditEnabled = false;   // add, edit and delete position buttons
  bool RobotSwitchesEnabled = false;  // delta hedger and market maker switches
  std::vector<std::string> Strikes;   // strike list of the position entry panel
  std::string Summary;                // lbSummary
  // The terminal's data stopped in session while the intake runs, and has not come back.
  bool DataStreamLost = false;
  std::string Caption;
  // Profiles: series 1 at expiration, 2 at the what-if date, 3 today.
  TProfileSeries ExpProfile;
  TProfileSeries WhatIfProfile;
  TProfileSeries TodayProfile;
  // pcCandles: 0 price, 1 HV, 2 IV, 3 spread; the filter follows the page shown.
  int CandlesPage = 0;
  // Why each chart of the page is empty (price, HV, IV, spread); empty when it has bars.
  std::array<std::string, 4> ChartNotes;
  // The underlying's last price, its HV and IV over a year, day, week, month and quarter.
  TVolatilityReadouts Readouts;
};

// Which commands of the portfolio menu may run on the selected row.
struct TPortfelMenuState {
  bool StrategyCommands = false;  // a strategy, not the combined portfolio, no compression
  bool Aggregated = false;        // "Включить в портфель" is ticked
  bool EditPosition = false;
  // "Запустить исполнение" and "Остановить исполнение": a position with a remainder on a
  // strategy whose orders can leave.
  bool Execution = false;
};

// What "Стоп всё" did on one card.
struct TCardStopReport {
  int Orders = 0;   // live orders whose removal went out (or waits for their number)
  int Robots = 0;   // market makers and delta hedgers switched off
  int Refused = 0;  // live orders the transaction manager would not remove (no connection)
};

// The strategy card of one underlying: its settings, strategy list, board and candle
// intake, the refresh cycle of the analytics and the files kept between runs. Its timers
// wait on the owner's clock from Init to Close and call the public handlers.
class TStrategyItem : public RobotHost,
                      public OptionBoardHost,
                      public CandleFeedHost,
                      public StrategyListHost,
                      public TransanctionHost,
                      public PositionBalanceHost {
 public:
  static constexpr const char* kDataLoader = "Загрузчик данных";
  static constexpr const char* kAnalysis = "Анализ позиций";
  static constexpr const char* kSettingsSource = "Параметры инструмента";
  static constexpr const char* kDataStreamLost =
      "Ошибка в синхронизации получаемых данных от терминала";
  static constexpr const char* kDataStreamBack =
      "Синхронизация получаемых данных от терминала восстановлена";
  static constexpr const char* kLiveBoardFile = "DescArray_1.txt";
  static constexpr const char* kPositionFile = "FortsPosition.txt";
  static constexpr int kDaysOfYearVolatility = 252;  // trading days a year's HV and IV span
  static constexpr int kClientPositionPage = 3;      // pc: the terminal's client positions
  static constexpr int kBalancePage = 1;             // pc2: the portfolio's balance by contract
  static constexpr std::chrono::milliseconds kMainTimerInterval{15000};
  static constexpr std::chrono::milliseconds kStatusTimerInterval{3000};

  explicit TStrategyItem(CardOwner& owner);
  ~TStrategyItem() override;
  TStrategyItem(const TStrategyItem&) = delete;
  TStrategyItem& operator=(const TStrategyItem&) = delete;

  // Throws FileError when the strategy list is missing or damaged; the card is then not
  // to be shown, and nothing is subscribed or saved.
  void Init(const std::string& ACardName, const std::string& ASettingsFile);
  void Close();
  void Activate();
  void Deactivate();
  void StartDde();
  void StopDde();

  void TimerMainTimer();
  void TimerStatusTimer();
  void RefreshAll(bool ForceUpdate);
  void UpdateCharts();
  void ShowGreeksSummary();
  void SetSelectedTrader(int Id);
  // The position entry panel and the portfolio's commands (StrategyItemCommands.cpp). Each
  // refusal is said to the trader; a question answered "No" changes nothing.
  void AddPositionClick();
  void PositionTypeChange(int index);
  void SetPositionParams(int row);
  // The distinct expirations of the board, in its order; `select` is chosen when listed,
  // else the entry's choice is kept when it still is.
  void FillExpirationList(const std::string& select = {});
  void DeletePosition(int row);
  void DeleteAllPositions();
  void SavePortfelCommand();
  void LoadPortfelCommand();
  void AggregateCommand();
  TPortfelMenuState PortfelMenuState(int row) const;
  // Why the shown strategy's positions may not be rewritten now: an order of it is working
  // at the terminal, and its fill must find the row it was sent for. Empty when they may.
  std::string LiveOrderRefusal() const;
  // "Запустить исполнение" (StrategyItemExecution.cpp): the order editor's opening for the
  // row, or why it does not open; then the trader's price and lots handed to the market
  // maker. The hand-over's refusal keeps the editor open; empty when the order went.
  TOrderEditorOpening OpenRunPosition(int row);
  std::string RunPositionCommand(const TOrderEditorModel& editor, const TTrader* openedOn, int qtty,
                                 double price);
  // "Остановить исполнение": the market maker removes the row's order; what happened is said.
  void StopPositionCommand(int row);
  // The robot controls write the active strategy's fields (StrategyItemRobotControls.cpp).
  void DeltaHedgerChange(const DeltaHedgerControls& controls);
  void MarketMakerActiveClick(bool checked);
  void MarketMakerChange(const TMarketMakerParams& params);
  void ZigZagActiveClick(bool checked);
  void ZigZagChange(double volaty, double hours);

  // The page "Заявки": the manager's orders of the card's instrument and of the active
  // strategy (all of the card's for the combined portfolio), the chosen order kept.
  void RefreshOrderListTable();
  // "Снять заявку" on the order chosen on the page "Заявки": the removal's number, or -1
  // when no active order is chosen or the manager refused it.
  int RemoveSelectedOrder();
  bool SelectedOrderRemovable() const;
  // The chosen order as the menu opened on it, so that the row moving under the open menu
  // cannot change which order is removed; none when it is not an active order.
  std::optional<SelectedOrderRow> SelectedOrder() const;
  int RemoveOrder(const SelectedOrderRow& order);
  // "Стоп всё" (StrategyItemStopAll.cpp): every robot of every strategy off, then one
  // removal for every live order of the card's order table, the desk's own and the robots'
  // (the market maker removes its own, so it follows them); what it did into the card's log
  // and the order journal. Order numbers in `removed` are skipped and the card's are added,
  // so a desk of cards reading one order table removes each order once.
  TCardStopReport StopAll(const std::string& reason, std::set<std::int64_t>& removed);
  // "Купить по рынку" / "Продать по рынку": one futures of the underlying for the active
  // strategy at the last candle price, after the trader's yes (StrategyItemTrading.cpp).
  bool CanTradeMarket() const;
  void BuyMarket() { MarketOrder(true); }
  void SellMarket() { MarketOrder(false); }
  // The margin line: the client position table against the combined portfolio, its money
  // into status panel 2 (StrategyItemPositions.cpp).
  void UpdatePostionTable();
  // A contract entered on the card shows among the client positions before the terminal
  // lists it; only once the table has arrived, and never during a replay.
  void RegisterClientPosition(const std::string& code, const std::string& expDate);
  // The balance page: the shown portfolio aggregated by contract.
  void RefreshPositionBalanceView();
  // The client position page's menu: "Обновить" (the margin line), "Удалить" (the line at
  // grid row `row`, when it still shows `code`) and "Удалить все".
  bool ClientPositionsRefreshable() const { return FGridStatusTable.ColCount() > 2; }
  bool ClientPositionsDeletable() const { return FGridStatusTable.RowCount() > 1; }
  void DeleteClientPosition(int row, const std::string& code);
  void ClearClientPositions();
  // PositionBalanceHost
  void PositionTableChanged() override;
  void UpdateStatusBar(const std::string& Msg, int Index);
  // The stored column widths of the total position, order and client position grids onto
  // the grids (scaled to the screen with UseScaleFactor), and the grids' widths back into
  // the texts the settings file keeps (StrategyItemLayout.cpp).
  void LoadGridsColWidth(bool UseScaleFactor);
  void SaveGridsColWidth();

  // The card's window hears here that the view state changed and reads it again.
  void SetViewChanged(std::function<void()> handler) { FViewChanged = std::move(handler); }
  // The window's strategy tree: filled with the strategy list, its selection switches the
  // strategy. nullptr detaches it before the window goes.
  void SetStrategyTreeController(TStrategyTreeController* tree);
  TStrategyTreeController* GetStrategyTreeController() const { return FStrategyTreeController; }
  void OnStrategyTreeChanged(TListenerRegistry& sender);

  // Handlers of the window's controls (StrategyItemControls.cpp).
  void MainPageChange(int page);
  void PortfelPageChange(int page);
  void OptionDescPageChange(int page);
  void WhatIfDateChange(DateTime date);
  // Keeps the what-if date between today plus the start offset and the active strategy's
  // nearest expiration; `ForceUpdate` resets it, for every strategy, to the earliest date.
  void SetWhatIfDate(bool ForceUpdate);
  void VolatyOffsetChange(int percent);
  void BaseValueChange(double price);
  void ShowExpProfileClick(bool checked);
  void ShowRubleClick(bool checked);
  void ZoomClick(bool leftSide, bool widen);
  Currency ZoomStep() const;
  void ChartPLMouseMove(TProfileChart chart, double x);

  double GetBaseValue(bool AFuturesMini) const override;
  double GetLastBasePrice(bool AFuturesMini);
  // Whether the board and the candles are at most a minute old (always during a replay).
  // Every call keeps the card's stream state, which the window shows and the log tells at
  // its changes; robots ask here before they act.
  bool GetDataStreamSyncStatus();
  bool IsDataStreamLost() const { return FView.DataStreamLost; }
  DateTime GetCurrentTime() const;
  Date GetCurrentDate() const { return DateOf(GetCurrentTime()); }

  // The replay's clock while one runs (SimulationMode), nullptr to end it.
  void SetSimulationClock(const Clock* replay);

  TTrader* GetActiveTrader() const;
  int GetActiveTraderId() const { return FActiveTrader; }
  TStrategyManager* GetStrategyManager() const { return StrategyManager.get(); }
  TStrategySetting* GetSettings() const { return StrategySetting.get(); }
  // From Init to Close; it sends nothing until its Init succeeded.
  TTransanctionManager* GetTransanctionManager() const { return TransanctionManager.get(); }
  const TOptTableRec& GetOptTableRec() const { return FOptTableRec; }
  const TOptChartParam& GetOptChartParam() const { return FOptChartParam; }
  const EventLog& GetEventLog() const { return FEventLog; }
  EventLog& GetEventLog() { return FEventLog; }
  TCardView& View() { return FView; }
  CardState& GetCardState() { return FCardState; }
  const TOptionDescDdeFeed* OptionDescFeed() const { return OptionDescDdeFeed.get(); }
  const TCandleDdeFeed* CandleFeed() const { return CandleDdeFeed.get(); }
  const TPositionBalance* PositionBalance() const { return FPositionBalance.get(); }
  bool IsApplicationLoaded() const { return FApplicationLoaded; }
  bool IsRefreshProcedurePerformed() const { return FRefreshProcedurePerformed; }
  bool IsDdeStarted() const { return FDdeStarted; }
  const std::string& ActiveOptDescFile() const { return FActiveOptDescFile; }
  // A board loaded from the archive replaces the live one: "DescArray_1.txt" is then kept
  // as it was at close.
  void SetActiveOptDescFile(const std::string& name) { FActiveOptDescFile = name; }
  bool ArchivedBoardShown() const { return FActiveOptDescFile != kLiveBoardFile; }

  // The board page's menu (StrategyItemBoard.cpp). Each command tells the trader why it
  // refuses; none acts during a replay. "Загрузить из файла": an archived board
  // "dd.mm.yyyy …" (or the live "DescArray_1.txt") into the board, refused while the
  // terminal's data or a robot runs, the board kept as it was when the file does not load.
  bool LoadOptionDescFile();
  // "Сохранить в файл": the board as a grid text file where the trader chooses.
  bool SaveOptionDescFile();
  // "Удалить строку" on the line the menu opened on, wherever a refresh has moved it.
  TBoardLineKey OptionDescLineAt(int row) const;
  bool RemoveOptionDescLine(const TBoardLineKey& line);
  // "Удалить все".
  bool RemoveAllOptionDesc();
  // Empties the board; an archived board goes with its moment, the card is live again.
  void ClearOptionDesc();
  // A strategy's delta hedger or market maker is switched on.
  bool RobotsRunning() const;
  // "Загрузить данные" of the charts page: the underlying's chart drawn anew from the
  // candles, while the candle intake runs.
  // The archive's last hundred days and today's candles.
  bool ChartDataReloadable() const {
    return CandleDdeFeed != nullptr || !DirectoryArchive().empty();
  }
  void ReloadChartData();
  // The hour bars of the underlying, its HV, IV and their spread.
  const TBaseActiveChartController& BaseActiveCharts() const { return FBaseActiveChart; }
  // One minute from the candle feed; the filter of the page shown follows it.
  void AddChartPoint(double Price, double Volatility, const std::string& ALabel, bool AddBars);
  // The trader turned to another chart of pcCandles.
  void SetCandlesPage(int page);
  // txtBaseDeviation, txtHistoryVolDeviation, txtOptionVolDeviation: the band of that
  // page's filter, in percent.
  void SetChartDeviation(TChartPage page, double percent);
  DateTime DtCandlesDde() const { return FDtCandlesDde; }
  DateTime DtOptDescDde() const { return FDtOptDescDde; }
  DateTime DtPositionDde() const { return FDtPositionDde; }
  std::string StrategyFolder() const;

  StringGrid& GridOptionDeskMut() { return FGridOptionDesk; }
  StringGrid& GridCandleSeries() { return FGridCandleSeries; }
  StringGrid& GridStatusTable() { return FGridStatusTable; }
  StringGrid& GridPositionBalance() { return FGridPositionBalance; }
  StringGrid& GridOrderList() { return FGridOrderList; }
  StringGrid& GridPivot() { return FGridPivotPosition; }

  // "Редактировать позицию" on row `row` of the shown portfolio: the editor's rules for
  // that row, or why it does not open (strategy 0, a compression under way, an empty row, a
  // contract without a tick, an order working on it).
  TPositionEditOpening OpenPositionEdit(int row);
  // "Ok" of an editor opened on strategy `openedOn`: writes the changes into its row,
  // saves the strategy's portfolio and refreshes; the refusal, with nothing written, when
  // the strategy shown or the row changed meanwhile or an order works on it.
  std::string ApplyPositionEdit(const TPositionEditModel& editor, const TTrader* openedOn,
                                const PositionChanges& changes);
  // The contract's record with its current quotes (the editors' quote labels).
  TContractInfo ContractQuotes(const std::string& code) const;
  // An order of the shown strategy works on the contract: the position is not edited then.
  bool HasWorkingOrder(const std::string& code) const;

  // "Сжать портфель" (zero false) and "Обнулить портфель" (zero true) on the shown strategy
  // (StrategyItemPack.cpp): the new portfolio is built aside, the trader is asked (zeroing
  // names the result written off), the old file is kept as "<file>.before-pack-<stamp>",
  // the new one saved and swapped in, then the card refreshes. Every refusal is shown to
  // the trader and changes nothing. True when the portfolio was rewritten.
  bool PackPortfelCommand(bool zero);
  // Why the command would be refused before anything is computed ("" when it may run):
  // strategy 0, a compression under way, a damaged portfolio, a working order on a row.
  std::string PackRefusal(bool zero) const;

  // Replay throttling of the profiles: they are rebuilt every (period + 1)-th cycle.
  int SimulationUpdatePeriod = 0;
  bool IsPortfelPacking = false;

  // ContractCatalogHost, PortfolioHost
  const StringGrid& GridOptionDesk() const override { return FGridOptionDesk; }
  double PriceStep() const override;
  Clock& GetClock() const override { return owner_.GetClock(); }
  std::string BaName() const override { return FBaName; }
  int PriceDigits() const override { return FPriceDigits; }
  double RubKoef() const override { return FCardState.RubKoef; }
  int DaysOfYear() const override { return 365; }
  double Rate() const override { return FRate; }
  double ChartStep() const override { return FChartStep; }
  bool ShowRuble() const override { return FView.ShowRuble; }
  bool SimulationMode() const override { return replay_ != nullptr; }
  DateTime SimulationCurrentTime() const override;
  DateTime CurrentDate() const override { return FCurrentDate; }
  TMarketSession Session() const override { return owner_.GetMarketSession(); }

  // OptionBoardHost, CandleFeedHost
  bool IsChartsLoading() const override { return FChartsLoading; }
  bool InitFlag() const override { return FInitFlag; }
  bool SaveOptionBoardArchive() const override;
  bool WorkingWeekend() const override { return owner_.WorkingWeekend(); }
  std::string DirectoryArchive() const override;
  double GetBaseValue() const override { return GetBaseValue(false); }
  void SetDtOptDescDde(DateTime moment) override { FDtOptDescDde = moment; }
  std::string GetOptionPrefix() const override { return FBaName; }
  const TOptionDescDdeFeed* GetOptionDescDdeFeed() const override {
    return OptionDescDdeFeed.get();
  }
  CandleChartSink& BaseActiveChart() override { return FBaseActiveSink; }
  void SetBaseActiveValue(double value) override;
  void SetDtCandlesDde(DateTime moment) override { FDtCandlesDde = moment; }
  void LogMsg(const std::string& AType, const std::string& AMessage) override;

  // StrategyListHost
  std::string GetWorkingDirectory() const override;
  std::string GetDataFolder() const override;
  bool GetLoadFromFile() const override;
  double GetWhatIfDay() const override;
  std::string GetBaseSecurity() const override;
  DeltaHedgerControls GetDeltaHedgerControls() const override { return FView.DeltaHedger; }
  void SetDeltaMiniFutures(bool ticked) override { FView.DeltaHedger.mini = ticked; }
  void SetDeltaHedgerDeltaDev(double value) override { FView.DeltaHedger.deviation = value; }
  void SetDeltaHedgerQtty(int value) override { FView.DeltaHedger.qtty = value; }
  double GetZigZagVolaty() const override { return FView.ZigZagVolaty; }
  double GetZigZagTime() const override { return FView.ZigZagTime; }
  StringGrid& GridPortfel() override { return FGridPortfel; }
  const StringGrid& GridPivotPosition() const override { return FGridPivotPosition; }
  void SetPortfelListLoaded() override { FPortfelListLoaded = true; }
  void StrategyListChanged() override;
  Prompt& GetPrompt() override { return owner_.GetPrompt(); }

  // The card's market maker, for its window.
  TMarketMaker& GetMarketMaker() { return FMarketMaker; }

  // RobotHost (StrategyItemRobots.cpp)
  DateTime RobotTime() const override { return GetCurrentTime(); }
  TContractInfo RobotContract(std::string_view code) const override { return ContractInfo(code); }
  double MarketBasePrice(bool mini) override { return GetLastBasePrice(mini); }
  double BaseActiveSlippage(bool mini) const override {
    return StrategySetting ? StrategySetting->GetBaseActiveSlippage(mini) : 0;
  }
  double HvVolatyOffset() const override {
    return StrategySetting ? StrategySetting->Values().HvVolatyOffset : 0;
  }
  OrderSink& Orders() override { return *TransanctionManager; }
  bool OrdersReady() const override;
  StringGrid* RobotPortfel(int id) override;
  void RobotPortfelChanged(int id) override;
  bool PortfelPacking() const override { return IsPortfelPacking; }
  void RobotLog(const std::string& source, const std::string& text) override {
    LogMsg(source, text);
  }
  void RobotMail(const std::string& service, const std::string& text) override;
  void StopRobot(int id, TRobotKind kind, const std::string& why) override;
  std::string CardHint() const override;

  // TransanctionHost (StrategyItemTrading.cpp)
  TContractInfo ContractInfo(std::string_view SecCode) const override;
  TerminalGateway* CreateQuik() override { return owner_.CreateQuik(); }
  std::string QuikPath() const override { return owner_.GetTerminalOptions().TerminalPath; }
  void SetTerminalStatus(const TerminalStatusTexts& texts) override;
  // "journal" in the card's strategy folder: the day files of what this card sent.
  std::string JournalFolder() const override;
  void OrdersChanged() override;
  // StrategyItemRisk.cpp
  TRiskLimits RiskLimits() const override;
  TRiskBook RiskBook(int StrategyId, std::string_view SecCode) override;

 private:
  void SetInitialState();
  void TakeSettings();
  void FillStrikeList();
  void LoadCardFiles();
  bool LoadCardFile(StringGrid& grid, const std::string& file);
  void RemoveStaleFiles();
  void ReportDamagedPortfels();
  void LoadChartData();
  void RefreshChartFilters();
  void UpdateChartNotes();
  void Subscribe(const std::string& topic, TTableChangeEvent handler);
  void UpdateStatusLine();
  void CreateTransanctionManager();
  void ConnectTerminal();
  void SubscribeTransanctionTables(const std::string& prefix);
  void StartPositionTable(const std::string& prefix);
  void MarketOrder(bool buy);
  bool PackActivePortfel(bool zero, TTrader& trader);
  std::string SavePackedPortfel(const StringGrid& packed, const TTrader& trader);
  double MarketOrderPrice();
  bool MarketDataFresh() const;
  void SaveOnClose();
  void SavePortfels();
  void TrySave(const std::string& what, const std::function<void()>& save);
  double ShiftedVolaty(const TTrader& t) const;
  DateTime ShiftedWhatIf(const TTrader& t) const;
  bool ChartsDue(bool ForceUpdate);
  void DrawProfiles(const TTrader& t);
  double CandleNumber(int col, int row);
  bool ControlsLive() const { return FPortfelListLoaded && FApplicationLoaded; }
  void NotifyView();
  void FillStrategyTree();
  void ShowTrader(int Id);
  void UpdateTraderControls();
  void ShowTraderParams(const TTrader& t);
  bool PortfelCommandAllowed() const;
  std::string ExecutionRefusal(int row) const;
  const TOrderMarketMakerItem* PositionOrder(int row);
  void PortfelChanged(const std::string& logText);
  void SavePortfel(TTrader& trader);
  void UpdateStrategyIcons();
  // The robots of every strategy but the combined portfolio, ahead of the analytics; true
  // when one of them changed a portfolio (StrategyItemRobots.cpp).
  bool RunRobots();
  int StopAllRobots(const std::string& reason);
  void RemoveAllOrders(TCardStopReport& report, std::set<std::int64_t>& removed);

  CardOwner& owner_;
  const Clock* replay_ = nullptr;
  std::string FCardName;
  std::string FSettingsFile;
  CardState FCardState;
  TCardView FView;
  TBaseActiveChartController FBaseActiveChart{
      TMarketSession{}, [this](const std::string& text) { LogMsg(kDataLoader, text); }};
  TBaseActiveChartSink FBaseActiveSink{*this};
  EventLog FEventLog;
  std::unique_ptr<TStrategySetting> StrategySetting;
  std::unique_ptr<TStrategyManager> StrategyManager;
  std::unique_ptr<TTransanctionManager> TransanctionManager;
  std::unique_ptr<TOptionDescDdeFeed> OptionDescDdeFeed;
  std::unique_ptr<TCandleDdeFeed> CandleDdeFeed;
  std::unique_ptr<TPositionBalance> FPositionBalance;  // the client position table
  std::vector<std::string> FDdeTables;  // the topics this card holds at the table manager
  std::unique_ptr<TMarketManager> FMarketManager;
  TDeltaHedger FDeltaHedger;
  TMarketMaker FMarketMaker{*this};
  TStrategyTreeController* FStrategyTreeController = nullptr;  // the window's
  std::function<void()> FViewChanged;

  StringGrid FGridOptionDesk{kBoardColumns, 2, 0, 1};
  // As wide as the terminal's candle table has been: whether it holds the mini close
  // (column 8) is read from the width.
  StringGrid FGridCandleSeries{1, 2, 0, 1};
  StringGrid FGridStatusTable{15, 2, 0, 1};
  StringGrid FGridPositionBalance{kBalanceColumns, 2, 0, 1};
  StringGrid FGridPortfel{kPortfelColumns, 2, 0, 1};
  StringGrid FGridPivotPosition{kAgrColumnCount, 2, 0, 1};
  StringGrid FGridOrderList{15, 2, 0, 1};

  TOptTableRec FOptTableRec;
  TOptChartParam FOptChartParam;
  int FActiveTrader = 0;
  TDayPnl FDayPnl;                            // the risk gate's day P/L
  const TTrader* FActiveTraderObj = nullptr;  // the same strategy wherever the list moves it
  bool FApplicationLoaded = false;
  bool FRefreshProcedurePerformed = false;
  bool FUnitActivated = false;
  bool FDdeStarted = false;
  DateTime FDdeStartedAt{};
  bool FInitFlag = false;
  bool FChartsLoading = false;
  bool FPortfelListLoaded = false;
  bool FBoardFileDamaged = false;     // kept on disk for the trader to look at
  bool FPositionFileDamaged = false;  // likewise
  int SimulationUpdatePeriodCharts = 0;
  DateTime FDtCandlesDde{};
  DateTime FDtOptDescDde{};
  DateTime FDtPositionDde{};  // set by the client position table once it is taken in
  DateTime FCurrentDate{};
  std::string FActiveOptDescFile = kLiveBoardFile;
  std::string FBaName;
  int FPriceDigits = 0;
  double FChartStep = 0;
  double FRate = 0;
  // Last, so that they stop before anything they read goes.
  ClockTimer FMainTimer;
  ClockTimer FStatusTimer;
};

// "D: fact  (plan)     G: ..." of a strategy's totals.
std::string GreeksSummaryText(const TOptTableRec& rec);

}  // namespace varnelle
