/*
 * Serves one TCP connection of the terminal side. It is parented to the server and owns its
 * socket. readyRead runs Pump, which alternates between decoding buffered frames and reading
 * chunks of at most 256 KiB, and stops while the server's queue is full. Handle answers each
 * HELLO, POKE or PING at once. Any protocol fault goes through Fail, which logs, aborts the socket
 * and schedules the object's deletion. An idle deadline on the server's clock is armed, re-armed
 * or stopped by WatchProgress after each pump.
 */
#include "PokeConnection.h"

#include <QTcpSocket>

#include "DdeExcel.h"
#include "NumberFormat.h"
#include "TextEncoding.h"

namespace varnelle {

namespace {
constexpr qint64 kReadChunk = 256 * 1024;
}  // namespace

PokeConnection::PokeConnection(QTcpSocket* socket, TDdeExcel& server)
    : QObject(&server), socket_(socket), server_(server) {
  // Making the socket a child of this object deletes it with the connection.
  socket_->setParent(this);
  // Unread bytes stay in the kernel, so a client that outruns us is slowed down by TCP.
  socket_->setReadBufferSize(kReadChunk);
  peer_ =
      socket_->peerAddress().toString().toStdString() + ":" + std::to_string(socket_->peerPort());
  connect(socket_, &QTcpSocket::readyRead, this, &PokeConnection::Pump);
  connect(socket_, &QTcpSocket::disconnected, this, &PokeConnection::Closed);
  // Before a HELLO is accepted only frames up to kMaxHelloFrame are read.
  reader_.SetMaxFrame(poke::kMaxHelloFrame);
  ArmIdle();
}

// Cancelling the deadline stops its callback from running on a deleted object.
PokeConnection::~PokeConnection() {
  StopIdle();
}

// Without a deadline clock there is no timeout. The previous deadline is cancelled first, so at
// most one is pending. The callback clears idle_ before acting, so IdleArmed is false while it
// runs.
void PokeConnection::ArmIdle() {
  Clock* clock = server_.DeadlineClock();
  if (!clock) return;
  clock->Cancel(idle_);
  idle_ = clock->After(std::chrono::milliseconds(server_.IdleTimeoutMs()), [this] {
    idle_ = 0;
    IdleTimeout();
  });
}

void PokeConnection::StopIdle() {
  if (Clock* clock = server_.DeadlineClock()) clock->Cancel(idle_);
  idle_ = 0;
}

void PokeConnection::Pump() {
  if (failed_) return;
  poke::FrameView frame;
  bool handled = false;
  for (;;) {
    // With the queue full the bytes stay unread; the server calls Pump again after draining.
    if (server_.QueueFull()) break;
    const auto state = reader_.Next(frame);
    if (state == poke::FrameReader::State::Broken)
      return Fail("кадр без типа или длиннее " + std::to_string(reader_.MaxFrame()) + " байт" +
                  (helloAccepted_ ? "" : " до приветствия"));
    if (state == poke::FrameReader::State::Frame) {
      // false means the connection failed or was refused, so there is no flush and no deadline
      // change.
      if (!Handle(frame)) return;
      handled = true;
      continue;
    }
    // The socket is read only once the reader has no complete frame left.
    if (socket_->bytesAvailable() == 0) break;
    const QByteArray chunk = socket_->read(kReadChunk);
    reader_.Feed(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
  }
  socket_->flush();  // the replies leave before any block is decoded
  WatchProgress(handled);
}

// The deadline runs while the connection owes us something: its HELLO, or the rest of a
// frame it began. Each frame handled starts it afresh; partial bytes do not.
void PokeConnection::WatchProgress(bool madeProgress) {
  if (helloAccepted_ && reader_.Buffered() == 0 && socket_->bytesAvailable() == 0) {
    StopIdle();
  } else if (madeProgress || !IdleArmed()) {
    ArmIdle();
  }
}

void PokeConnection::IdleTimeout() {
  if (failed_) return;
  // Frames we have not read because the queue is full are our delay, not the client's.
  if (server_.QueueFull()) return ArmIdle();
  // For example, an idle time of 30000 ms is logged as 30 s.
  Fail(std::string(helloAccepted_ ? "кадр не дослан" : "нет приветствия") + " за " +
       FormatGeneral(server_.IdleTimeoutMs() / 1000.0) + " с");
}

bool PokeConnection::Handle(const poke::FrameView& frame) {
  switch (frame.kind) {
    case poke::kHello:
      return HandleHello(frame.body);
    case poke::kPoke:
      return HandlePoke(frame.body);
    case poke::kPing:
      Reply(poke::kPingReply, 0);
      return true;
    default:
      Fail("неизвестный тип кадра " + std::to_string(frame.kind));
      return false;
  }
}

bool PokeConnection::HandleHello(std::string_view body) {
  const auto hello = poke::ParseHello(body);
  if (!hello) {
    Fail("неверный кадр приветствия");
    return false;
  }
  // Service and token are converted from Windows-1251 before the server compares them.
  helloAccepted_ = server_.HelloMatches(Cp1251ToUtf8(hello->service), Cp1251ToUtf8(hello->token));
  Reply(poke::kHelloReply, helloAccepted_ ? poke::kHelloAccepted : poke::kHelloRefused);
  if (helloAccepted_) {
    reader_.SetMaxFrame(poke::kMaxFrame);
    return true;
  }
  server_.Log("Сервер данных: " + peer_ + ": отказано в подключении к сервису '" +
              Cp1251ToUtf8(hello->service) + "'");
  // failed_ makes Pump ignore further bytes. Deletion is left to Closed, which runs when the
  // disconnect completes.
  failed_ = true;
  socket_->disconnectFromHost();  // after the refusal is written
  return false;
}

bool PokeConnection::HandlePoke(std::string_view body) {
  if (!helloAccepted_) {
    Fail("данные до приветствия");
    return false;
  }
  const auto poke = poke::ParsePoke(body);
  if (!poke) {
    Fail("неверный кадр данных");
    return false;
  }
  std::string topic = Cp1251ToUtf8(poke->topic);
  // Accepted blocks are queued. A reject is answered as not processed, and any other decision is
  // acknowledged without queueing.
  const TPokeAction action = server_.Decide(topic);
  if (action == paAccept) server_.Enqueue(std::move(topic), Cp1251ToUtf8(poke->item), poke->data);
  Reply(poke::kPokeReply, action == paReject ? poke::kPokeNotProcessed : poke::kPokeAcknowledged);
  return true;
}

void PokeConnection::Send(const std::string& frame) {
  if (!helloAccepted_ || failed_) return;
  socket_->write(frame.data(), static_cast<qint64>(frame.size()));
}

// Unlike Send, writes even before HELLO, since the refusal must reach the client.
void PokeConnection::Reply(std::uint8_t kind, std::uint16_t status) {
  const std::string frame = poke::EncodeStatus(kind, status);
  socket_->write(frame.data(), static_cast<qint64>(frame.size()));
}

// abort drops unwritten data. deleteLater is used because Fail runs inside this object's own
// slots.
void PokeConnection::Fail(const std::string& reason) {
  failed_ = true;
  StopIdle();
  server_.Log("Сервер данных: " + peer_ + ": " + reason + ", соединение закрыто");
  socket_->abort();
  deleteLater();
}

void PokeConnection::Closed() {
  // failed_ is set only after this Pump, so it still runs unless a failure came earlier.
  Pump();  // what arrived before the close is still answered and queued
  if (!failed_ && reader_.Buffered() > 0)
    server_.Log("Сервер данных: " + peer_ + ": соединение закрыто посреди кадра (" +
                std::to_string(reader_.Buffered()) + " байт)");
  failed_ = true;
  StopIdle();
  deleteLater();
}

}  // namespace varnelle
