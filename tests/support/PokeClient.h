#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "PokeProtocol.h"

namespace varnelle::test_support {

// The terminal's side of the table link over a plain blocking socket. While it waits for an
// answer it keeps the caller's Qt event loop turning, so a server in the same thread runs.
class PokeClient {
 public:
  explicit PokeClient(quint16 port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~PokeClient() { Close(); }
  PokeClient(const PokeClient&) = delete;
  PokeClient& operator=(const PokeClient&) = delete;

  bool Connected() const { return connected_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  bool Send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  // The status of the next reply frame, or nothing when the server closed the connection
  // (or said nothing for a long while).
  std::optional<std::uint16_t> ReadStatus(std::uint8_t* kind = nullptr, int waitMs = 10000) {
    QDeadlineTimer deadline(waitMs);
    poke::FrameView frame;
    while (reader_.Next(frame) != poke::FrameReader::State::Frame) {
      if (deadline.hasExpired() || !Receive()) return std::nullopt;
    }
    if (kind != nullptr) *kind = frame.kind;
    return poke::ParseStatus(frame.body);
  }

  // The next frame of any kind, or nothing when the server closed or said nothing.
  std::optional<std::pair<std::uint8_t, std::string>> ReadFrame(int waitMs = 10000) {
    QDeadlineTimer deadline(waitMs);
    poke::FrameView frame;
    while (reader_.Next(frame) != poke::FrameReader::State::Frame) {
      if (deadline.hasExpired() || !Receive()) return std::nullopt;
    }
    return std::pair{frame.kind, std::string(frame.body)};
  }

  // True when the server closed the connection, seen within the wait.
  bool ClosedByServer(int waitMs = 10000) {
    QDeadlineTimer deadline(waitMs);
    while (!deadline.hasExpired())
      if (!Receive()) return true;
    return false;
  }

 private:
  // False once the peer has closed.
  bool Receive() {
    QCoreApplication::processEvents();
    char buf[65536];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
    if (n == 0) return false;
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    reader_.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
    return true;
  }

  int fd_ = -1;
  bool connected_ = false;
  poke::FrameReader reader_;
};

}  // namespace varnelle::test_support
