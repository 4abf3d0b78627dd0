/*
 * Follows orders from BuyMarket, SellMarket and RemoveOrder into the terminal's trans.tri file
 * under tr_files. Init checks the folder and the file and reports the connection status. Each
 * accepted request takes the next number from the shared TransIdCounter and adds an Active row to
 * the transaction log, with the line in column 0, the file in column 1 and the state in column 2.
 * On the host clock the manager writes one waiting row per 200 ms tick, after whatever the
 * terminal already wrote and in the file's encoding, then marks the row Passed. Rows keep waiting
 * while sending is switched off or the file is missing or cannot be written.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TextEncoding.h"
#include "TransanctionTestHost.h"

namespace varnelle {
namespace {

using test_support::Contract;
using test_support::TempFolder;
using test_support::TerminalFolder;
using test_support::TextFileParams;
using test_support::TransanctionTestHost;
using namespace std::chrono_literals;

// A card whose manager appends to a real "trans.tri" in a temporary terminal folder.
struct TextFileCard {
  TransanctionTestHost host;
  TransIdCounter counter;
  TerminalFolder terminal;
  TTransanctionManager manager{host, counter};

  // The text given is what trans.tri holds before the test starts; the journal goes into its own
  // folder beside tr_files.
  explicit TextFileCard(const std::string& written = "") : terminal(written) {
    host.journalFolder = (terminal.folder.Path() / "journal").string();
  }
  bool Init() { return manager.Init(TextFileParams(terminal.Path())); }
  // Reads the whole trans.tri so tests compare its exact contents, encoding and line ends
  // included.
  std::string File() const { return TempFolder::Read(terminal.TransFile()); }
  const StringGrid& Log() const { return manager.GridTransanctionLog(); }
};

// Builds the expected NEW_ORDER line for card Book1, strategy 0. The fields come in a fixed order
// separated by "; ", and the price is passed in already formatted.
std::string Text(int transId, const char* code, const char* op, const char* price, int qtty) {
  return std::string("ACCOUNT=SPBFUT00abc; CLIENT_CODE=Book1_0; TYPE=L; TRANS_ID=") +
         std::to_string(transId) + "; CLASSCODE=" + GetClassCodeForts(code) + "; SECCODE=" + code +
         "; ACTION=NEW_ORDER; OPERATION=" + op + "; PRICE=" + price +
         "; QUANTITY=" + std::to_string(qtty) + ";";
}

TEST(TransanctionSend, InitChecksTheTextFileChannel) {
  TransanctionTestHost host;
  TempFolder empty;
  // Init against a folder that does not exist fails, sets the error status and logs the tr_files
  // path it looked for.
  TTransanctionManager noFolder(host);
  EXPECT_FALSE(noFolder.Init(TextFileParams(empty.File("absent"))));
  EXPECT_EQ(host.connectionStatus, "ОШИБКА");
  EXPECT_TRUE(host.Logged("Неправильно указан путь к файлам транзанкций Quik! " +
                          (std::filesystem::path(empty.File("absent")) / "tr_files").string()));

  // With tr_files present but no trans.tri, Init still fails and logs the name of the missing
  // file.
  std::filesystem::create_directories(empty.Path() / "tr_files");
  TTransanctionManager noFile(host);
  EXPECT_FALSE(noFile.Init(TextFileParams(empty.Path().string())));
  EXPECT_TRUE(
      host.Logged("Файл транзанкций Quik: " + empty.File("tr_files/trans.tri") + " не найден!"));

  // A TerminalFolder provides both the folder and the file, so Init succeeds and the connection
  // line is logged under the transaction manager's source.
  TextFileCard card;
  EXPECT_TRUE(card.Init());
  EXPECT_TRUE(card.manager.InitStatus());
  EXPECT_TRUE(card.manager.IsQuikConnected());
  EXPECT_TRUE(
      card.host.Logged("Соединение с терминалом QUIK установлено. Способ подключения - TEXTFILE"));
  EXPECT_EQ(card.host.logSources.back(), "Менеджер транзанкций");
}

TEST(TransanctionSend, OneRowPerTickAppendedAfterWhatTheTerminalWrote) {
  // The terminal's own line, Windows-1251, with its line end.
  TextFileCard card(Utf8ToCp1251("ЧУЖАЯ СТРОКА") + "\r\n");
  ASSERT_TRUE(card.Init());
  // Both orders are queued at once and take 50000001 and 50000002; RIZ5 is bought at 150000 plus
  // 50.
  EXPECT_EQ(card.manager.BuyMarket(0, Contract("RIZ5"), 2, 150000, 50), 50000001);
  EXPECT_EQ(card.manager.SellMarket(0, Contract("BR65BL4"), 1, 1.4, 0.05), 50000002);
  EXPECT_EQ(card.Log().Cell(2, 1), "Active");
  EXPECT_EQ(card.Log().Cell(2, 2), "Active");

  // The first tick comes at 200 ms: at 199 ms the file is untouched, and one more millisecond
  // writes exactly one row.
  card.host.clock.Advance(199ms);
  EXPECT_EQ(card.File(), Utf8ToCp1251("ЧУЖАЯ СТРОКА") + "\r\n");
  card.host.clock.Advance(1ms);
  const std::string first = Text(50000001, "RIZ5", "B", "150050", 2);
  EXPECT_EQ(card.File(), Utf8ToCp1251("ЧУЖАЯ СТРОКА") + "\r\n" + first + "\r\n");
  EXPECT_EQ(card.Log().Cell(2, 1), "Passed");
  EXPECT_EQ(card.Log().Cell(2, 2), "Active");

  // The next tick writes the second row. Its sell price of 1,35 is 1.4 minus 0.05, written with a
  // decimal comma.
  card.host.clock.Advance(200ms);
  const std::string second = Text(50000002, "BR65BL4", "S", "1,35", 1);
  EXPECT_EQ(card.File(), Utf8ToCp1251("ЧУЖАЯ СТРОКА") + "\r\n" + first + "\r\n" + second + "\r\n");
  EXPECT_EQ(card.Log().Cell(0, 2), second);
  EXPECT_EQ(card.Log().Cell(1, 2), card.terminal.TransFile());

  // Nothing is sent twice.
  card.host.clock.Advance(1000ms);
  EXPECT_EQ(card.File().size(),
            (Utf8ToCp1251("ЧУЖАЯ СТРОКА") + "\r\n" + first + "\r\n" + second + "\r\n").size());
  EXPECT_TRUE(card.host.Logged("Отправка заявки: " + first));
}

TEST(TransanctionSend, LineEndsAndEncodingFollowTheFile) {
  struct Case {
    std::string written;
    std::string expectedBefore;  // what precedes the appended line
    bool utf8;
  } cases[] = {
      {"", "", false},
      {"A=1;\r\n", "A=1;\r\n", false},
      {"A=1;", "A=1;\r\n", false},  // the terminal's unended last line stays its own
      {"\xEF\xBB\xBF", "\xEF\xBB\xBF", true},
      {"\xEF\xBB\xBF"
       "A=1;",
       "\xEF\xBB\xBF"
       "A=1;\r\n",
       true},
  };
  // Each case starts from its own file. A missing line end is added before the new line. In the
  // cases flagged utf8 the line stays UTF-8, and in the rest it is converted to Windows-1251.
  for (const Case& c : cases) {
    TextFileCard card(c.written);
    // The card name Трейдер gives CLIENT_CODE Трейдер_1 for strategy 1.
    card.manager.Init(TextFileParams(card.terminal.Path(), "Трейдер"));
    card.manager.BuyMarket(1, Contract("RIZ5"), 1, 100, 0);
    card.host.clock.Advance(200ms);
    const std::string line =
        "ACCOUNT=SPBFUT00abc; CLIENT_CODE=Трейдер_1; TYPE=L; "
        "TRANS_ID=50000001; CLASSCODE=SPBFUT; SECCODE=RIZ5; "
        "ACTION=NEW_ORDER; OPERATION=B; PRICE=100; QUANTITY=1;";
    EXPECT_EQ(card.File(), c.expectedBefore + (c.utf8 ? line : Utf8ToCp1251(line)) + "\r\n")
        << c.written;
  }
}

TEST(TransanctionSend, PriceAndClassCodeOfTheSentLine) {
  struct Case {
    const char* code;
    bool buy;
    double lastPrice;
    double slippage;
    const char* price;
  } cases[] = {
      {"BRF4", true, 75.4, 0.05, "75,45"},   {"RI150000BL5", true, 250, 0, "250"},
      {"RIZ5", false, 150000, 50, "149950"}, {"BR65BL4", false, 1.4, 0.05, "1,35"},
      {"NGH4", true, 2.1, 0.025, "2,125"},   {"SiH4", true, 90000, 1, "90001"},
  };
  // The buy price is the last price plus slippage and the sell price is the last price minus it.
  // So 75.4 + 0.05 gives 75,45, 2.1 + 0.025 gives 2,125 and 150000 − 50 gives 149950, while whole
  // values show no decimals.
  for (const Case& c : cases) {
    TextFileCard card;
    ASSERT_TRUE(card.Init());
    const int transId =
        c.buy ? card.manager.BuyMarket(0, Contract(c.code), 3, c.lastPrice, c.slippage)
              : card.manager.SellMarket(0, Contract(c.code), 3, c.lastPrice, c.slippage);
    ASSERT_EQ(transId, 50000001) << c.code;
    card.host.clock.Advance(200ms);
    EXPECT_EQ(card.File(), Text(50000001, c.code, c.buy ? "B" : "S", c.price, 3) + "\r\n")
        << c.code;
  }
}

TEST(TransanctionSend, NumberingAcrossTwoCardsAndAfterClearing) {
  TransanctionTestHost host;
  TransIdCounter counter;
  TerminalFolder terminal;
  // Both managers share one counter, so numbers run on across the cards in the order the requests
  // arrive.
  TTransanctionManager ri(host, counter), br(host, counter);
  ASSERT_TRUE(ri.Init(TextFileParams(terminal.Path(), "RiBook")));
  ASSERT_TRUE(br.Init(TextFileParams(terminal.Path(), "BrBook")));
  // The reply and order files are filled so the clearing below can be seen to empty them too.
  terminal.folder.Write("tr_files/trans.trr", "reply");
  terminal.folder.Write("tr_files/trans.tro", "order");
  EXPECT_EQ(ri.BuyMarket(0, Contract("RIZ5"), 1, 100, 0), 50000001);
  EXPECT_EQ(br.BuyMarket(0, Contract("BRF4"), 1, 80, 0), 50000002);
  EXPECT_EQ(ri.BuyMarket(0, Contract("RIZ5"), 1, 100, 0), 50000003);
  // "Очистить журнал": the log and the terminal's files are emptied, numbers go on,
  // since the robots follow their orders by them.
  ri.ClearTransanctionLog();
  ri.ClearTransanctionFiles();
  // The log keeps its title row and one blank row. All three files stay in place and are only
  // emptied.
  EXPECT_EQ(ri.GridTransanctionLog().RowCount(), 2);
  EXPECT_EQ(ri.GridTransanctionLog().Cell(0, 1), "");
  for (const char* name : {"trans.tri", "trans.trr", "trans.tro"}) {
    EXPECT_TRUE(std::filesystem::exists(terminal.folder.File(std::string("tr_files/") + name)));
    EXPECT_EQ(TempFolder::Read(terminal.folder.File(std::string("tr_files/") + name)), "");
  }
  // Numbering goes on at 50000004 after the clear, and ri's new row is again first in its log.
  EXPECT_EQ(br.BuyMarket(0, Contract("BRF4"), 1, 80, 0), 50000004);
  EXPECT_EQ(ri.BuyMarket(0, Contract("RIZ5"), 1, 100, 0), 50000005);
  EXPECT_EQ(ri.GridTransanctionLog().Cell(0, 1).find("TRANS_ID=50000005;") != std::string::npos,
            true);
}

TEST(TransanctionSend, RequestsThatBuildNothing) {
  struct Case {
    const char* what;
    int qtty;
    double lastPrice;
    double slippage;
    bool buy;
    int result;
    int numbersTaken;
    bool refusalLogged;
  } cases[] = {
      {"last price 0", 3, 0, 5, true, -1, 0, false},
      {"quantity 0", 0, 100, 0, true, -1, 1, false},
      {"negative quantity", -2, 100, 0, true, -1, 0, true},
      {"negative price", 1, -10, 0, true, -1, 0, true},
      {"sale pushed to 0", 1, 10, 10, false, -1, 0, true},
      {"sale pushed below 0", 1, 10, 20, false, -1, 0, true},
      {"below the code's last digit", 1, 0.004, 0, true, -1, 0, true},
  };
  for (const Case& c : cases) {
    TextFileCard card;
    ASSERT_TRUE(card.Init());
    const std::size_t linesBefore = card.host.log.size();
    const int result =
        c.buy ? card.manager.BuyMarket(0, Contract("BRF4"), c.qtty, c.lastPrice, c.slippage)
              : card.manager.SellMarket(0, Contract("BRF4"), c.qtty, c.lastPrice, c.slippage);
    // A last price of 0 or a quantity of 0 fails without a log line; quantity 0 still takes a
    // number and the others take none. Every other case logs a refusal for BRF4; 10 − 10 pushes
    // the sale to 0, and 0.004 is finer than the code's last digit.
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(card.counter.Taken(), c.numbersTaken) << c.what;
    EXPECT_EQ(card.Log().Cell(0, 1), "") << c.what;
    EXPECT_EQ(card.host.LoggedStarting("Заявка отклонена: BRF4"), c.refusalLogged) << c.what;
    // Cases that fail without a log line must leave the host log exactly as long as before.
    if (!c.refusalLogged) {
      EXPECT_EQ(card.host.log.size(), linesBefore) << c.what;
    }
    // 400 ms covers two ticks, so any queued row would already be in the file.
    card.host.clock.Advance(400ms);
    EXPECT_EQ(card.File(), "") << c.what;
  }
}

TEST(TransanctionSend, TradingNotAllowedQueuesNothing) {
  TextFileCard card;
  auto params = TextFileParams(card.terminal.Path());
  params.AllowTrade = false;
  ASSERT_TRUE(card.manager.Init(params));
  // Nothing will follow the order, so no number is handed back for it.
  EXPECT_EQ(card.manager.BuyMarket(0, Contract("RIZ5"), 1, 100, 0), -1);
  // The line is still built and logged with number 50000001, but no log row is added and nothing
  // reaches the file.
  EXPECT_TRUE(card.host.Logged("Отправка заявки: " + Text(50000001, "RIZ5", "B", "100", 1)));
  EXPECT_EQ(card.Log().RowCount(), 2);
  EXPECT_EQ(card.Log().Cell(0, 1), "");
  card.host.clock.Advance(400ms);
  EXPECT_EQ(card.File(), "");
}

TEST(TransanctionSend, BeforeInitNothingIsTakenOrSent) {
  TextFileCard card;
  EXPECT_EQ(card.manager.BuyMarket(0, Contract("RIZ5"), 1, 100, 0), -1);
  EXPECT_EQ(card.manager.SellMarket(0, Contract("RIZ5"), 1, 100, 0), -1);
  EXPECT_EQ(card.manager.RemoveOrder(0, Contract("RIZ5"), 123), -1);
  // Before Init neither orders nor removals take a number or add a row.
  EXPECT_EQ(card.counter.Taken(), 0);
  EXPECT_EQ(card.Log().Cell(0, 1), "");
  EXPECT_FALSE(card.manager.IsQuikConnected());
  card.host.clock.Advance(1000ms);
  EXPECT_EQ(card.File(), "");
  // After Init the first order gets the first number.
  ASSERT_TRUE(card.Init());
  // The first order after Init gets 50000001, since the failed requests took no number.
  EXPECT_EQ(card.manager.BuyMarket(0, Contract("RIZ5"), 1, 100, 0), 50000001);
}

TEST(TransanctionSend, AFailedInitLeavesNothingQueuedOrSent) {
  TextFileCard card;
  ASSERT_TRUE(card.Init());
  // With sending off, the order stays queued as an Active row.
  card.manager.SetSendingEnabled(false);
  ASSERT_EQ(card.manager.BuyMarket(0, Contract("RIZ5"), 1, 100, 0), 50000001);
  // The terminal's file disappears; the card initialises again and fails.
  std::filesystem::remove(card.terminal.TransFile());
  // The failed Init marks the still-queued row Failed. Later orders return -1 without taking a
  // number.
  EXPECT_FALSE(card.Init());
  EXPECT_FALSE(card.manager.InitStatus());
  EXPECT_EQ(card.Log().Cell(2, 1), "Failed");
  EXPECT_EQ(card.manager.BuyMarket(0, Contract("RIZ5"), 1, 100, 0), -1);
  EXPECT_EQ(card.counter.Taken(), 1);
  // The file comes back and a later Init succeeds: the order of before stays unsent.
  card.terminal.folder.Write("tr_files/trans.tri", "");
  // A later successful Init does not resend the Failed row, even after five ticks.
  ASSERT_TRUE(card.Init());
  card.host.clock.Advance(1000ms);
  EXPECT_EQ(card.File(), "");
}

TEST(TransanctionSend, SendingWaitsForItsSwitchAndForTheFile) {
  TextFileCard card;
  auto params = TextFileParams(card.terminal.Path());
  params.AllowTransanction = false;
  ASSERT_TRUE(card.manager.Init(params));
  // With AllowTransanction off the row stays Active through five ticks.
  card.manager.BuyMarket(0, Contract("RIZ5"), 1, 100, 0);
  card.host.clock.Advance(1000ms);
  EXPECT_EQ(card.Log().Cell(2, 1), "Active");
  EXPECT_EQ(card.File(), "");

  card.manager.SetSendingEnabled(true);
  // Enabling sending while the file is missing keeps the row waiting rather than failing it.
  std::filesystem::remove(card.terminal.TransFile());
  card.host.clock.Advance(1000ms);
  EXPECT_EQ(card.Log().Cell(2, 1), "Active");  // no file: the row waits

  // Once the file is back, the very next tick writes the row.
  card.terminal.folder.Write("tr_files/trans.tri", "");
  card.host.clock.Advance(200ms);
  EXPECT_EQ(card.Log().Cell(2, 1), "Passed");
  EXPECT_EQ(card.File(), Text(50000001, "RIZ5", "B", "100", 1) + "\r\n");
}

TEST(TransanctionSend, AnUnwritableFileKeepsTheRowWaiting) {
  TextFileCard card;
  ASSERT_TRUE(card.Init());
  card.manager.BuyMarket(0, Contract("RIZ5"), 1, 100, 0);
  // Column 1 names the file the row goes to; a folder in its place cannot take a line.
  std::filesystem::remove(card.terminal.TransFile());
  // Writing fails at each tick; the row stays Active and the failure is logged with the file's
  // path.
  std::filesystem::create_directory(card.terminal.TransFile());
  card.host.clock.Advance(200ms);
  EXPECT_EQ(card.Log().Cell(2, 1), "Active");
  EXPECT_TRUE(card.host.Logged("Ошибка записи в файл транзанкций: " + card.terminal.TransFile()));
}

TEST(TransanctionSend, RemovalOnlyOfAnActiveOrder) {
  TextFileCard card;
  ASSERT_TRUE(card.Init());
  // A hand-built two-row block: each row starts with an extra RIZ5 cell before its 15 order
  // columns, which gives 16 columns.
  TVariantTable table;
  table.RowCount = 2;
  table.ColCount = 16;
  auto row = [](const char* status, double number) {
    return std::vector<Variant>{std::string("RIZ5"),
                                std::string("SPBFUT"),
                                std::string("SPBFUT00abc"),
                                number,
                                std::string("05.03.2024"),
                                std::string("10:00:00"),
                                std::string(""),
                                std::string("Купля"),
                                100.0,
                                1.0,
                                1.0,
                                100.0,
                                std::string("Book1_2"),
                                std::string(status),
                                50000001.0};
  };
  for (const auto& r : {row("Активна", 1234567890), row("Исполнена", 777)}) {
    table.Cells.push_back(std::string("RIZ5"));
    table.Cells.insert(table.Cells.end(), r.begin(), r.end());
  }
  card.manager.OnOrderListUpdate("[Book1]OrderList", table, {0, 0, 15, 1});

  // The executed order 777, number 0 and the unknown 555 are each refused without taking a number;
  // only the active order gives a KILL_ORDER line.
  EXPECT_EQ(card.manager.RemoveOrder(2, Contract("RIZ5"), 777), -1);
  EXPECT_EQ(card.manager.RemoveOrder(2, Contract("RIZ5"), 0), -1);
  EXPECT_EQ(card.manager.RemoveOrder(2, Contract("RIZ5"), 555), -1);
  EXPECT_EQ(card.counter.Taken(), 0);
  EXPECT_EQ(card.manager.RemoveOrder(2, Contract("RIZ5"), 1234567890), 50000001);
  card.host.clock.Advance(200ms);
  // The kill line carries CLIENT_CODE Book1_2 and ORDER_KEY, with no TYPE, OPERATION, PRICE or
  // QUANTITY.
  EXPECT_EQ(card.File(),
            "ACCOUNT=SPBFUT00abc; CLIENT_CODE=Book1_2; ORDER_KEY=1234567890; "
            "TRANS_ID=50000001; CLASSCODE=SPBFUT; SECCODE=RIZ5; ACTION=KILL_ORDER;\r\n");
}

}  // namespace
}  // namespace varnelle
