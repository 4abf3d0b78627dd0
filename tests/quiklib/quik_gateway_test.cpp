/*
 * Drives TQuik, the gateway over the library named by VARNELLE_TRANS2QUIK, against the terminal
 * emulator's link running on its own thread. Each fixture prepares a temporary terminal folder and
 * a port file pointing at that link. The link records every transaction text and answers with a
 * fixed accepted reply. Status events from the library's thread reach the handler only when the
 * main thread's Qt event loop runs, so tests wait through QTest helpers or deliver the queued
 * calls by hand.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "LinkThread.h"
#include "Quik.h"
#include "TempFolder.h"
#include "TerminalFolder.h"
#include "TextEncoding.h"

// The gateway over the real transaction library, talking to the terminal emulator's link.
namespace varnelle {
namespace {

using test_support::LinkThread;
using test_support::TempFolder;

// Upper bound for every wait; each wait returns as soon as its condition holds.
constexpr int kDeadlineMs = 10000;

// One status event as the handler receives it; the defaulted equality lets whole event lists be
// compared.
struct Event {
  int code = 0;
  int extended = 0;
  std::string text;
  bool operator==(const Event&) const = default;
};

// Google Test finds this overload by argument lookup and uses it to print an Event in failure
// messages.
void PrintTo(const Event& e, std::ostream* os) {
  *os << "{" << e.code << ", " << e.extended << ", \"" << e.text << "\"}";
}

class QuikGatewayTest : public testing::Test {
 protected:
  // The link calls Answer on its own thread. The folder and port file are written once all members
  // exist, so the library finds this link.
  QuikGatewayTest() : link([this](const std::string& text) { return Answer(text); }) {
    emulator::PrepareTerminalFolder(folder.Path().string());
    emulator::WritePortFile(folder.Path().string(), link.Port());
  }

  // Runs on the link's thread. The hook runs first and outside the lock, then the raw text is
  // recorded under the lock. A done reply goes back with fixed numbers and a Windows-1251 message.
  quiklink::Reply Answer(const std::string& text) {
    if (beforeReply) beforeReply();
    std::lock_guard lock(receivedLock);
    received.push_back(text);
    quiklink::Reply reply;
    reply.replyCode = quiklink::kReplyDone;
    reply.transId = 50000001;
    reply.orderNum = 1234567890123ULL;
    reply.text = Utf8ToCp1251("Заявка принята");
    return reply;
  }

  // Every gateway points at the fixture's folder and appends each delivered status event to
  // events; a test may replace the handler afterwards.
  std::unique_ptr<TQuik> MakeGateway(const std::string& library = VARNELLE_TRANS2QUIK) {
    auto gateway = std::make_unique<TQuik>(library, nullptr);
    gateway->SetQuikPath(folder.Path().string());
    gateway->SetOnStatusEvent([this](TQuik&, int code, int extended, const std::string& text) {
      events.push_back({code, extended, text});
    });
    return gateway;
  }

  // qWaitFor spins the event loop, which is what delivers queued status events; it returns false
  // after kDeadlineMs.
  bool WaitForEvents(std::size_t count) {
    return QTest::qWaitFor([&] { return events.size() >= count; }, kDeadlineMs);
  }

  // Returns a copy under the lock because the link's thread may be appending at the same moment.
  std::vector<std::string> Received() {
    std::lock_guard lock(receivedLock);
    return received;
  }

  TempFolder folder;
  std::function<void()> beforeReply;  // on the link's thread, before each answer
  std::mutex receivedLock;
  std::vector<std::string> received;
  // Declared after received, its lock and beforeReply, so it is built after them and destroyed
  // before them, and its thread never sees them gone.
  LinkThread link;
  std::vector<Event> events;
};

TEST_F(QuikGatewayTest, ConnectedGatewayFollowsBothLinksThroughTheirEvents) {
  auto quik = MakeGateway();
  ASSERT_TRUE(quik->Connect()) << quik->LastErrorMsg();
  EXPECT_TRUE(quik->GetConnected());
  EXPECT_TRUE(quik->GetQuikConnected());
  ASSERT_TRUE(WaitForEvents(2));
  // Connecting reports 10 then 8; the later steps show 10 and 11 following the terminal link and 8
  // and 9 the exchange link.
  EXPECT_EQ(events, (std::vector<Event>{{10, 0, ""}, {8, 0, ""}}));

  link.Exchange(false);
  ASSERT_TRUE(WaitForEvents(3));
  EXPECT_EQ(events.back().code, 9);
  EXPECT_TRUE(quik->GetConnected());
  EXPECT_FALSE(quik->GetQuikConnected());

  link.Terminal(false);
  ASSERT_TRUE(WaitForEvents(4));
  EXPECT_EQ(events.back().code, 11);
  EXPECT_FALSE(quik->GetConnected());
  EXPECT_FALSE(quik->GetQuikConnected());
  EXPECT_NE(quik->SendASyncTransaction("ACTION=NEW_ORDER;"), 0);

  // The library finds the terminal again by itself; the exchange is still away.
  link.Terminal(true);
  // When the terminal returns, the library reports it first and then reports the exchange still
  // down, as two separate events.
  ASSERT_TRUE(WaitForEvents(6));
  EXPECT_EQ(events[4].code, 10);
  EXPECT_EQ(events[5].code, 9);
  EXPECT_TRUE(quik->GetConnected());
  EXPECT_FALSE(quik->GetQuikConnected());

  link.Exchange(true);
  ASSERT_TRUE(WaitForEvents(7));
  EXPECT_EQ(events.back().code, 8);
  EXPECT_TRUE(quik->GetQuikConnected());
  // No transaction ever reached the link, the failed send included.
  EXPECT_TRUE(Received().empty());
}

TEST_F(QuikGatewayTest, EventsQueuedBeforeTheMainThreadRunsArriveTogetherInOrder) {
  auto quik = MakeGateway();
  ASSERT_TRUE(quik->Connect());
  ASSERT_TRUE(WaitForEvents(2));
  events.clear();

  link.Exchange(false);
  link.Exchange(true);
  link.Exchange(false);
  // The main thread's loop does not run here: the events wait in the gateway's queue.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
  // Yielding rather than waiting through Qt keeps the main loop from draining the queue, so all
  // three events stay there.
  while (quik->QueuedStatusEvents() < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  ASSERT_EQ(quik->QueuedStatusEvents(), 3u);
  EXPECT_TRUE(events.empty());

  // Delivering the posted meta calls by hand hands over the three events in the order they
  // happened.
  QCoreApplication::sendPostedEvents(quik.get(), QEvent::MetaCall);
  EXPECT_EQ(events, (std::vector<Event>{{9, 0, ""}, {8, 0, ""}, {9, 0, ""}}));
  EXPECT_EQ(quik->QueuedStatusEvents(), 0u);
}

// The handler may call the library while the library's thread has the next event to queue:
// the event waits in the queue, not the library.
TEST_F(QuikGatewayTest, AHandlerThatSendsIsNotBlockedByTheNextEvent) {
  auto quik = MakeGateway();
  ASSERT_TRUE(quik->Connect());
  ASSERT_TRUE(WaitForEvents(2));
  // The terminal reports the exchange back before it answers the transaction.
  beforeReply = [this] { link.OnItsThread().SetExchangeLink(true); };
  int sent = -1;
  quik->SetOnStatusEvent([&](TQuik& q, int code, int, const std::string&) {
    events.push_back({code, 0, ""});
    if (code == 9) sent = q.SendASyncTransaction("ACTION=NEW_ORDER;");
  });
  link.Exchange(false);
  // Expected order: 10 and 8 from connecting, 9 with the send, then the 8 raised during the send.
  ASSERT_TRUE(WaitForEvents(4));
  EXPECT_EQ(sent, 0) << quik->LastErrorMsg();
  EXPECT_EQ(events[3].code, 8);
}

// A terminal started again elsewhere (a new port in its folder) is found by the library.
TEST_F(QuikGatewayTest, TheLibraryFindsARestartedTerminal) {
  auto quik = MakeGateway();
  ASSERT_TRUE(quik->Connect());
  ASSERT_TRUE(WaitForEvents(2));
  link.Terminal(false);
  ASSERT_TRUE(WaitForEvents(3));
  LinkThread restarted([](const std::string&) { return quiklink::Reply{}; });
  // Writing the new port into the folder is what lets the library find the second link, after the
  // earlier 11 comes 10 and then 8.
  emulator::WritePortFile(folder.Path().string(), restarted.Port());
  ASSERT_TRUE(WaitForEvents(5));
  EXPECT_EQ(events[2].code, 11);
  EXPECT_EQ(events[3].code, 10);
  EXPECT_EQ(events[4].code, 8);
  EXPECT_EQ(restarted.Libraries(), 1u);
  EXPECT_EQ(quik->SendASyncTransaction("ACTION=NEW_ORDER;"), 0);
}

TEST_F(QuikGatewayTest, EventTextArrivesInUtf8AndANullTextAsEmpty) {
  auto quik = MakeGateway();
  std::thread library([] {
    // Calls the entry point from a thread other than the main one, as the library would. A null
    // text must arrive as an empty string and the Windows-1251 bytes as UTF-8.
    TQuik::StatusEntryPoint(11, 7, nullptr);
    TQuik::StatusEntryPoint(9, 0, "\xCD\xE5\xF2 \xF1\xE2\xFF\xE7\xE8");
  });
  library.join();
  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_EQ(events, (std::vector<Event>{{11, 7, ""}, {9, 0, "Нет связи"}}));
}

TEST_F(QuikGatewayTest, ConnectWithoutInfoExeFailsWithCodeTwoAndLeavesTheLibraryAlone) {
  const TempFolder bare;
  // An empty path and a folder without the emulator's files both count as having no info.exe.
  for (const std::string& path : {std::string(), bare.Path().string()}) {
    auto quik = MakeGateway();
    quik->SetQuikPath(path);
    EXPECT_FALSE(quik->Connect()) << path;
    EXPECT_EQ(quik->LastErrorCode(), 2);
    EXPECT_EQ(quik->LastErrorMsg(), "Не задан путь к info.exe");
    EXPECT_FALSE(quik->GetConnected());
    EXPECT_EQ(link.Libraries(), 0u);
  }
  // Runs the loop once so any event queued by a failed connect would show up in the check below.
  QTest::qWait(0);
  EXPECT_TRUE(events.empty());
}

TEST_F(QuikGatewayTest, DestroyingAConnectedGatewayDisconnectsIt) {
  auto quik = MakeGateway();
  ASSERT_TRUE(quik->Connect());
  EXPECT_EQ(link.Libraries(), 1u);
  // Destroying the gateway disconnects it. The link sees the library leave only after a moment,
  // hence the wait.
  quik.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return link.Libraries() == 0; }, kDeadlineMs));

  // The library is free again for the next gateway.
  auto next = MakeGateway();
  EXPECT_TRUE(next->Connect()) << next->LastErrorMsg();
}

TEST_F(QuikGatewayTest, TransactionsReachTheTerminalInWindows1251) {
  auto quik = MakeGateway();
  ASSERT_TRUE(quik->Connect());
  const std::string order =
      "ACCOUNT=SPBFUT00CAS; CLIENT_CODE=Книга_2; TYPE=L; TRANS_ID=50000001; CLASSCODE=SPBOPT; "
      "SECCODE=RI150000BL5; ACTION=NEW_ORDER; OPERATION=B; PRICE=75,45; QUANTITY=3;";
  EXPECT_EQ(quik->SendASyncTransaction(order), 0) << quik->LastErrorMsg();
  // The link sees the order converted to Windows-1251, not the UTF-8 text the caller passed.
  EXPECT_EQ(Received(), std::vector<std::string>{Utf8ToCp1251(order)});

  int replyCode = 0;
  std::uint32_t transId = 0;
  std::uint64_t orderNum = 0;
  std::string message;
  // The sync call fills its outputs from Answer's reply and hands the message back in UTF-8.
  EXPECT_EQ(quik->SendSyncTransaction(order, replyCode, transId, orderNum, message), 0);
  EXPECT_EQ(replyCode, quiklink::kReplyDone);
  EXPECT_EQ(transId, 50000001u);
  EXPECT_EQ(orderNum, 1234567890123ULL);
  EXPECT_EQ(message, "Заявка принята");
}

// A library that cannot be opened, or one without the entry points: every call fails with
// the reason, nothing reaches the terminal, the program goes on.
TEST_F(QuikGatewayTest, AMissingLibraryOrEntryPointSendsNothingAndSaysWhy) {
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {folder.File("absent.so"), "не загружена"},
      {"libm.so.6", "не содержит функции TRANS2QUIK_SET_CONNECTION_STATUS_CALLBACK"},
  };
  for (const auto& c : cases) {
    auto quik = MakeGateway(c.path);
    EXPECT_FALSE(quik->LibraryLoaded()) << c.path;
    EXPECT_NE(quik->LibraryFailure().find(c.reason), std::string::npos) << quik->LibraryFailure();
    EXPECT_FALSE(quik->Connect());
    EXPECT_EQ(quik->LastErrorMsg(), quik->LibraryFailure());
    EXPECT_FALSE(quik->GetConnected());
    EXPECT_FALSE(quik->GetQuikConnected());
    EXPECT_NE(quik->SendASyncTransaction("ACTION=NEW_ORDER;"), 0);
  }
  // No case ever reached the link.
  EXPECT_EQ(link.Libraries(), 0u);
  EXPECT_TRUE(Received().empty());
}

}  // namespace
}  // namespace varnelle
