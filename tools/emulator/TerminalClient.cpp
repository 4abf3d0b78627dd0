/*
 * Keeps the TCP link to the workstation, sending HELLO with service and token on connect and
 * writing pokes only after it is accepted. Each poke's topic is queued, and each poke reply counts
 * against the oldest queued topic, so replies pair with pokes by order. A lost link clears the
 * queue, aborts the socket and starts the single-shot retry timer, whose timeout calls Start
 * again.
 */
#include "TerminalClient.h"

#include "TextEncoding.h"

namespace varnelle::emulator {

TerminalClient::TerminalClient(ClientOptions options, LogEvent log)
    : options_(std::move(options)), log_(std::move(log)) {
  // Low delay turns off send batching so each small poke goes out at once.
  socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
  retry_.setSingleShot(true);
  connect(&retry_, &QTimer::timeout, this, &TerminalClient::Start);
  connect(&socket_, &QTcpSocket::connected, this, &TerminalClient::Connected);
  connect(&socket_, &QTcpSocket::readyRead, this, &TerminalClient::Read);
  connect(&socket_, &QTcpSocket::disconnected, this, [this] { Lost("соединение закрыто"); });
  connect(&socket_, &QTcpSocket::errorOccurred, this,
          [this] { Lost(socket_.errorString().toStdString()); });
}

// The socket says "disconnected" while it is destroyed, after the rest of us is gone.
TerminalClient::~TerminalClient() {
  socket_.disconnect(this);
}

void TerminalClient::Start() {
  if (socket_.state() != QAbstractSocket::UnconnectedState) return;
  // A fresh reader, so bytes of a half-read frame from the last connection are not mixed into the
  // new one.
  reader_ = poke::FrameReader();
  socket_.connectToHost(QString::fromStdString(options_.address), options_.port);
}

void TerminalClient::Connected() {
  socket_.write(
      QByteArray::fromStdString(poke::EncodeHello(Utf8ToCp1251(options_.service), options_.token)));
}

void TerminalClient::Send(const std::vector<Block>& blocks) {
  if (!ready_) return;
  for (const Block& b : blocks) {
    socket_.write(
        QByteArray::fromStdString(poke::EncodePoke(Utf8ToCp1251(b.topic), b.item, b.data)));
    // Reply pairs replies with these topics in order, so they are queued in write order.
    pending_.push_back(b.topic);
    ++counts_[b.topic].sent;
  }
}

void TerminalClient::Read() {
  const QByteArray bytes = socket_.readAll();
  reader_.Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  poke::FrameView frame;
  for (;;) {
    const poke::FrameReader::State state = reader_.Next(frame);
    if (state == poke::FrameReader::State::NeedMore) return;
    if (state == poke::FrameReader::State::Broken) return Lost("испорченный ответ");
    Reply(frame);
    // Reply may have called Lost, which aborts the socket; reading stops there.
    if (socket_.state() != QAbstractSocket::ConnectedState) return;
  }
}

void TerminalClient::Reply(const poke::FrameView& frame) {
  const std::optional<std::uint16_t> status = poke::ParseStatus(frame.body);
  if (frame.kind == poke::kHelloReply) {
    if (status != poke::kHelloAccepted) return Lost("HELLO отклонён: неверная служба или токен");
    ready_ = true;
    lostLogged_ = false;
    log_("соединение установлено: " + options_.address + ":" + std::to_string(options_.port));
    if (onReady_) onReady_();
    return;
  }
  if (frame.kind == poke::kWanted) {
    const auto topic = poke::ParseWanted(frame.body);
    if (topic && onWanted_) onWanted_(Cp1251ToUtf8(*topic));
    return;
  }
  // Replies with no queued topic, as after Lost cleared the queue, are dropped.
  if (frame.kind != poke::kPokeReply || pending_.empty()) return;
  const std::string topic = pending_.front();
  pending_.pop_front();
  if (status == poke::kPokeAcknowledged) {
    ++counts_[topic].acknowledged;
  } else {
    ++counts_[topic].notProcessed;
    // One line per topic and connection: a refused topic is refused for every block.
    if (!refusedLogged_[topic]) log_("блок не обработан: " + topic);
    refusedLogged_[topic] = true;
  }
  if (onReply_) onReply_();
}

void TerminalClient::Lost(const std::string& why) {
  const bool wasReady = ready_;
  ready_ = false;
  pending_.clear();
  refusedLogged_.clear();
  // Logged when a ready link is lost or on the first failure; repeated failed attempts stay quiet
  // until a HELLO succeeds again.
  if (wasReady || !lostLogged_) log_("нет связи с рабочим местом (" + why + "), повтор");
  lostLogged_ = true;
  socket_.abort();
  // A retry already running is not restarted, so repeated errors do not put off the next attempt.
  if (!retry_.isActive()) retry_.start(options_.reconnectMs);
}

std::vector<std::string> TerminalClient::StatusLines() const {
  std::vector<std::string> lines;
  // counts_ is a map, so the lines come sorted by topic; Lost does not clear it, so counts span
  // reconnections.
  for (const auto& [topic, c] : counts_)
    lines.push_back(topic + ": отправлено " + std::to_string(c.sent) + ", принято " +
                    std::to_string(c.acknowledged) + ", не обработано " +
                    std::to_string(c.notProcessed));
  return lines;
}

}  // namespace varnelle::emulator
