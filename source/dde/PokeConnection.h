#pragma once

#include <QObject>
#include <string>

#include "Clock.h"
#include "PokeProtocol.h"

class QTcpSocket;

namespace varnelle {

class TDdeExcel;

// One terminal-side connection: cuts its bytes into frames, answers each at once and
// hands accepted blocks to the server's queue. A broken stream is logged once and closed;
// it never affects the other connections. Until its HELLO is accepted it may send only a
// small frame, and it is closed when it is not let in, or leaves a frame unfinished, for
// the server's idle time: an idle terminal between frames is left alone.
class PokeConnection : public QObject {
 public:
  PokeConnection(QTcpSocket* socket, TDdeExcel& server);
  ~PokeConnection() override;

  // Handles every complete frame buffered or readable now, unless the server's queue is
  // full; the server calls it again after draining.
  void Pump();
  // A frame of the service's own (not a reply); only a connection let in gets it.
  void Send(const std::string& frame);

 private:
  bool Handle(const poke::FrameView& frame);
  bool HandleHello(std::string_view body);
  bool HandlePoke(std::string_view body);
  void Reply(std::uint8_t kind, std::uint16_t status);
  void Fail(const std::string& reason);
  void Closed();
  void WatchProgress(bool madeProgress);
  void IdleTimeout();

  QTcpSocket* socket_;
  TDdeExcel& server_;
  poke::FrameReader reader_;
  void ArmIdle();
  void StopIdle();
  bool IdleArmed() const { return idle_ != 0; }
  TimerHandle idle_ = 0;  // the deadline waiting on the service's clock
  std::string peer_;
  bool helloAccepted_ = false;
  bool failed_ = false;
};

}  // namespace varnelle
