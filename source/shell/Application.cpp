#include "Application.h"

#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <exception>

namespace varnelle {

// The widgets speak Russian: month and day names of the calendar, the question buttons. The
// locale is the widgets' default only; the program's numbers and dates keep their own
// form, whatever the machine's locale (docs/conventions.md).
TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  QLocale::setDefault(russian);
  auto* translator = new QTranslator(this);
  qtTranslated_ = translator->load(russian, "qtbase", "_",
                                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                  installTranslator(translator);
}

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
