#pragma once

#include <QTableView>

namespace varnelle {

class EventLog;

// The card's "Системные события" table: whole rows selected, nothing editable, the message
// column taking whatever width the date and type leave.
class EventLogView : public QTableView {
 public:
  explicit EventLogView(EventLog* log, QWidget* parent = nullptr);
};

}  // namespace varnelle
