/*
 * Builds the position entry row and ties each widget to the card. The combo boxes and line edits
 * write straight into the card view's Position values as the trader changes them. The kind list
 * and the add button call the card's own handlers, while edit and delete call the commands passed
 * in. Read copies a view back into the widgets. It blocks signals or uses setText, which does not
 * emit textEdited, so showing the state never writes it back. The expiration list is a
 * TDropDownList whose entries the card refills just before it opens.
 */
#include "PositionEntryBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

#include "StrategyItem.h"

namespace varnelle {

namespace {

// The widget has no parent here; the layout it is added to reparents it to the bar.
QToolButton* Button(const QString& text, const char* name, const QString& tip) {
  auto* button = new QToolButton;
  button->setText(text);
  button->setObjectName(name);
  button->setToolTip(tip);
  return button;
}

QLineEdit* Field(const char* name, int width, const QString& tip) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  edit->setFixedWidth(width);
  edit->setToolTip(tip);
  return edit;
}

// Leading and trailing blanks are dropped, so " 5 " is stored as "5".
std::string Text(const QLineEdit* edit) {
  return edit->text().trimmed().toStdString();
}

// setText emits textChanged but not textEdited, so the handlers in Connect do not write the shown
// text back into the entry.
void ShowText(QLineEdit& edit, const std::string& text) {
  // Rewriting the same text would move the trader's cursor.
  if (edit.text().toStdString() != text) edit.setText(QString::fromStdString(text));
}

}  // namespace

// The callback runs before Qt builds the popup, so the list opens with whatever entries the
// callback has just set.
void TDropDownList::showPopup() {
  if (fill_) fill_();
  QComboBox::showPopup();
}

void ShowListItems(QComboBox& list, const std::vector<std::string>& items,
                   const std::string& current) {
  // Signals stay blocked for the whole call, so clearing, refilling and choosing an item never
  // reach the currentTextChanged handlers that write into the card's state.
  const QSignalBlocker block(&list);
  // Compared item by item in order; only a list with the same count and every text equal is left
  // untouched, and any difference rebuilds it whole.
  bool same = list.count() == static_cast<int>(items.size());
  for (int i = 0; same && i < list.count(); ++i)
    same = list.itemText(i).toStdString() == items[static_cast<std::size_t>(i)];
  if (!same) {
    list.clear();
    for (const std::string& item : items) list.addItem(QString::fromStdString(item));
  }
  // findText gives -1 for a text not listed, and index -1 leaves no item chosen; an empty
  // `current` therefore shows nothing.
  list.setCurrentIndex(list.findText(QString::fromStdString(current)));
}

TPositionEntryBar::TPositionEntryBar(TStrategyItem& card, Commands commands, QWidget* parent)
    : QWidget(parent), card_(card), commands_(std::move(commands)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  type_ = new QComboBox;
  type_->setObjectName("PositionType");
  type_->addItems({"Опцион", "Фьючерс"});
  optType_ = new QComboBox;
  optType_->setObjectName("PositionOptType");
  optType_->addItems({"Call", "Put"});
  strike_ = new TDropDownList;
  strike_->setObjectName("PositionStrike");
  // These read-only fields take the place of the option type and strike lists when the kind is
  // futures, as Read switches their visibility; they only ever show "-".
  txtOptType_ = Field("txtPosOptType", 40, "Тип");
  txtStrike_ = Field("txtPosOptStrike", 70, "Страйк");
  for (QLineEdit* shown : {txtOptType_, txtStrike_}) {
    shown->setReadOnly(true);
    shown->setText("-");
  }
  expDate_ = new TDropDownList;
  expDate_->setObjectName("PositionExpDate");
  // Wide enough for "dd.mm.yyyy" and "130000" whatever the list holds when it is laid out.
  expDate_->setMinimumContentsLength(10);
  strike_->setMinimumContentsLength(7);
  for (QComboBox* list : std::initializer_list<QComboBox*>{expDate_, strike_})
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  qtty_ = Field("PositionQtty", 50, "Количество: со знаком минус - продажа");
  price_ = Field("PositionPrice", 70, "Цена: 0 - по текущей цене");
  group_ = Field("PositionGroup", 30, "Группа");
  // Connect relies on this order: index 0 adds, 1 edits, 2 deletes.
  buttons_ = {Button("+", "btnAddPosition", "Добавить позицию"),
              Button("✎", "btnEditPosition", "Редактировать позицию"),
              Button("−", "btnDeletePosition", "Удалить позицию")};
  for (QWidget* w :
       std::initializer_list<QWidget*>{type_, optType_, txtOptType_, strike_, txtStrike_, expDate_})
    row->addWidget(w);
  row->addWidget(new QLabel("Кол-во"));
  row->addWidget(qtty_);
  row->addWidget(new QLabel("Цена"));
  row->addWidget(price_);
  row->addWidget(new QLabel("Гр."));
  row->addWidget(group_);
  for (QToolButton* b : buttons_) row->addWidget(b);
  // Connect comes last because its lambdas use the widget pointers created above.
  Connect();
}

void TPositionEntryBar::Connect() {
  // The lambdas hold a reference to the card's view entry rather than a copy, so each edit lands
  // there at once.
  TPositionEntryValues& entry = card_.View().Position;
  // The kind goes through the card with its list index (0 option, 1 futures) instead of straight
  // into the entry.
  connect(type_, &QComboBox::currentIndexChanged, this,
          [this](int index) { card_.PositionTypeChange(index); });
  connect(optType_, &QComboBox::currentTextChanged, this,
          [&entry](const QString& text) { entry.OptionType = text.toStdString(); });
  connect(strike_, &QComboBox::currentTextChanged, this,
          [&entry](const QString& text) { entry.Strike = text.toStdString(); });
  connect(expDate_, &QComboBox::currentTextChanged, this,
          [&entry](const QString& text) { entry.ExpDate = text.toStdString(); });
  // Only the expiration list gets a fill callback; the strike list shows what the last Read gave
  // it.
  expDate_->SetBeforePopup([this] { card_.FillExpirationList(); });
  // textEdited comes only from the trader's typing, so the entry gets the trimmed text and
  // ShowText in Read does not loop back here.
  connect(qtty_, &QLineEdit::textEdited, this, [this, &entry] { entry.Qtty = Text(qtty_); });
  connect(price_, &QLineEdit::textEdited, this, [this, &entry] { entry.Price = Text(price_); });
  connect(group_, &QLineEdit::textEdited, this, [this, &entry] { entry.Group = Text(group_); });
  connect(buttons_[0], &QToolButton::clicked, this, [this] { card_.AddPositionClick(); });
  connect(buttons_[1], &QToolButton::clicked, this, [this] { commands_.edit(); });
  connect(buttons_[2], &QToolButton::clicked, this, [this] { commands_.remove(); });
  // Enter in a number field adds the position, as the add button does.
  for (QLineEdit* edit : {qtty_, price_, group_})
    connect(edit, &QLineEdit::returnPressed, this, [this] { card_.AddPositionClick(); });
}

void TPositionEntryBar::Read(const TCardView& view) {
  const TPositionEntryValues& entry = view.Position;
  const bool futures = entry.PositionType == "Фьючерс";
  {
    // Both blockers end with this block: setting the kind must not call PositionTypeChange, and
    // setting the option type must not rewrite the entry with itself.
    const QSignalBlocker b0(type_), b1(optType_);
    // Any kind other than "Фьючерс" is shown as an option, index 0.
    type_->setCurrentIndex(futures ? 1 : 0);
    optType_->setCurrentText(QString::fromStdString(entry.OptionType));
  }
  optType_->setVisible(!futures);
  strike_->setVisible(!futures);
  txtOptType_->setVisible(futures);
  txtStrike_->setVisible(futures);
  ShowListItems(*strike_, view.Strikes, entry.Strike);
  ShowListItems(*expDate_, view.ExpDates, entry.ExpDate);
  ShowText(*qtty_, entry.Qtty);
  ShowText(*price_, entry.Price);
  ShowText(*group_, entry.Group);
  // PositionEditEnabled gates the buttons and the kind list; the other fields stay editable.
  for (QToolButton* b : buttons_) b->setEnabled(view.PositionEditEnabled);
  type_->setEnabled(view.PositionEditEnabled);
}

}  // namespace varnelle
