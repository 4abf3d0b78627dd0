#pragma once

#include <QApplication>
#include <functional>
#include <string>

namespace varnelle {

// The last handler of every error nothing else handled: an exception that leaves an event
// handler would otherwise end the process, with the trader's positions open. The error
// text goes to the handler and the event loop goes on.
class TApplication : public QApplication {
 public:
  using ErrorHandler = std::function<void(const std::string& text)>;

  TApplication(int& argc, char** argv);

  void SetErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }
  // Qt's own texts (buttons of the questions, the calendar) in Russian; false when the
  // toolkit's Russian translation is not installed, and they stay English.
  bool QtTranslated() const { return qtTranslated_; }
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void Report(const std::string& text);

  ErrorHandler errorHandler_;
  bool qtTranslated_ = false;
};

}  // namespace varnelle
