#pragma once

#include <QObject>
#include <string>

#include "PokeProtocol.h"

class QTcpSocket;

namespace varnelle {

class TDdeExcel;

// One terminal-side connection: cuts its bytes into frames, answers each at once and
// hands accepted blocks to the server's queue. A broken stream is logged once and closed;
// it never affects the other connections.
class PokeConnection : public QObject {
 public:
  PokeConnection(QTcpSocket* socket, TDdeExcel& server);
  ~PokeConnection() override;

  // Handles every complete frame buffered or readable now, unless the server's queue is
  // full; the server calls it again after draining.
  void Pump();

 private:
  bool Handle(const poke::FrameView& frame);
  bool HandleHello(std::string_view body);
  bool HandlePoke(std::string_view body);
  void Reply(std::uint8_t kind, std::uint16_t status);
  void Fail(const std::string& reason);
  void Closed();

  QTcpSocket* socket_;
  TDdeExcel& server_;
  poke::FrameReader reader_;
  std::string peer_;
  bool helloAccepted_ = false;
  bool failed_ = false;
};

}  // namespace varnelle
