#pragma once

#include <QString>
#include <ostream>

// Lets GoogleTest print QString (and so QStringList) as readable text in failure messages;
// it finds PrintTo by argument lookup, which for QString is the global namespace.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
