#pragma once

#include <QDialog>

#include "Clock.h"
#include "MessageLog.h"

class QPlainTextEdit;

namespace varnelle {

// "Журнал сообщений": the message log's window. It owns the log, so writers reach it
// whether or not it is shown.
class TLogger : public QDialog {
 public:
  TLogger(const Clock& clock, QWidget* parent = nullptr);

  void AddMessage(const std::string& message);
  MessageLog& Log() { return log_; }
  // Shows the log's current text; writers that change Log() directly call it.
  void Refresh();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  const Clock& clock_;
  MessageLog log_;
  QPlainTextEdit* txtLog_;
};

}  // namespace varnelle
