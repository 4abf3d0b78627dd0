/*
 * Wraps a MessageLog in a read-only, non-wrapping text dialog with a Close button. Each added
 * message is stamped from the given Clock and stored in the log, and the whole log text is then
 * put back into the view. The log lives in the dialog whether or not the dialog is shown.
 */
#include "Logger.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace varnelle {

TLogger::TLogger(const Clock& clock, QWidget* parent)
    : QDialog(parent), clock_(clock), txtLog_(new QPlainTextEdit(this)) {
  setObjectName("Logger");
  setWindowTitle("Журнал сообщений");
  txtLog_->setObjectName("txtLog");
  txtLog_->setReadOnly(true);
  txtLog_->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtLog_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* close = new QPushButton("Закрыть", this);
  close->setObjectName("btnClose");
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(close, QDialogButtonBox::AcceptRole);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(txtLog_);
  layout->addWidget(buttons);
  resize(700, 450);
}

void TLogger::AddMessage(const std::string& message) {
  // The stamp is taken when the message arrives, not when it is displayed.
  log_.AddMessage(message, clock_.Now());
  // Refresh replaces the whole text rather than prepending, because the log may also have dropped
  // its oldest line.
  Refresh();
}

void TLogger::Refresh() {
  txtLog_->setPlainText(QString::fromStdString(log_.Text()));
}

void TLogger::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Focus goes to the text on each show, so the keyboard scrolls the log at once.
  txtLog_->setFocus();
}

}  // namespace varnelle
