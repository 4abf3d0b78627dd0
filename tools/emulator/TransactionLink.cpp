/*
 * Serves the transaction library's loopback link. A QTcpServer accepts libraries, each socket gets
 * its own FrameSplitter in clients_, and every 'T' frame read goes to the handler, whose reply is
 * written back under the request's id. The terminal flag decides whether connections are taken at
 * all and closes the server when it goes down. The exchange flag picks the greeting and is
 * broadcast to connected libraries when it changes. Drop is the one exit for a client: it removes
 * the socket from clients_ before scheduling its deletion.
 */
#include "TransactionLink.h"

#include <QHostAddress>

namespace varnelle::emulator {
namespace {

using namespace varnelle::quiklink;

constexpr std::int32_t kExchangeUp = 8;
constexpr std::int32_t kExchangeDown = 9;
constexpr std::int32_t kTerminalUp = 10;

std::string ExchangeFrame(bool up) {
  // The extended code is 0 and the text empty.
  return StatusFrame({up ? kExchangeUp : kExchangeDown, 0, ""});
}

}  // namespace

TransactionLink::TransactionLink(Handler handler, LogEvent log)
    : handler_(std::move(handler)), log_(std::move(log)) {
  QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { Accept(); });
}

TransactionLink::~TransactionLink() {
  for (auto& [socket, frames] : clients_) {
    // Disconnecting first keeps the deleted socket's signals from reaching Read or Drop.
    socket->disconnect(this);
    delete socket;
  }
}

bool TransactionLink::Listen(quint16 port) {
  if (!server_.listen(QHostAddress::LocalHost, port)) {
    log_("Порт библиотеки транзакций " + std::to_string(port) +
         " не открыт: " + server_.errorString().toStdString());
    return false;
  }
  // serverPort() gives the real port when 0 was asked, and SetTerminalLink listens on it again
  // later.
  port_ = server_.serverPort();
  return true;
}

void TransactionLink::Accept() {
  // A single newConnection may cover several pending sockets, so this drains them all.
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    if (!terminalUp_) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    clients_.emplace(socket, FrameSplitter());
    QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
    QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] { Drop(socket); });
    // The greeting order is fixed: status 10 first, then 8 or 9.
    socket->write(
        QByteArray::fromStdString(StatusFrame({kTerminalUp, 0, ""}) + ExchangeFrame(exchangeUp_)));
    log_("Библиотека транзакций подключена");
  }
}

void TransactionLink::Read(QTcpSocket* socket) {
  const auto found = clients_.find(socket);
  // Late readyRead signals for an already dropped socket are ignored.
  if (found == clients_.end()) return;
  FrameSplitter& frames = found->second;
  frames.Append(socket->readAll().toStdString());
  bool understood = true;
  while (auto frame = frames.Next()) {
    // A frame of another type, or a 'T' body shorter than four bytes, stops the loop as not
    // understood.
    const auto request = frame->first == 'T' ? ParseRequest(frame->second) : std::nullopt;
    if (!request) {
      understood = false;
      break;
    }
    Reply reply = handler_(request->text);
    // The handler never sees the request id; it is copied here so the library can match the reply.
    reply.id = request->id;
    socket->write(QByteArray::fromStdString(ReplyFrame(reply)));
  }
  // Frames answered before a bad one keep their replies. A frame length of zero or over kMaxFrame
  // also closes the link.
  if (!understood || !frames.Valid()) {
    log_("Библиотека транзакций прислала непонятные данные: соединение закрыто");
    Drop(socket);
  }
}

void TransactionLink::Drop(QTcpSocket* socket) {
  // erase returns 0 for a socket already dropped, so a repeat call, such as the disconnected
  // signal after Read's Drop, does nothing.
  if (clients_.erase(socket) == 0) return;
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
  log_("Библиотека транзакций отключена");
}

void TransactionLink::Broadcast(const std::string& frame) {
  for (auto& [socket, frames] : clients_) socket->write(QByteArray::fromStdString(frame));
}

void TransactionLink::SetTerminalLink(bool up) {
  if (up == terminalUp_) return;
  terminalUp_ = up;
  if (!up) {
    while (!clients_.empty()) Drop(clients_.begin()->first);
    server_.close();
    log_("Связь библиотеки транзакций с терминалом разорвана");
    return;
  }
  // A failure to listen again is only logged by Listen.
  Listen(port_);
  log_("Связь библиотеки транзакций с терминалом восстановлена");
}

void TransactionLink::SetExchangeLink(bool up) {
  if (up == exchangeUp_) return;
  exchangeUp_ = up;
  Broadcast(ExchangeFrame(up));
  log_(up ? "Связь с биржей восстановлена" : "Связь с биржей разорвана");
}

}  // namespace varnelle::emulator
