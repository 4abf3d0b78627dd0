#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "NumberEntryBoxes.h"
#include "OrderEditor.h"
#include "TextFile.h"
#include "TransanctionPages.h"
#include "TransanctionTestHost.h"

namespace varnelle {
namespace {

using test_support::TerminalFolder;
using test_support::TextFileParams;
using test_support::TransanctionTestHost;

constexpr int kStrategy = 3;

TContractInfo Brent() {
  TContractInfo info;
  info.SecurityCode = "BRF4";
  info.ClassCode = "SPBFUT";
  info.ContractType = "Fut";
  info.Tick = 0.01;
  info.PriceDigits = 2;
  info.Bid = 75.40;
  info.Ask = 75.50;
  info.TeorPrice = 75.46;
  info.LastPrice = 75.44;
  return info;
}

// The editor over a real transaction manager appending to a terminal file in a temporary
// folder: what the dialog shows is what leaves for the terminal.
class OrderEditorDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    host.journalFolder = terminal.folder.File("journal");
    ASSERT_TRUE(manager.Init(TextFileParams(terminal.Path())));
    portfel.SetCell(pcActive, 1, "1");
    portfel.SetCell(pcCode, 1, "BRF4");
    portfel.SetCell(pcQtty, 1, "5");
    portfel.SetCell(pcQttyFact, 1, "7");  // two lots beyond the plan: to be sold back
    portfel.SetCell(pcBalance, 1, "0");
    Show();
  }

  void Show() {
    const TOrderEditorOpening opening = TOrderEditorModel::FromPortfel(
        {.Portfel = &portfel, .Row = 1, .Contract = quotes, .Account = manager.GetAccount()});
    ASSERT_TRUE(opening.Model) << opening.Refusal;
    model = std::make_unique<TOrderEditorModel>(*opening.Model);
    TOrderEditor::Params params;
    params.clock = &host.clock;
    params.quotes = [this] { return quotes; };
    params.confirm = [this](int qtty, double) {
      return model->ConfirmProblem(portfel, qtty,
                                   HasActiveOrder(manager.GetOrderList(), kStrategy, "BRF4"));
    };
    dialog = std::make_unique<TOrderEditor>(*model, std::move(params));
    dialog->show();
  }

  template <class T>
  T* Child(const char* name) {
    T* child = dialog->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QPushButton* Ok() { return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok); }
  // Types into a field one key at a time over what it held.
  void Type(QAbstractSpinBox* box, const char* text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  std::string Sent() {
    host.clock.Advance(TTransanctionManager::kSendInterval);
    return ReadTextFile(terminal.TransFile());
  }

  TransanctionTestHost host;
  TransIdCounter counter;
  TerminalFolder terminal;
  TTransanctionManager manager{host, counter};
  StringGrid portfel{kPortfelColumnCount, 2, 0, 1};
  TContractInfo quotes = Brent();
  std::unique_ptr<TOrderEditorModel> model;
  std::unique_ptr<TOrderEditor> dialog;
};

TEST_F(OrderEditorDialogTest, TheSideShownIsTheSideSent) {
  EXPECT_TRUE(Child<QRadioButton>("rbSell")->isChecked());
  EXPECT_FALSE(Child<QRadioButton>("rbBuy")->isChecked());
  EXPECT_EQ(Child<QComboBox>("cmbInstrument")->currentText(), "BRF4");
  EXPECT_EQ(Child<QComboBox>("cmbAccount")->currentText(), "SPBFUT00abc");
  auto* price = Child<TPriceSpinBox>("spPrice");
  auto* qtty = Child<TQuantitySpinBox>("spQtty");
  EXPECT_EQ(price->text(), "75,40");  // the bid, to sell
  EXPECT_EQ(qtty->text(), "2");

  Type(price, "75.45");
  EXPECT_EQ(price->Price(), 75.45);
  EXPECT_EQ(price->text(), "75.45");
  Type(qtty, "2350");  // beyond the two lots still to sell: the keys after "2" are refused
  EXPECT_EQ(qtty->text(), "2");
  Type(qtty, "1");
  ASSERT_TRUE(Ok()->isEnabled());
  QTest::mouseClick(Ok(), Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);

  // What "Ok" hands over goes out on the side shown.
  ASSERT_EQ(model->Side(), TOrderSide::osSell);
  EXPECT_EQ(manager.SellMarket(kStrategy, quotes, dialog->GetQuantity(), dialog->GetPrice(), 0),
            50000001);
  EXPECT_EQ(Sent(),
            "ACCOUNT=SPBFUT00abc; CLIENT_CODE=Book1_3; TYPE=L; TRANS_ID=50000001; "
            "CLASSCODE=SPBFUT; SECCODE=BRF4; ACTION=NEW_ORDER; OPERATION=S; PRICE=75,45; "
            "QUANTITY=1;\r\n");
}

TEST_F(OrderEditorDialogTest, OkNeedsAPriceAboveZeroOnTheTickGrid) {
  auto* price = Child<TPriceSpinBox>("spPrice");
  Type(price, "0");
  EXPECT_EQ(price->text(), "0");
  EXPECT_FALSE(Ok()->isEnabled());
  Type(price, "75,455");  // the third decimal is refused as typed
  EXPECT_EQ(price->text(), "75,45");
  EXPECT_TRUE(Ok()->isEnabled());
  price->selectAll();
  QTest::keyClick(price, Qt::Key_Delete);  // the field emptied
  EXPECT_EQ(price->text(), "");
  EXPECT_FALSE(Ok()->isEnabled());
  QTest::mouseClick(Ok(), Qt::LeftButton);
  EXPECT_TRUE(dialog->isVisible());
}

// A fill between opening and "Ok" leaves nothing to sell: the order is refused, the
// dialog says why and stays open.
TEST_F(OrderEditorDialogTest, OkChecksThePositionAgain) {
  portfel.SetCell(pcQttyFact, 1, "5");
  QTest::mouseClick(Ok(), Qt::LeftButton);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_NE(dialog->result(), QDialog::Accepted);
  EXPECT_NE(Child<QLabel>("lbProblem")->text().toStdString().find("Остаток позиции BRF4 теперь 0"),
            std::string::npos);
  EXPECT_EQ(Sent(), "");
}

TEST_F(OrderEditorDialogTest, QuotesFollowTheMarketAndADoubleClickTakesOne) {
  EXPECT_EQ(Child<QLabel>("lbBid")->text(), "75,4");
  EXPECT_EQ(Child<QLabel>("lbAsk")->text(), "75,5");
  quotes.Bid = 75.43;
  quotes.TeorPrice = 75.47;
  host.clock.Advance(std::chrono::seconds(1));
  EXPECT_EQ(Child<QLabel>("lbBid")->text(), "75,43");
  EXPECT_EQ(Child<QLabel>("lbTeorPrice")->text(), "75,47");
  QTest::mouseDClick(Child<QLabel>("lbBid"), Qt::LeftButton);
  EXPECT_EQ(Child<TPriceSpinBox>("spPrice")->Price(), 75.43);
}

// A comma marks the decimals as a point does: 1,5 is one and a half, never 15.
TEST(PriceField, CommaAndPointTypedOneKeyAtATime) {
  struct Case {
    const char* typed;
    int decimals;
    double tick;
    double price;
  };
  for (const Case& c : {Case{"1,5", 1, 0.1, 1.5},
                        {"1.5", 1, 0.1, 1.5},
                        {"75.45", 2, 0.01, 75.45},
                        {"11,125", 3, 0.005, 11.125},
                        {"122510", 0, 10, 122510}}) {
    TPriceSpinBox box;
    box.SetField({c.decimals, c.tick, 1e8}, c.tick);
    box.show();
    box.setFocus();
    box.selectAll();
    QTest::keyClicks(&box, c.typed);
    EXPECT_EQ(box.Price(), c.price) << c.typed;
    EXPECT_DOUBLE_EQ(box.value(), c.price) << c.typed;
  }
  // Decimals before the value: a price set on the field keeps its last digit.
  TPriceSpinBox box;
  box.SetField({3, 0.005, 1e8}, 0.005);
  box.setValue(11.125);
  EXPECT_EQ(box.text(), "11,125");
}

TEST(QuantityField, WholeLotsTypedOneKeyAtATime) {
  struct Case {
    const char* typed;
    int min;
    int max;
    const char* shown;
  };
  for (const Case& c : {Case{"2350", -1000000, 1000000, "2350"},
                        {"-3", -1000000, 1000000, "-3"},
                        {"1,5", 1, 1000, "15"},  // the separator is refused, not dropped later
                        {"-3", 1, 1000, "3"}}) {
    TQuantitySpinBox box;
    box.SetField({c.min, c.max});
    box.show();
    box.setFocus();
    box.selectAll();
    QTest::keyClicks(&box, c.typed);
    EXPECT_EQ(box.text().toStdString(), c.shown) << c.typed;
    EXPECT_EQ(box.Quantity(), std::stoi(c.shown)) << c.typed;
    EXPECT_EQ(box.value(), std::stoi(c.shown)) << c.typed;
  }
}

}  // namespace
}  // namespace varnelle
