#pragma once

#include <QMainWindow>
#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "CardOwner.h"
#include "DdeExcel.h"

class QAction;
class QLabel;
class QMenu;
class QTabWidget;

namespace varnelle {

class TDeskCommandServer;
class TGlobalSettingsStore;
class TInstrumentManager;
class TLogger;
class TQuik;
class TStrategyItem;

// The workstation's main window: the tabs of the strategy cards, the menus and the tool
// bar acting on the active card, the status bar the cards report into. It is every card's
// `CardOwner`. Actions are found by object name ("mnuExit", ...).
class TMainForm : public QMainWindow, public CardOwner {
  Q_OBJECT

 public:
  static constexpr int kStatusPanelCount = 4;
  static constexpr std::size_t kLogLines = 37;
  static constexpr const char* kExitQuestion = "Вы действительно желаете завершить работу ?";
  static constexpr const char* kOpenServiceRefused = "Сервер таблиц не запущен";

  // The table service starts at once under the program's name. `prompt` and `clock` must
  // outlive the window; `baseFolder` holds the instrument folders "conf" and "settings".
  TMainForm(const QString& programFile, const PokeServerConfig& tableService, Prompt& prompt,
            Clock& clock, const std::string& baseFolder, QWidget* parent = nullptr);
  ~TMainForm() override;

  void SetStatusPanelText(int index, const QString& text);
  TTableManager* TableMgr() const { return tableMgr_; }
  // What "Настройки" edits and where the cards' session comes from; it must outlive the
  // window. Without it the item is inert and the cards get the default session.
  void SetGlobalSettings(TGlobalSettingsStore& settings) { settings_ = &settings; }
  // The message log; it must outlive the window. Without it log lines are dropped.
  void SetLogger(TLogger& logger) { logger_ = &logger; }

  void LogMsg(const std::string& msg);
  // A stamped terminal line; a repeat of the previous one is dropped. True if written.
  bool AskSpr(const std::string& text);
  // The application's last error handler.
  void ReportError(const std::string& text);
  void UpdateMainToolBar(int strategyId);
  // Turns a link event of the terminal's library into the status texts and one log line.
  void onStatusChange(int aEvent, int aExtendedErrorCode, const std::string& aMessage);
  // The gateway once created (CreateQuik), else null.
  TQuik* Quik() const { return quik_; }
  void ExitApplication();
  // The close of a shutdown or logout: every card saves and closes as at exit, without the
  // question, and the window closes.
  void CloseWithoutQuestion();
  void CardPanelChange(int index);

  // "Стоп всё" (MainFormHalt.cpp): one action, no question. The desk is halted, every open
  // card stopped (robots off, live orders removed), the message log told and the halt shown
  // in the status bar until the trader re-arms. What it did, as the log line says it.
  std::string StopAll();
  // "Возобновить торговлю": after the trader's yes, new orders may leave again; the robots
  // stay off.
  void RearmTrading();
  // The local socket `Varnelle --stop-all` reaches the window through; false (and a line in
  // the message log) when it cannot listen.
  bool ListenDeskCommands(const QString& name);

  TInstrumentManager& GetInstrumentManager() { return *instrumentManager_; }
  QTabWidget* CardPanel() const { return cardPanel_; }
  // Entry i is the card of tab i.
  std::vector<std::unique_ptr<TStrategyItem>>& StrategyMap() { return strategyMap_; }
  TStrategyItem* ActiveCard() const;

  // CardOwner
  Clock& GetClock() const override { return clock_; }
  Prompt& GetPrompt() override { return prompt_; }
  TTableManager& GetTableManager() override { return *tableMgr_; }
  void SetStatusPanel(int index, const std::string& text) override;
  std::string ActivePageName() const override;
  void SetSelectedStrategyId(int id) override { UpdateMainToolBar(id); }
  bool WorkingWeekend() const override;
  TMarketSession GetMarketSession() const override;
  TerminalGateway* CreateQuik() override;
  std::string QuikTerminalPath() const override;
  TQuikStatusTexts GetQuikStatus() const override { return quikStatus_; }
  void SetQuikStatus(const TQuikStatusTexts& texts) override { quikStatus_ = texts; }
  TTerminalOptions GetTerminalOptions() const override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct MenuItem {
    const char* objectName = nullptr;  // null for a separator
    const char* text = nullptr;
    bool enabled = true;
    bool visible = true;
    bool pending = false;  // its feature is not built yet: shown, never enabled
  };

  QMenu* AddMenu(const char* objectName, const QString& title,
                 std::initializer_list<MenuItem> items);
  void CreateMenus();
  void ConnectMenus();
  void CreateToolBar();
  QAction& Action(const char* objectName) const;
  void CreateCardPanel();
  void CreateStatusBar();
  void StartTableService(const std::string& programName, const PokeServerConfig& config);
  bool ConfirmOpenService(const PokeServerConfig& config);
  void ReportTableServiceFailure();
  void LogTableService(const std::string& line);
  void FormShow();
  void CardTabCloseRequested(int index);
  void UpdateDdeCommands();
  void mnuStartDdeExportClick();
  void mnuStopDdeExportClick();
  void mnuOpenAllClick();
  void mnuCloseAllClick();
  void mnuTransactionsClick();
  void mnuMarketMakerClick();
  void mnuStrategiesClick();
  void mnuMessageLogClick();
  void mnuSettingsClick();
  void tbInstrumentSettingsClick();
  void CreateHaltIndicator();
  void ShowHaltState();

  std::array<QLabel*, kStatusPanelCount> statusPanels_{};
  Prompt& prompt_;
  Clock& clock_;
  TTableManager* tableMgr_ = nullptr;
  QTabWidget* cardPanel_ = nullptr;
  std::unique_ptr<TInstrumentManager> instrumentManager_;
  std::vector<std::unique_ptr<TStrategyItem>> strategyMap_;
  TGlobalSettingsStore* settings_ = nullptr;
  TLogger* logger_ = nullptr;
  std::string FLastMessage;
  bool FCloseMode = false;
  std::string tableServiceFailure_;  // shown once the window is up
  std::string programFolder_;
  TQuik* quik_ = nullptr;  // owned; destroyed after the cards that send through it
  TQuikStatusTexts quikStatus_;
  bool shown_ = false;
  QLabel* haltLabel_ = nullptr;  // shown while the desk is halted
  std::unique_ptr<TDeskCommandServer> deskCommands_;
};

}  // namespace varnelle
