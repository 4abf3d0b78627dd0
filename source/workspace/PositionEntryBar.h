#pragma once

#include <QComboBox>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QToolButton;

namespace varnelle {

class TStrategyItem;
struct TCardView;

// A list that asks for its entries each time it drops down: the board's expirations change
// while the card runs.
class TDropDownList : public QComboBox {
 public:
  using QComboBox::QComboBox;
  void SetBeforePopup(std::function<void()> fill) { fill_ = std::move(fill); }
  void showPopup() override;

 private:
  std::function<void()> fill_;
};

// The portfolio page's position entry panel: kind, option type, strike, expiration,
// quantity, price and group, and the add, edit and delete buttons. It owns no data: every
// field writes into the card's view state, the buttons call the card, and Read shows the
// state again without calling back.
class TPositionEntryBar : public QWidget {
 public:
  struct Commands {
    std::function<void()> edit;    // the position editor on the portfolio's selected row
    std::function<void()> remove;  // "Удалить позицию" on that row
  };
  TPositionEntryBar(TStrategyItem& card, Commands commands, QWidget* parent = nullptr);

  void Read(const TCardView& view);

 private:
  void Connect();

  TStrategyItem& card_;
  Commands commands_;
  QComboBox* type_ = nullptr;
  QComboBox* optType_ = nullptr;
  TDropDownList* strike_ = nullptr;
  QLineEdit* txtOptType_ = nullptr;
  QLineEdit* txtStrike_ = nullptr;
  TDropDownList* expDate_ = nullptr;
  QLineEdit* qtty_ = nullptr;
  QLineEdit* price_ = nullptr;
  QLineEdit* group_ = nullptr;
  std::array<QToolButton*, 3> buttons_{};
};

// The list's entries become `items` and `current` is chosen when listed, none otherwise;
// nothing is redrawn when they are already so.
void ShowListItems(QComboBox& list, const std::vector<std::string>& items,
                   const std::string& current);

}  // namespace varnelle
