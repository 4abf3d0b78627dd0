#pragma once

#include <QObject>
#include <QTcpServer>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "Clock.h"
#include "XlTable.h"

namespace varnelle {

class PokeConnection;

// Where the terminal side reaches the workstation; the address, port, token and the
// connection limit are global settings.
struct PokeServerConfig {
  std::string address = "127.0.0.1";
  quint16 port = 18700;  // 0: any free port (tests)
  std::string token;     // empty: any token is accepted
  int maxConnections = 16;
  // A connection that has not been let in, or has left a frame unfinished, for this long is
  // closed: it holds a place and a buffer without saying anything the service can use.
  int idleTimeoutMs = 10000;
  // Refused connections are logged at most once in this time, with their count.
  int refusalLogMs = 60000;
  // The clock both deadlines run on; the program hands in its own, tests a manual one. It
  // must outlive the service. Without one no connection is closed for idleness and every
  // refusal is logged.
  Clock* clock = nullptr;
};

// Whether the service would take connections from other machines without a token: a valid
// address that is not a loopback one, and no token. Anyone on that network could then feed
// the desk with prices of his own.
bool IsOpenToNetwork(const PokeServerConfig& config);

enum TPokeAction { paAccept, paPass, paReject };

// Start-up failure of the table service; `detail` says why in the machine's words.
class DdeError : public std::runtime_error {
 public:
  DdeError(const std::string& text, std::string detail)
      : std::runtime_error(text), detail(std::move(detail)) {}
  std::string detail;
};

// The service the terminal pokes its table blocks into. Every poke is answered at once by
// the owner's decision; accepted blocks wait in a queue and are decoded and handed over by
// a queued drain, after the reply went out. The connections, the queue and the drain all
// run on the main thread's event loop, so the queue needs no lock. A newer block of the
// same topic and item replaces a waiting older one (it carries the same cells, newer); blocks
// of other items all arrive, in the order of their newest poke.
class TDdeExcel : public QObject {
 public:
  using PokeEvent = std::function<void(const std::string& topic, TPokeAction& action)>;
  using DataEvent =
      std::function<void(const std::string& topic, const TRect& cells, const TVariantTable& data)>;
  using LogEvent = std::function<void(const std::string& line)>;

  explicit TDdeExcel(PokeServerConfig config, QObject* parent = nullptr);
  ~TDdeExcel() override;

  // Registers the service: "Varnelle" for that program name, "Kestrune" for any other.
  // Throws DdeError when the port cannot be opened.
  void InitDdeService(const std::string& name);
  void SetDdeName(const std::string& name) { FDdeName = name; }
  const std::string& ServiceName() const { return serviceName_; }
  quint16 ServerPort() const { return server_.serverPort(); }

  void SetOnPoke(PokeEvent handler) { fOnPoke = std::move(handler); }
  void SetOnData(DataEvent handler) { fOnData = std::move(handler); }
  void SetOnLog(LogEvent handler) { fOnLog = std::move(handler); }

  // Used by the connections.
  bool HelloMatches(const std::string& service, const std::string& token) const;
  TPokeAction Decide(const std::string& topic);
  void Enqueue(std::string topic, std::string item, std::string_view data);
  bool QueueFull() const { return pendingBytes_ > kMaxPendingBytes; }
  int IdleTimeoutMs() const { return config_.idleTimeoutMs; }
  Clock* DeadlineClock() const { return config_.clock; }
  // Connections open now, let in or not.
  std::size_t ConnectionCount() const { return connections_.size(); }
  void Log(const std::string& line);

  // The queue drain; runs from the event loop after pokes were queued.
  void DrainQueue();

  // Asks every terminal side let in to poke the topic's table whole.
  void RequestWholeTable(const std::string& topic);

 private:
  struct TDdePokeRec {
    std::string Topic;
    std::string Item;
    std::string Data;
    bool superseded = false;
  };
  static constexpr std::size_t kMaxPendingBytes = 32u << 20;

  void AcceptConnections();
  void Refuse(QTcpSocket* socket);
  void Deliver(const TDdePokeRec& record);
  void ResumeConnections();

  PokeServerConfig config_;
  std::string FDdeName = "Varnelle";
  std::string serviceName_;
  QTcpServer server_;
  std::vector<PokeConnection*> connections_;
  std::optional<DateTime> refusalLogged_;  // none until the first refusal is logged
  long long refusedUnlogged_ = 0;
  PokeEvent fOnPoke;
  DataEvent fOnData;
  LogEvent fOnLog;

  std::vector<TDdePokeRec> fDdeQue;
  std::unordered_map<std::string, std::size_t> waiting_;  // topic + item -> index in the queue
  std::size_t pendingBytes_ = 0;
  bool drainPosted_ = false;
};

}  // namespace varnelle
