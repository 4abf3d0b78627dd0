/*
 * Drives a real TTableManager, with its poke service on a free local port, through PokeClient
 * sockets. It checks the HELLO handshake, the replies to pokes, delivery to subscribers on the
 * main thread, logging of bad input, idle timeouts and the connection limit. The fixture
 * subscribes one recorder for kBoard, which turns each delivery into a line of text, and it also
 * collects every log line, so tests compare those vectors. Deadlines read a ManualClock that only
 * the test advances. Tests that expect no delivery send a marker poke last and wait for it,
 * relying on in-order delivery.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cstring>

#include "Clock.h"
#include "PokeClient.h"
#include "TableManager.h"
#include "TextEncoding.h"

namespace varnelle {
namespace {

using test_support::PokeClient;

// The topic is held in UTF-8, and Poke converts it to CP1251 for the wire, so delivery to this
// subscriber shows that the service maps it back.
const std::string kBoard = "[Книга1]Desc_1";

// A table manager with its service on a free port, recording what reaches the subscribers
// and the log.
class PokeServerTest : public ::testing::Test {
 protected:
  // By default there is no token; subclasses pass their own config to test tokens, timeouts and
  // limits.
  explicit PokeServerTest(PokeServerConfig config = Config(""))
      : manager_(OnTheTestClock(std::move(config))) {
    // Every log line is kept so that tests can count the lines or search them.
    manager_.SetOnLog([this](const std::string& line) { log_.push_back(line); });
    manager_.SetDdeName("Varnelle");
    manager_.AddTable(kBoard, [this](const std::string& topic, const TVariantTable& cells,
                                     const TRect& rect) { Record(topic, cells, rect); });
  }

  static PokeServerConfig Config(const std::string& token) {
    PokeServerConfig config;
    // Port 0 lets the system pick a free port, which tests read back through Port().
    config.port = 0;
    config.token = token;
    return config;
  }

  // The service's deadlines run on the test's clock, which only the test moves.
  PokeServerConfig OnTheTestClock(PokeServerConfig config) {
    config.clock = &clock_;
    return config;
  }

  quint16 Port() const { return manager_.Server()->ServerPort(); }

  // A client that has been let in.
  std::unique_ptr<PokeClient> Greeted(const std::string& token = "") {
    auto client = std::make_unique<PokeClient>(Port());
    // The service name must match the one given to SetDdeName, or the hello is refused.
    client->Send(poke::EncodeHello("Varnelle", token));
    EXPECT_EQ(client->ReadStatus(), poke::kHelloAccepted);
    return client;
  }

  static std::string Poke(const std::string& topic, const std::string& item, double value) {
    // The block is one row of two cells, a number and a text; Record reports only the number in
    // cell (0, 0).
    return poke::EncodePoke(Utf8ToCp1251(topic), item,
                            XlTableWriter(1, 2).Float(value).String("RI130000BF4").Bytes());
  }

  void Record(const std::string& topic, const TVariantTable& cells, const TRect& rect) {
    // Deliveries must arrive on the thread that owns the application object.
    EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    // The rectangle prints zero-based as Left,Top-Right,Bottom, so item R2C1:R2C2 becomes 0,1-1,1.
    delivered_.push_back(topic + " " + std::to_string(rect.Left) + "," + std::to_string(rect.Top) +
                         "-" + std::to_string(rect.Right) + "," + std::to_string(rect.Bottom) +
                         " " + std::to_string(std::get<double>(cells.Cell(0, 0))));
  }

  // Turns the event loop until `done`, for at most a few seconds.
  static bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

  // Blocks are delivered in the order they came: once a marker block sent last is delivered,
  // everything before it has been delivered or dropped.
  void DeliverMarker(PokeClient& client) {
    // Item R9C1:R9C2 is zero-based row 8, columns 0 and 1, a row the other pokes here do not use,
    // so the marker line is unmistakable.
    const std::string marker = kBoard + " 0,8-1,8 99.000000";
    client.Send(Poke(kBoard, "R9C1:R9C2", 99));
    ASSERT_EQ(client.ReadStatus(), poke::kPokeAcknowledged);
    // Waiting for the marker to be the last entry, not just any entry, is what proves that
    // everything sent before it has been handled.
    ASSERT_TRUE(WaitFor([&] { return !delivered_.empty() && delivered_.back() == marker; }));
    // The marker is removed so that the test compares only what came before it.
    delivered_.pop_back();
  }

  bool LogSays(const std::string& text) const {
    return std::any_of(log_.begin(), log_.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  }

  ManualClock clock_;  // before the manager: its connections wait on it
  TTableManager manager_;
  std::vector<std::string> delivered_;
  std::vector<std::string> log_;
};

TEST_F(PokeServerTest, AcceptedPokeIsAnsweredThenDeliveredOnTheMainThread) {
  auto client = Greeted();
  client->Send(Poke(kBoard, "R2C1:R2C2", 98.5));
  std::uint8_t kind = 0;
  // ReadStatus also reports, through the pointer, the kind of the reply frame.
  EXPECT_EQ(client->ReadStatus(&kind), poke::kPokeAcknowledged);
  EXPECT_EQ(kind, poke::kPokeReply);
  ASSERT_TRUE(WaitFor([&] { return !delivered_.empty(); }));
  EXPECT_EQ(delivered_, std::vector<std::string>{kBoard + " 0,1-1,1 98.500000"});
}

TEST_F(PokeServerTest, DecisionDecidesTheAnswerAndTheDelivery) {
  // OrderList has a subscriber but is switched off; CandleSeries has no subscriber at all.
  manager_.AddTable("[Книга1]OrderList", {});
  manager_.SetActive("[Книга1]OrderList", false);
  auto client = Greeted();
  const struct {
    std::string topic;
    std::uint16_t status;
  } cases[] = {{"[Книга1]CandleSeries", poke::kPokeNotProcessed},
               {"[Книга1]OrderList", poke::kPokeAcknowledged}};
  // An unsubscribed topic is answered as not processed. An inactive one is acknowledged, yet, as
  // the empty delivered_ shows afterwards, it is not delivered.
  for (const auto& c : cases) {
    client->Send(Poke(c.topic, "R1C1:R1C2", 1));
    EXPECT_EQ(client->ReadStatus(), c.status) << c.topic;
  }
  DeliverMarker(*client);
  EXPECT_TRUE(delivered_.empty());
}

TEST_F(PokeServerTest, NewerBlockOfTheSameItemReplacesTheWaitingOne) {
  auto client = Greeted();
  // Both pokes are queued before the event loop gets to the drain.
  client->Send(Poke(kBoard, "R2C1:R2C2", 1) + Poke(kBoard, "R2C1:R2C2", 2) +
               Poke(kBoard, "R3C1:R3C2", 3));
  // There are three acknowledgements, one per frame, even though only two blocks reach the
  // subscriber.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(client->ReadStatus(), poke::kPokeAcknowledged);
  DeliverMarker(*client);
  // The replaced block is stale; a block of other cells is never lost.
  EXPECT_EQ(delivered_,
            (std::vector<std::string>{kBoard + " 0,1-1,1 2.000000", kBoard + " 0,2-1,2 3.000000"}));
}

TEST_F(PokeServerTest, HelloForAnotherServiceIsRefusedAndClosed) {
  PokeClient client(Port());
  // A hello naming a different service is refused, and the server closes the socket.
  client.Send(poke::EncodeHello("Kestrune", ""));
  EXPECT_EQ(client.ReadStatus(), poke::kHelloRefused);
  EXPECT_TRUE(client.ClosedByServer());
}

class PokeServerWithTokenTest : public PokeServerTest {
 protected:
  // The token configured here is what Greeted must be given to be let in.
  PokeServerWithTokenTest() : PokeServerTest(Config("s3cret")) {}
};

TEST_F(PokeServerWithTokenTest, OnlyTheRightTokenGetsIn) {
  // An empty token, a prefix and an extension are all refused, so a match must be exact, not by
  // prefix.
  for (const char* token : {"", "s3cre", "s3cret!"}) {
    PokeClient client(Port());
    client.Send(poke::EncodeHello("Varnelle", token));
    EXPECT_EQ(client.ReadStatus(), poke::kHelloRefused) << token;
  }
  auto client = Greeted("s3cret");
  client->Send(Poke(kBoard, "R1C1:R1C2", 5));
  EXPECT_EQ(client->ReadStatus(), poke::kPokeAcknowledged);
}

TEST_F(PokeServerTest, BadStreamsAreLoggedAndClosedWhileOthersGoOn) {
  const std::string hello = poke::EncodeHello("Varnelle", "");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"poke before hello", Poke(kBoard, "R1C1:R1C2", 1)},
      {"frame over the limit", hello + std::string("\x01\x00\x00\x01\x02", 5)},
      {"unknown kind", hello + poke::EncodeFrame(0x42, "x")},
      {"counts past the body", hello + poke::EncodeFrame(poke::kPoke, std::string("\x09\x00"
                                                                                  "ab",
                                                                                  4))},
  };
  // The client greeted before the bad ones must keep working after each bad one is closed.
  auto good = Greeted();
  for (const auto& c : cases) {
    log_.clear();
    PokeClient bad(Port());
    bad.Send(c.bytes);
    EXPECT_TRUE(bad.ClosedByServer()) << c.name;
    // Each bad stream produces exactly one log line.
    EXPECT_EQ(log_.size(), 1u) << c.name;
    good->Send(poke::EncodeFrame(poke::kPing, ""));
    // A ping is answered with status 0.
    EXPECT_EQ(good->ReadStatus(), 0) << c.name;
  }
}

TEST_F(PokeServerTest, StalledClientDoesNotHoldUpTheOthers) {
  auto stalled = Greeted();
  const std::string frame = Poke(kBoard, "R2C1:R2C2", 1);
  // Nine bytes leave the frame unfinished, so this connection waits in the middle of a frame.
  stalled->Send(frame.substr(0, 9));  // and then nothing more
  auto other = Greeted();
  other->Send(Poke(kBoard, "R3C1:R3C2", 2));
  EXPECT_EQ(other->ReadStatus(), poke::kPokeAcknowledged);
  ASSERT_TRUE(WaitFor([&] { return !delivered_.empty(); }));
  EXPECT_EQ(delivered_, std::vector<std::string>{kBoard + " 0,2-1,2 2.000000"});
  // The rest of the frame arrives late; it is still acknowledged and delivered, and no log line is
  // written.
  stalled->Send(frame.substr(9));
  EXPECT_EQ(stalled->ReadStatus(), poke::kPokeAcknowledged);
  EXPECT_TRUE(WaitFor([&] { return delivered_.size() == 2; }));
  EXPECT_TRUE(log_.empty());
}

TEST_F(PokeServerTest, FrameCutByTheClientIsLoggedOnce) {
  auto client = Greeted();
  const std::string frame = Poke(kBoard, "R1C1:R1C2", 1);
  client->Send(frame.substr(0, frame.size() / 2));
  // Closing with half a frame sent must produce one log line about the cut frame and no delivery.
  client->Close();
  ASSERT_TRUE(WaitFor([&] { return !log_.empty(); }));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("посреди кадра"), std::string::npos) << log_[0];
  EXPECT_TRUE(delivered_.empty());
}

TEST_F(PokeServerTest, BadBlocksAreAcknowledgedLoggedAndStoreNothing) {
  auto client = Greeted();
  const struct {
    const char* name;
    std::string block;
  } cases[] = {{"empty block", ""},
               {"zero rows", XlTableWriter(0, 2).Float(1).Bytes()},
               {"record past the end", XlTableWriter(1, 2).Raw(1, std::string(5, 'x')).Bytes() +
                                           std::string("\x01\x00\xff\x00", 4)}};
  // Each bad block is still acknowledged on the wire. The fault shows only in the log, and the
  // marker check then proves that nothing was stored.
  for (const auto& c : cases) {
    log_.clear();
    client->Send(poke::EncodePoke(Utf8ToCp1251(kBoard), "R1C1:R1C2", c.block));
    EXPECT_EQ(client->ReadStatus(), poke::kPokeAcknowledged) << c.name;
    EXPECT_TRUE(WaitFor([&] { return !log_.empty(); })) << c.name;
  }
  DeliverMarker(*client);
  EXPECT_TRUE(delivered_.empty());
}

TEST_F(PokeServerTest, SubscriberFailureIsLoggedAndTheServiceGoesOn) {
  // A subscriber that throws must not stop the service: the exception text reaches the log, and a
  // later poke for another topic is still delivered.
  manager_.AddTable("[Книга1]FortsPosition",
                    [](const std::string&, const TVariantTable&, const TRect&) {
                      throw std::runtime_error("'x' - неверное число");
                    });
  auto client = Greeted();
  client->Send(Poke("[Книга1]FortsPosition", "R1C1:R1C2", 1));
  EXPECT_EQ(client->ReadStatus(), poke::kPokeAcknowledged);
  ASSERT_TRUE(WaitFor([&] { return !log_.empty(); }));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("неверное число"), std::string::npos);
  client->Send(Poke(kBoard, "R1C1:R1C2", 7));
  EXPECT_EQ(client->ReadStatus(), poke::kPokeAcknowledged);
  EXPECT_TRUE(WaitFor([&] { return delivered_.size() == 1; }));
}

TEST_F(PokeServerTest, ATableGainingASubscriberIsAskedOfTheTerminalsLetIn) {
  auto greeted = Greeted();
  PokeClient stranger(Port());
  // The stranger connects but never sends HELLO; waiting for two connections makes sure it is
  // counted before the table is added.
  ASSERT_TRUE(WaitFor([&] { return manager_.Server()->ConnectionCount() == 2; }));
  // A new subscription returns a non-negative index and sends a WANTED frame naming the topic to
  // the greeted client.
  EXPECT_GE(manager_.AddTable("[Книга1]CandleSeries", {}), 0);
  // A second subscription that differs only in letter case is refused with a negative result and
  // sends nothing.
  EXPECT_LT(manager_.AddTable("[КНИГА1]candleseries", {}), 0);  // held: nothing asked
  const auto frame = greeted->ReadFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->first, poke::kWanted);
  // The topic travels in CP1251 and is converted back to UTF-8 for the comparison.
  EXPECT_EQ(Cp1251ToUtf8(*poke::ParseWanted(frame->second)), "[Книга1]CandleSeries");
  // Nothing more for the greeted side, and nothing for one that never said HELLO.
  greeted->Send(poke::EncodeFrame(poke::kPing, ""));
  std::uint8_t kind = 0;
  EXPECT_EQ(greeted->ReadStatus(&kind), 0);
  EXPECT_EQ(kind, poke::kPingReply);
  // No frame within 200 ms counts as nothing sent to the client that never greeted.
  EXPECT_FALSE(stranger.ReadFrame(200));
}

TEST_F(PokeServerTest, ABlockFullOfBadRecordsIsOneLogLineWithTheCount) {
  XlTableWriter block(1, 2);
  block.Float(4);
  // Each raw record of an unknown type is one problem; all 200000 are counted, but only the first
  // is described, in a single log line.
  for (int i = 0; i < 200000; ++i) block.Raw(0x77, "");
  block.String("RI130000BF4");
  auto client = Greeted();
  client->Send(poke::EncodePoke(Utf8ToCp1251(kBoard), "R1C1:R1C2", block.Bytes()));
  EXPECT_EQ(client->ReadStatus(), poke::kPokeAcknowledged);
  DeliverMarker(*client);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("ошибок в блоке: 200000, первая: пропущена запись неизвестного типа 119"),
            std::string::npos)
      << log_[0];
  // What the block did carry still arrives.
  EXPECT_EQ(delivered_, std::vector<std::string>{kBoard + " 0,0-1,0 4.000000"});
}

TEST_F(PokeServerTest, OnlyTheCellsTheBlocksAddressCoversAreDecoded) {
  int rows = 0;
  int cols = 0;
  manager_.AddTable("[Книга1]CandleSeries",
                    [&](const std::string&, const TVariantTable& cells, const TRect&) {
                      rows = cells.RowCount;
                      cols = cells.ColCount;
                    });
  // The header promises 2000 x 1000 cells and fills 300 000; the address covers 2 x 3.
  const std::vector<std::string> values(300000, "");
  // The header promises 2000 by 1000 cells, but the address R2C1:R3C3 covers 2 rows by 3 columns,
  // so only 6 of the 300000 values are kept and 299994 are reported as dropped.
  const std::string wide = XlTableWriter(2000, 1000).Strings(values).Bytes();
  auto client = Greeted();
  client->Send(poke::EncodePoke(Utf8ToCp1251("[Книга1]CandleSeries"), "R2C1:R3C3", wide));
  EXPECT_EQ(client->ReadStatus(), poke::kPokeAcknowledged);
  DeliverMarker(*client);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(cols, 3);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("отброшено значений за пределами блока: 299994"), std::string::npos)
      << log_[0];
}

TEST_F(PokeServerTest, BeforeHelloOnlyASmallFrameIsTaken) {
  const struct {
    const char* name;
    std::uint32_t length;
    bool accepted;
  } cases[] = {{"a HELLO-sized frame", poke::kMaxHelloFrame, true},
               {"a frame over the limit", poke::kMaxHelloFrame + 1, false},
               {"a block-sized frame", 16u << 20, false}};
  for (const auto& c : cases) {
    log_.clear();
    PokeClient client(Port());
    // Only the length and kind: the rest would follow if the service waited for it.
    std::string start(4, '\0');
    // Only the four-byte length, copied in host byte order, and the kind byte are sent; the body
    // never follows.
    std::memcpy(start.data(), &c.length, 4);
    client.Send(start + static_cast<char>(poke::kHello));
    // A frame within kMaxHelloFrame keeps the connection open while its body is awaited, which 300
    // ms shows. A larger one must be closed, so that case may wait up to 10 s.
    EXPECT_EQ(client.ClosedByServer(c.accepted ? 300 : 10000), !c.accepted) << c.name;
    // A refusal is logged, and an accepted start logs nothing.
    EXPECT_EQ(LogSays("до приветствия"), !c.accepted) << c.name;
  }
  // A greeted client may send a block far larger than that.
  auto client = Greeted();
  // Once greeted, the client may send a block with an 8000-character string, and the test expects
  // it to be acknowledged.
  client->Send(
      poke::EncodePoke(Utf8ToCp1251(kBoard), "R1C1:R1C2",
                       XlTableWriter(1, 2).Float(3).String(std::string(8000, 'x')).Bytes()));
  EXPECT_EQ(client->ReadStatus(), poke::kPokeAcknowledged);
}

// Builds a config on a free port from the idle timeout, the connection limit and the interval
// between refusal log lines, all in milliseconds.
PokeServerConfig Limited(int idleMs, int maxConnections, int refusalLogMs = 60000) {
  PokeServerConfig config;
  config.port = 0;
  config.idleTimeoutMs = idleMs;
  config.maxConnections = maxConnections;
  config.refusalLogMs = refusalLogMs;
  return config;
}

class PokeServerIdleTest : public PokeServerTest {
 protected:
  // 300 ms idle time and room for 16 connections.
  PokeServerIdleTest() : PokeServerTest(Limited(300, 16)) {}
};

TEST_F(PokeServerIdleTest, AConnectionThatOwesAFrameIsClosedAfterTheIdleTime) {
  const std::string frame = Poke(kBoard, "R1C1:R1C2", 1);
  PokeClient silent(Port());
  PokeClient unfinishedHello(Port());
  // The first six bytes of a hello leave it unfinished.
  unfinishedHello.Send(poke::EncodeHello("Varnelle", "").substr(0, 6));
  auto unfinishedPoke = Greeted();
  unfinishedPoke->Send(frame.substr(0, 9));
  // The clock moves until every one of them is gone; real time alone closes nothing.
  EXPECT_FALSE(silent.ClosedByServer(400));
  ASSERT_TRUE(WaitFor([&] {
    // Each turn of the wait advances the full idle time, until the server has no connections left.
    clock_.Advance(std::chrono::milliseconds(300));
    return manager_.Server()->ConnectionCount() == 0;
  }));
  for (PokeClient* client : {&silent, &unfinishedHello, unfinishedPoke.get()})
    EXPECT_TRUE(client->ClosedByServer(5000));
  // Both the silent client and the unfinished hello are logged as having no greeting within 0.3 s;
  // the unfinished poke is logged separately as a frame not completed in time.
  EXPECT_EQ(std::count_if(log_.begin(), log_.end(),
                          [](const std::string& line) {
                            return line.find("нет приветствия за 0,3 с") != std::string::npos;
                          }),
            2);
  EXPECT_TRUE(LogSays("кадр не дослан за 0,3 с"));
}

TEST_F(PokeServerIdleTest, ATerminalIdleBetweenFramesKeepsItsConnection) {
  auto client = Greeted();
  client->Send(Poke(kBoard, "R1C1:R1C2", 1));
  EXPECT_EQ(client->ReadStatus(), poke::kPokeAcknowledged);
  // Sending a frame slowly is not idleness either, as long as each frame ends in time.
  const std::string frame = Poke(kBoard, "R2C1:R2C2", 2);
  for (int i = 0; i < 3; ++i) {
    // Each step advances 200 ms, under the 300 ms limit, so neither the gap before a frame nor the
    // time between its two halves reaches the deadline.
    clock_.Advance(std::chrono::milliseconds(200));
    EXPECT_FALSE(client->ClosedByServer(50));
    client->Send(frame.substr(0, 5));
    EXPECT_FALSE(client->ClosedByServer(100));
    clock_.Advance(std::chrono::milliseconds(200));
    EXPECT_FALSE(client->ClosedByServer(50));
    client->Send(frame.substr(5));
    EXPECT_EQ(client->ReadStatus(), poke::kPokeAcknowledged);
  }
  // A gap of 600 ms between whole frames, twice the idle time, still does not close a greeted
  // connection.
  clock_.Advance(std::chrono::milliseconds(600));
  EXPECT_FALSE(client->ClosedByServer(100));
  client->Send(poke::EncodeFrame(poke::kPing, ""));
  EXPECT_EQ(client->ReadStatus(), 0);
  EXPECT_TRUE(log_.empty()) << log_[0];
}

class PokeServerLimitTest : public PokeServerTest {
 protected:
  // 10 s idle time, two connections at most, and at most one refusal log line per 400 ms.
  PokeServerLimitTest() : PokeServerTest(Limited(10000, 2, 400)) {}
};

TEST_F(PokeServerLimitTest, ConnectionsBeyondTheLimitAreRefusedAndLoggedOncePerInterval) {
  auto first = Greeted();
  auto second = Greeted();
  std::vector<std::unique_ptr<PokeClient>> refused;
  for (int i = 0; i < 3; ++i) {
    refused.push_back(std::make_unique<PokeClient>(Port()));
    // Every connection past the second is closed right away, but only the first refusal is logged.
    EXPECT_TRUE(refused.back()->ClosedByServer()) << i;
  }
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("отказано в подключении, открыто соединений: 2 из 2"), std::string::npos)
      << log_[0];
  // Within the interval nothing more is logged; once it is over the next refusal is,
  // counting those refused meanwhile.
  clock_.Advance(std::chrono::milliseconds(399));
  PokeClient early(Port());
  EXPECT_TRUE(early.ClosedByServer());
  EXPECT_EQ(log_.size(), 1u);
  // One more millisecond completes the 400 ms interval, so the next refusal is logged.
  clock_.Advance(std::chrono::milliseconds(1));
  PokeClient late(Port());
  EXPECT_TRUE(late.ClosedByServer());
  ASSERT_TRUE(WaitFor([&] { return log_.size() == 2; }));
  // Four refusals: the two unlogged ones from the first batch, then early and late.
  EXPECT_NE(log_[1].find("(отказов: 4)"), std::string::npos) << log_[1];
  // The ones let in go on, and a place given back is taken again.
  first->Send(Poke(kBoard, "R1C1:R1C2", 1));
  EXPECT_EQ(first->ReadStatus(), poke::kPokeAcknowledged);
  second->Close();
  // The freed place may take a moment to be noticed, so connection attempts repeat until one is
  // greeted.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    PokeClient next(Port());
    next.Send(poke::EncodeHello("Varnelle", ""));
    return next.ReadStatus(nullptr, 1000) == poke::kHelloAccepted;
  }));
}

// A port already held by another listener makes SetDdeName throw DdeError. Its text names the
// service as each case lists for the given program name, and its detail contains the port number.
TEST(PokeServerStart, PortInUseRaisesTheServiceErrorWithTheReason) {
  QTcpServer occupant;
  ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
  PokeServerConfig config;
  config.port = occupant.serverPort();
  const struct {
    const char* program;
    const char* text;
  } cases[] = {{"Varnelle", "Не удалось зарегистрировать имя DDE-сервиса 'Varnelle'"},
               {"varnelle", "Не удалось зарегистрировать имя DDE-сервиса 'Kestrune'"}};
  for (const auto& c : cases) {
    // Each case gets a new manager; the error comes from SetDdeName, not from the constructor.
    TTableManager manager(config);
    try {
      manager.SetDdeName(c.program);
      ADD_FAILURE() << "no error for " << c.program;
    } catch (const DdeError& error) {
      EXPECT_STREQ(error.what(), c.text);
      EXPECT_NE(error.detail.find(std::to_string(config.port)), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace varnelle
