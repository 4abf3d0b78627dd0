#pragma once

#include <QDateEdit>
#include <functional>

namespace varnelle {

// The card's what-if date field. A date is taken only when the trader is done with it: on
// Enter, on leaving the field or on a day picked in the calendar. Half-typed texts ("2" on the
// way to "25") never reach the card, and a refresh of the card does not overwrite what the
// trader is typing. Escape brings back the date the card shows.
class TWhatIfDateEdit : public QDateEdit {
 public:
  explicit TWhatIfDateEdit(QWidget* parent = nullptr);

  void SetCommit(std::function<void(QDate)> commit) { commit_ = std::move(commit); }
  // The card's date; kept aside while the trader has typed a date not yet taken.
  void ShowDate(QDate day);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Commit();

  std::function<void(QDate)> commit_;
  QDate shown_;
  bool typing_ = false;
};

}  // namespace varnelle
