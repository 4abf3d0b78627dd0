/*
 * Shows the event log model as a read-only table with row selection and no row header, so the
 * message column takes the width left after the fixed date and type columns.
 */
#include "EventLogView.h"

#include <QHeaderView>

#include "EventLog.h"

namespace varnelle {

EventLogView::EventLogView(EventLog* log, QWidget* parent) : QTableView(parent) {
  setObjectName("EventLogView");
  setModel(log);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  verticalHeader()->hide();
  // The last column is the message, so stretching it keeps every line's text as wide as the view
  // allows.
  horizontalHeader()->setStretchLastSection(true);
  setColumnWidth(EventLog::colEventDate, 114);
  setColumnWidth(EventLog::colEventType, 130);
  setWordWrap(false);
}

}  // namespace varnelle
