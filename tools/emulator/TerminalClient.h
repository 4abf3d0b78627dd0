#pragma once

#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PokeProtocol.h"
#include "TerminalTables.h"

namespace varnelle::emulator {

struct ClientOptions {
  std::string address = "127.0.0.1";
  quint16 port = 18700;
  std::string service = "Varnelle";
  std::string token;
  int reconnectMs = 1000;
};

struct TopicCounts {
  long long sent = 0;
  long long acknowledged = 0;
  long long notProcessed = 0;
};

// The terminal's end of the table link: says HELLO, pokes blocks, counts the replies per
// topic and comes back when the workstation restarts.
class TerminalClient : public QObject {
 public:
  using LogEvent = std::function<void(const std::string&)>;

  TerminalClient(ClientOptions options, LogEvent log);
  ~TerminalClient() override;
  void Start();
  bool Ready() const { return ready_; }
  // Dropped while not ready: the whole tables follow the next HELLO anyway.
  void Send(const std::vector<Block>& blocks);
  std::size_t Outstanding() const { return pending_.size(); }
  // After each accepted HELLO, and after each poke reply.
  void SetOnReady(std::function<void()> handler) { onReady_ = std::move(handler); }
  void SetOnReply(std::function<void()> handler) { onReply_ = std::move(handler); }
  // When the workstation asks for a table whole (it has just gained a subscriber).
  void SetOnWanted(std::function<void(const std::string& topic)> handler) {
    onWanted_ = std::move(handler);
  }
  const std::map<std::string, TopicCounts>& Counts() const { return counts_; }
  std::vector<std::string> StatusLines() const;

 private:
  void Connected();
  void Read();
  void Reply(const poke::FrameView& frame);
  void Lost(const std::string& why);

  ClientOptions options_;
  LogEvent log_;
  QTcpSocket socket_;
  QTimer retry_;
  poke::FrameReader reader_;
  bool ready_ = false;
  bool lostLogged_ = false;
  std::deque<std::string> pending_;  // topics of the pokes awaiting their reply
  std::map<std::string, TopicCounts> counts_;
  std::map<std::string, bool> refusedLogged_;
  std::function<void()> onReady_;
  std::function<void()> onReply_;
  std::function<void(const std::string&)> onWanted_;
};

}  // namespace varnelle::emulator
