/*
 * Lets the trader edit a date and passes it to the commit callback only once the edit is finished,
 * keeping aside the card's date while a typed date is pending.
 */
#include "WhatIfDateEdit.h"

#include <QCalendarWidget>
#include <QKeyEvent>

namespace varnelle {

TWhatIfDateEdit::TWhatIfDateEdit(QWidget* parent) : QDateEdit(parent) {
  setCalendarPopup(true);
  setDisplayFormat("dd.MM.yyyy");
  // Without keyboard tracking the value is not committed on each keystroke.
  setKeyboardTracking(false);
  connect(this, &QDateEdit::editingFinished, this, [this] { Commit(); });
  // A day picked in the calendar is a finished choice.
  for (auto signal : {&QCalendarWidget::clicked, &QCalendarWidget::activated})
    connect(calendarWidget(), signal, this, [this](QDate day) {
      setDate(day);
      Commit();
    });
}

void TWhatIfDateEdit::ShowDate(QDate day) {
  shown_ = day;
  // While typing, only shown_ is updated, for Escape and Commit to use.
  if (!typing_) setDate(day);
}

void TWhatIfDateEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && typing_) {
    typing_ = false;
    setDate(shown_);
    event->accept();
    return;
  }
  const QString before = text();
  QDateEdit::keyPressEvent(event);
  // Enter and Return finish the edit and so do not start a new one.
  if (text() != before && event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
    typing_ = true;
}

void TWhatIfDateEdit::Commit() {
  typing_ = false;
  const QDate day = date();
  // An unchanged date, such as leaving the field without edits, does not call the callback.
  if (day == shown_) return;
  shown_ = day;
  if (commit_) commit_(day);
}

}  // namespace varnelle
