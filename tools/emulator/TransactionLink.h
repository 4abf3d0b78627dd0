#pragma once

#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <map>
#include <string>

#include "QuikLinkProtocol.h"

namespace varnelle::emulator {

// The terminal's end of the transaction library's link: listens on loopback, greets each
// library with the link state (10) and the exchange state (8 or 9), answers each
// transaction with the handler's reply, and tells every library when the exchange link
// drops or returns. With the terminal link down it listens to no one.
class TransactionLink : public QObject {
 public:
  // Gets the transaction text as it came (Windows-1251); the reply's id is filled here.
  using Handler = std::function<quiklink::Reply(const std::string& text)>;
  using LogEvent = std::function<void(const std::string&)>;

  TransactionLink(Handler handler, LogEvent log);
  ~TransactionLink() override;

  // 0 takes any free port; false when the port cannot be had.
  bool Listen(quint16 port);
  quint16 Port() const { return port_; }
  bool TerminalUp() const { return terminalUp_; }
  bool ExchangeUp() const { return exchangeUp_; }
  std::size_t Libraries() const { return clients_.size(); }

  // Down: every library loses its link and no new one is taken; up: listening again on
  // the same port.
  void SetTerminalLink(bool up);
  void SetExchangeLink(bool up);

 private:
  void Accept();
  void Read(QTcpSocket* socket);
  void Drop(QTcpSocket* socket);
  void Broadcast(const std::string& frame);

  Handler handler_;
  LogEvent log_;
  QTcpServer server_;
  quint16 port_ = 0;
  bool terminalUp_ = true;
  bool exchangeUp_ = true;
  std::map<QTcpSocket*, quiklink::FrameSplitter> clients_;
};

}  // namespace varnelle::emulator
