#include "DdeExcel.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <algorithm>
#include <utility>

#include "PokeConnection.h"
#include "TextEncoding.h"

namespace varnelle {

namespace {

// Compares without an early exit, so the time taken tells nothing about the token's text.
bool SameSecret(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// Keeps the rectangle inside the block it came with; nothing outside it was sent.
TRect ClippedTo(TRect rect, const TVariantTable& table) {
  rect.Bottom = std::min(rect.Bottom, rect.Top + table.RowCount - 1);
  rect.Right = std::min(rect.Right, rect.Left + table.ColCount - 1);
  return rect;
}

// The cells of a block the subscriber can use: those its address covers, within the largest
// table a feed keeps. A header promising more costs nothing beyond them.
TCellLimit UsableCells(const TRect& rect) {
  return {std::min(rect.Bottom, kMaxTableRows - 1) - rect.Top + 1,
          std::min(rect.Right, kMaxTableColumns - 1) - rect.Left + 1};
}

std::string ProblemText(const XlDecodeResult& decoded) {
  if (decoded.problemCount == 1) return decoded.firstProblem;
  return "ошибок в блоке: " + std::to_string(decoded.problemCount) +
         ", первая: " + decoded.firstProblem;
}

}  // namespace

bool IsOpenToNetwork(const PokeServerConfig& config) {
  QHostAddress host;
  return config.token.empty() && host.setAddress(QString::fromStdString(config.address)) &&
         !host.isLoopback();
}

TDdeExcel::TDdeExcel(PokeServerConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)) {
  connect(&server_, &QTcpServer::newConnection, this, &TDdeExcel::AcceptConnections);
}

TDdeExcel::~TDdeExcel() {
  server_.close();
  // The connections ask the service for its clock as they go: they go while it is whole, not
  // with the children Qt deletes after the service's members are gone.
  for (PokeConnection* connection : std::exchange(connections_, {})) delete connection;
}

void TDdeExcel::InitDdeService(const std::string& name) {
  FDdeName = name;
  serviceName_ = FDdeName == "Varnelle" ? "Varnelle" : "Kestrune";
  QHostAddress address;
  if (!address.setAddress(QString::fromStdString(config_.address)))
    throw DdeError("Не удалось выполнить инициализацию DDE",
                   "неверный адрес сервера данных \"" + config_.address + "\"");
  if (!server_.listen(address, config_.port))
    throw DdeError("Не удалось зарегистрировать имя DDE-сервиса '" + serviceName_ + "'",
                   config_.address + ":" + std::to_string(config_.port) + ": " +
                       server_.errorString().toStdString());
}

void TDdeExcel::AcceptConnections() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    if (std::ssize(connections_) >= config_.maxConnections) {
      Refuse(socket);
      continue;
    }
    auto* connection = new PokeConnection(socket, *this);
    connections_.push_back(connection);
    connect(connection, &QObject::destroyed, this,
            [this, connection] { std::erase(connections_, connection); });
    connection->Pump();
  }
}

// A flood of connections must not flood the log as well: one line per interval, with the
// number refused since the last one.
void TDdeExcel::Refuse(QTcpSocket* socket) {
  const std::string peer =
      socket->peerAddress().toString().toStdString() + ":" + std::to_string(socket->peerPort());
  socket->abort();
  socket->deleteLater();
  ++refusedUnlogged_;
  Clock* clock = config_.clock;
  if (clock && refusalLogged_ &&
      clock->Now() - *refusalLogged_ < std::chrono::milliseconds(config_.refusalLogMs))
    return;
  Log("Сервер данных: " + peer + ": отказано в подключении, открыто соединений: " +
      std::to_string(connections_.size()) + " из " + std::to_string(config_.maxConnections) +
      (refusedUnlogged_ > 1 ? " (отказов: " + std::to_string(refusedUnlogged_) + ")" : ""));
  refusedUnlogged_ = 0;
  if (clock) refusalLogged_ = clock->Now();
}

bool TDdeExcel::HelloMatches(const std::string& service, const std::string& token) const {
  return service == serviceName_ && (config_.token.empty() || SameSecret(token, config_.token));
}

TPokeAction TDdeExcel::Decide(const std::string& topic) {
  TPokeAction action = paPass;
  if (fOnPoke) fOnPoke(topic, action);
  return action;
}

void TDdeExcel::Enqueue(std::string topic, std::string item, std::string_view data) {
  const std::string key = topic + '\n' + item;
  const auto waiting = waiting_.find(key);
  if (waiting != waiting_.end()) {
    TDdePokeRec& older = fDdeQue[waiting->second];
    pendingBytes_ -= older.Data.size();
    older.superseded = true;
    std::string().swap(older.Data);
  }
  waiting_[key] = fDdeQue.size();
  fDdeQue.push_back({std::move(topic), std::move(item), std::string(data)});
  pendingBytes_ += data.size();
  if (drainPosted_) return;
  drainPosted_ = true;
  QMetaObject::invokeMethod(this, &TDdeExcel::DrainQueue, Qt::QueuedConnection);
}

void TDdeExcel::DrainQueue() {
  drainPosted_ = false;
  // The queue is taken over whole before delivering: a subscriber may open a dialog, whose
  // event loop takes further pokes into a fresh queue and posts a fresh drain.
  std::vector<TDdePokeRec> records;
  records.swap(fDdeQue);
  waiting_.clear();
  pendingBytes_ = 0;
  for (const TDdePokeRec& record : records)
    if (!record.superseded) Deliver(record);
  ResumeConnections();
}

void TDdeExcel::Deliver(const TDdePokeRec& record) {
  const TRect address = ParseItemRect(record.Item);
  if (address.Top < 0 || address.Left < 0 || address.Bottom < address.Top ||
      address.Right < address.Left) {
    Log("Сервер данных: " + record.Topic + ": неверный адрес блока \"" + record.Item + "\"");
    return;
  }
  const XlDecodeResult decoded = DecodeXlTable(record.Data, UsableCells(address));
  if (decoded.problemCount > 0)
    Log("Сервер данных: " + record.Topic + " " + record.Item + ": " + ProblemText(decoded));
  if (!decoded.usable || !fOnData) return;
  try {
    fOnData(record.Topic, ClippedTo(address, decoded.table), decoded.table);
  } catch (const std::exception& error) {
    Log("Сервер данных: " + record.Topic + ": " + error.what());
  }
}

void TDdeExcel::RequestWholeTable(const std::string& topic) {
  const std::string frame = poke::EncodeWanted(Utf8ToCp1251(topic));
  for (PokeConnection* connection : connections_) connection->Send(frame);
}

void TDdeExcel::ResumeConnections() {
  std::vector<QPointer<PokeConnection>> connections(connections_.begin(), connections_.end());
  for (const auto& connection : connections)
    if (connection) connection->Pump();
}

void TDdeExcel::Log(const std::string& line) {
  if (fOnLog) {
    fOnLog(line);
  } else {
    qWarning("%s", line.c_str());
  }
}

}  // namespace varnelle
