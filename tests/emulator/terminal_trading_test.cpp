/*
 * Tests the terminal's trading path end to end, using a temporary folder and a TTableManager on a
 * free port. The fixture subscribes to the order and trade topics and keeps each poked row in a
 * map under its absolute row number. It then creates the terminal on the manager's port, leaves
 * one buy line in the transaction file, and only after that starts trading in the folder. Tests
 * append CP1251 lines to the file and wait on the Qt event loop until the exchange's orders or the
 * collected rows show the result.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <fstream>
#include <map>

#include "TableManager.h"
#include "TempFolder.h"
#include "Terminal.h"
#include "TerminalFolder.h"
#include "TextEncoding.h"

// The emulated terminal's trading side over its real links: transactions appended to its
// transaction file come back as order and trade rows poked to the workstation's tables.
namespace varnelle::emulator {
namespace {

using test_support::TempFolder;

constexpr int kDeadlineMs = 10000;

// Port 0 lets the server take any free port; the real port is read back through ServerPort.
PokeServerConfig AnyPort() {
  PokeServerConfig config;
  config.port = 0;
  return config;
}
const DateTime kNow = MakeDateTime(MakeDate(2026, 3, 5), 11, 30, 15);

std::string Text(const Variant& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  // Numbers arrive as doubles and are compared as integer text: 7.0 becomes "7" and any fraction
  // is dropped; other kinds give an empty string.
  if (const auto* d = std::get_if<double>(&v)) return std::to_string(static_cast<long long>(*d));
  return "";
}

class TerminalTradingTest : public testing::Test {
 protected:
  TerminalTradingTest() : tables(AnyPort()) {
    tables.SetDdeName("Varnelle");
    // Subscriptions are registered before the terminal is created and connects to this port.
    Subscribe("[Книга]OrderList", orders);
    Subscribe("[Книга]TransanctionList", trades);
    InstrumentConfig ri;
    ri.workbook = "Книга";
    ClientOptions link;
    link.port = tables.Server()->ServerPort();
    terminal = std::make_unique<Terminal>(std::vector{ri}, 5, 1, link, [](const std::string&) {});
    // A line the terminal handled in an earlier run is not taken again.
    std::filesystem::create_directories(folder.Path() / "tr_files");
    // This line is written before StartTrading; the first test checks that it never becomes an
    // order.
    Append(Buy(1, 3) + "\r\n");
    terminal->Start(kNow);
    terminal->StartTrading({folder.Path().string(), {"SPBFUT00CAS"}, 0, 5});
  }

  void Subscribe(const std::string& topic, std::map<int, std::vector<std::string>>& rows) {
    tables.AddTable(topic,
                    [&rows](const std::string&, const TVariantTable& cells, const TRect& at) {
                      for (int r = 0; r < cells.RowCount; ++r) {
                        std::vector<std::string> row;
                        for (int c = 0; c < cells.ColCount; ++c)
                          row.push_back(Text(cells.Cell(r, c)));
                        rows[at.Top + r] = row;
                      }
                    });
  }

  std::string Buy(int transId, int qtty) const {
    // One tick of 10 above the rounded price, so a price rounding to 120000 gives 120010; while
    // terminal is still null the line falls back to 0 and RIH6.
    const double ask = RoundToTick(terminal ? terminal->Model(0).Price() : 0, 10) + 10;
    return "ACCOUNT=SPBFUT00CAS; CLIENT_CODE=Книга_2; TYPE=L; TRANS_ID=" + std::to_string(transId) +
           "; CLASSCODE=SPBFUT; SECCODE=" + (terminal ? terminal->Model(0).Futures() : "RIH6") +
           "; ACTION=NEW_ORDER; OPERATION=B; PRICE=" + std::to_string(static_cast<long>(ask)) +
           "; QUANTITY=" + std::to_string(qtty) + ";";
  }

  // The client code is Cyrillic, so the line is converted to CP1251 bytes before it reaches the
  // file.
  void Append(const std::string& utf8) { AppendBytes(Utf8ToCp1251(utf8)); }
  void AppendBytes(const std::string& bytes) {
    // Binary append mode writes the bytes and \r\n as given and always adds to the end, the way
    // another program would add lines.
    std::ofstream(TransFilePath(folder.Path().string()), std::ios::binary | std::ios::app) << bytes;
  }

  // Data rows only: row 0 holds the titles.
  std::size_t DataRows(const std::map<int, std::vector<std::string>>& rows) const {
    // Maps rows {0, 1, 2} to 2 and {1} to 1; an empty map counts as 0.
    return rows.empty() ? 0 : rows.size() - (rows.count(0) ? 1 : 0);
  }

  TempFolder folder;
  TTableManager tables;
  std::map<int, std::vector<std::string>> orders, trades;
  std::unique_ptr<Terminal> terminal;
};

TEST_F(TerminalTradingTest, TheFolderLooksLikeATerminalsAndOldLinesAreNotReplayed) {
  const auto root = folder.Path();
  EXPECT_TRUE(std::filesystem::is_regular_file(root / "info.exe"));
  EXPECT_TRUE(std::filesystem::is_regular_file(root / "trans2quik.port"));
  std::ifstream port(root / "trans2quik.port");
  int number = 0;
  port >> number;
  // The port file names the port of the terminal's link.
  EXPECT_EQ(number, terminal->Link()->Port());
  ASSERT_TRUE(QTest::qWaitFor([&] { return orders.count(0) > 0; }, kDeadlineMs));
  // The pre-written line has had time to be read and has produced no order.
  QTest::qWait(300);  // three looks at the file
  EXPECT_TRUE(terminal->TheExchange()->Orders().empty());
}

TEST_F(TerminalTradingTest, AnAppendedLineBecomesOrderAndTradeRowsPokedBack) {
  const std::string line = Utf8ToCp1251(Buy(50000001, 7) + "\r\n");
  // The first 40 bytes end mid-line: the orders table still arrives, but no order is made until
  // the rest of the line comes.
  AppendBytes(line.substr(0, 40));  // half a line: the terminal waits for its end
  ASSERT_TRUE(QTest::qWaitFor([&] { return orders.count(0) > 0; }, kDeadlineMs));
  EXPECT_TRUE(terminal->TheExchange()->Orders().empty());
  AppendBytes(line.substr(40));

  ASSERT_TRUE(QTest::qWaitFor([&] { return DataRows(trades) == 1; }, kDeadlineMs));
  ASSERT_EQ(DataRows(orders), 1u);
  const std::vector<std::string>& order = orders.at(1);
  ASSERT_EQ(order.size(), 16u);
  EXPECT_EQ(order[1], terminal->Model(0).Futures());
  EXPECT_EQ(order[3], "SPBFUT00CAS");
  EXPECT_EQ(order[8], "Купля");
  EXPECT_EQ(order[10], "7");
  // Of 7 bought, column 11 shows 2 still active while the first trade's column 10 shows 5; trade
  // column 5 matches order column 4.
  EXPECT_EQ(order[11], "2");
  EXPECT_EQ(order[13], "Книга_2");
  EXPECT_EQ(order[14], "Активна");
  EXPECT_EQ(order[15], "50000001");
  const std::vector<std::string>& trade = trades.at(1);
  ASSERT_EQ(trade.size(), 13u);
  EXPECT_EQ(trade[5], order[4]);
  EXPECT_EQ(trade[10], "5");
  EXPECT_EQ(trade[12], "Книга_2");

  // A step of zero time fills the rest: the order's column 11 goes to 0, its state to Исполнена,
  // and a second trade of 2 arrives.
  terminal->Step(kNow, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return DataRows(trades) == 2; }, kDeadlineMs));
  EXPECT_EQ(orders.at(1)[11], "0");
  EXPECT_EQ(orders.at(1)[14], "Исполнена");
  EXPECT_EQ(trades.at(2)[10], "2");
}

TEST_F(TerminalTradingTest, LinesWaitWhileTheExchangeIsAwayAndAClearedFileIsReadAgain) {
  // While the exchange is off, the appended line waits and no order is made; switching the
  // exchange back on lets it through.
  EXPECT_EQ(terminal->Command("exchange off"), "биржа: связи нет");
  Append(Buy(50000001, 1) + "\r\n");
  QTest::qWait(300);
  EXPECT_TRUE(terminal->TheExchange()->Orders().empty());
  terminal->Command("exchange on");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return terminal->TheExchange()->Orders().size() == 1; }, kDeadlineMs));

  // After the file is truncated to zero, the terminal reads it from the start again, so the next
  // appended line becomes the second order.
  std::filesystem::resize_file(TransFilePath(folder.Path().string()), 0);
  QTest::qWait(150);
  Append(Buy(50000002, 1) + "\r\n");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return terminal->TheExchange()->Orders().size() == 2; }, kDeadlineMs));
  EXPECT_EQ(terminal->TheExchange()->Orders()[1].transId, 50000002);
}

}  // namespace
}  // namespace varnelle::emulator
