/*
 * Tests how the main window turns link events into status texts and log lines. LinkThread answers
 * every request with an empty Reply. Its port is written into a terminal folder prepared here, and
 * the settings point at that folder and at the library path from the build. The form gets the
 * store only after it has started, so the gateway is built from the stored values when first asked
 * for.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QTest>

#include "GlobalSettings.h"
#include "LinkThread.h"
#include "Quik.h"
#include "TerminalFolder.h"
#include "WorkstationFixture.h"

// The main window's gateway: made on first need, its link events turned into the three
// status texts and one terminal line per change.
namespace varnelle {
namespace {

using test_support::LinkThread;
using test_support::Workstation;

// Upper bound in milliseconds for waiting on a log line written from the link's thread.
constexpr int kDeadlineMs = 10000;
const std::string P = "Сообщение терминала: ";

class MainFormQuikTest : public testing::Test {
 protected:
  // Members start in the order they are declared, so ws exists before store uses its folder. The
  // values are stored before the form starts.
  MainFormQuikTest()
      : link([](const std::string&) { return quiklink::Reply{}; }),
        store(std::make_unique<QSettings>(QString::fromStdString(ws.folder.File("Varnelle.conf")),
                                          QSettings::IniFormat),
              ws.folder.File("program")) {
    const std::string terminal = ws.folder.File("terminal");
    emulator::PrepareTerminalFolder(terminal);
    emulator::WritePortFile(terminal, link.Port());
    TGlobalSettings values = store.Values();
    values.TerminalPath = terminal;
    values.Trans2QuikLibrary = VARNELLE_TRANS2QUIK;
    store.Store(values);
    form = ws.Start();
    form->SetGlobalSettings(store);
  }

  // Counts the log lines from the transaction manager that end with the given text.
  int Lines(const std::string& text) {
    int n = 0;
    for (const std::string& line : ws.logger.Log().Lines())
      n += line.ends_with(" - TransanctionManager: " + text) ? 1 : 0;
    return n;
  }

  // Keeps processing Qt events until enough matching lines are logged or the deadline passes.
  bool WaitForLines(const std::string& text, int count) {
    return QTest::qWaitFor([&] { return Lines(text) >= count; }, kDeadlineMs);
  }

  Workstation ws;
  LinkThread link;
  TGlobalSettingsStore store;
  std::unique_ptr<TMainForm> form;
};

// No gateway and no library are loaded until CreateQuik. A second call returns the same gateway.
TEST_F(MainFormQuikTest, TheGatewayIsMadeOnFirstNeedAndFollowsTheLinks) {
  EXPECT_EQ(form->Quik(), nullptr);
  EXPECT_EQ(link.Libraries(), 0u);
  TerminalGateway* gateway = form->CreateQuik();
  ASSERT_NE(gateway, nullptr);
  EXPECT_EQ(form->CreateQuik(), gateway);
  EXPECT_EQ(form->QuikTerminalPath(), ws.folder.File("terminal"));
  EXPECT_TRUE(gateway->GetConnected());
  ASSERT_TRUE(WaitForLines(P + "QUIK установил соединение с биржей", 1));
  EXPECT_EQ(Lines(P + "Внешние транзанкции включены"), 1);
  // The second text follows the terminal link and the third follows the exchange link.
  EXPECT_EQ(form->GetQuikStatus(), (TQuikStatusTexts{"", "OK", "OK"}));

  link.Exchange(false);
  ASSERT_TRUE(WaitForLines(P + "QUIK разорвал соединение с биржей", 1));
  EXPECT_EQ(form->GetQuikStatus(), (TQuikStatusTexts{"", "OK", "ОШИБКА"}));

  link.Terminal(false);
  ASSERT_TRUE(WaitForLines(P + "Внешние транзанкции выключены", 1));
  EXPECT_EQ(form->GetQuikStatus(), (TQuikStatusTexts{"", "ОШИБКА", "?????"}));
  EXPECT_FALSE(gateway->GetConnected());

  link.Terminal(true);
  // After the terminal link returns, the exchange is still down, so a second "disconnected" line
  // is logged.
  ASSERT_TRUE(WaitForLines(P + "QUIK разорвал соединение с биржей", 2));
  EXPECT_EQ(Lines(P + "Внешние транзанкции включены"), 2);
  EXPECT_EQ(form->GetQuikStatus(), (TQuikStatusTexts{"", "OK", "ОШИБКА"}));
}

// Events 8 and 9 set the exchange text and 10 and 11 set the terminal text. An event that changes
// no text, such as a repeated 8 or a 12, writes no line.
TEST_F(MainFormQuikTest, EachEventSetsItsTextsAndARepeatWritesNoLine) {
  const struct {
    int event;
    TQuikStatusTexts texts;
    std::string line;
  } steps[] = {
      {8, {"", "", "OK"}, P + "QUIK установил соединение с биржей"},
      {8, {"", "", "OK"}, ""},
      {11, {"", "ОШИБКА", "?????"}, P + "Внешние транзанкции выключены"},
      {10, {"", "OK", "?????"}, P + "Внешние транзанкции включены"},
      {9, {"", "OK", "ОШИБКА"}, P + "QUIK разорвал соединение с биржей"},
      {12, {"", "OK", "ОШИБКА"}, ""},
      {8, {"", "OK", "OK"}, P + "QUIK установил соединение с биржей"},
  };
  std::size_t lines = ws.logger.Log().Lines().size();
  for (const auto& s : steps) {
    // Calls the status handler directly, without going through the link thread.
    form->onStatusChange(s.event, 0, "");
    EXPECT_EQ(form->GetQuikStatus(), s.texts) << s.event;
    const auto& log = ws.logger.Log().Lines();
    if (s.line.empty()) {
      EXPECT_EQ(log.size(), lines) << s.event;
    } else {
      ASSERT_EQ(log.size(), lines + 1) << s.event;
      // The newest log line is at the front.
      EXPECT_TRUE(log.front().ends_with(s.line)) << log.front();
    }
    lines = log.size();
  }
}

// When the library path points at a file that does not exist, a gateway is still made and the
// failure is logged. The gateway is not connected and refuses a transaction with a nonzero result,
// and the window stays open.
TEST_F(MainFormQuikTest, AMissingLibraryIsSaidAndTheWorkstationGoesOn) {
  TGlobalSettings values = store.Values();
  values.Trans2QuikLibrary = ws.folder.File("program/absent.so");
  store.Store(values);
  TerminalGateway* gateway = form->CreateQuik();
  ASSERT_NE(gateway, nullptr);
  EXPECT_TRUE(ws.LogHas("Библиотека транзакций терминала не загружена: " +
                        ws.folder.File("program/absent.so")));
  EXPECT_FALSE(gateway->GetConnected());
  EXPECT_NE(gateway->SendASyncTransaction("ACTION=NEW_ORDER;"), 0);
  EXPECT_EQ(link.Libraries(), 0u);
  EXPECT_TRUE(form->isVisible());
}

}  // namespace
}  // namespace varnelle
