#include <QAction>
#include <QLabel>
#include <QStatusBar>

#include "DeskCommandSocket.h"
#include "DeskHalt.h"
#include "DeskStop.h"
#include "MainForm.h"
#include "StrategyItem.h"

namespace varnelle {

namespace {

constexpr const char* kRearmQuestion =
    "Возобновить торговлю? Новые заявки снова будут отправляться; роботы остаются выключенными.";

}  // namespace

void TMainForm::CreateHaltIndicator() {
  haltLabel_ = new QLabel(this);
  haltLabel_->setObjectName("HaltIndicator");
  haltLabel_->setStyleSheet(
      "QLabel { background-color: #c00000; color: white; font-weight: bold; padding: 0 8px; }");
  statusBar()->addPermanentWidget(haltLabel_);
  ShowHaltState();
}

// The halt is the process's: whoever set it, the window shows it and offers the re-arm.
void TMainForm::ShowHaltState() {
  const TDeskHalt& halt = ProcessDeskHalt();
  // Short, so the feed times beside it stay whole; the reason is its tool tip and the log's.
  haltLabel_->setText(halt.Halted() ? QString("ТОРГОВЛЯ ОСТАНОВЛЕНА") : QString());
  haltLabel_->setToolTip(halt.Halted() ? QString::fromStdString(halt.Reason()) : QString());
  haltLabel_->setVisible(halt.Halted());
  Action("mnuRearm").setEnabled(halt.Halted());
  UpdateMainToolBar(ActiveCard() ? ActiveCard()->GetActiveTraderId() : 0);
}

std::string TMainForm::StopAll() {
  std::vector<TStrategyItem*> cards;
  for (const auto& card : strategyMap_) cards.push_back(card.get());
  const std::string text = StopDesk(cards, clock_.Now()).Text();
  LogMsg(text);
  ShowHaltState();
  return text;
}

void TMainForm::RearmTrading() {
  if (!ProcessDeskHalt().Halted()) return;
  if (!prompt_.AskYesNo(kRearmQuestion)) return;
  LogMsg(RearmDesk(clock_.Now()));
  ShowHaltState();
}

bool TMainForm::ListenDeskCommands(const QString& name) {
  deskCommands_ = std::make_unique<TDeskCommandServer>([this] { return StopAll(); });
  if (deskCommands_->Listen(name)) return true;
  LogMsg("Стоп всё: " + deskCommands_->Error());
  return false;
}

}  // namespace varnelle
