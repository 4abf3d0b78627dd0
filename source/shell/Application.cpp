#include "Application.h"

#include <QDebug>
#include <exception>

namespace varnelle {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    Report(error.what());
  } catch (...) {
    Report("неизвестная ошибка");
  }
  return false;
}

void TApplication::Report(const std::string& text) {
  if (errorHandler_) {
    try {
      errorHandler_(text);
      return;
    } catch (...) {
      // A failing report must not turn one error into a crash.
    }
  }
  qWarning().noquote() << QString::fromStdString("Системный монитор: " + text);
}

}  // namespace varnelle
