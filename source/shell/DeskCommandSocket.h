#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace varnelle {

// `Varnelle --stop-all` reaches the running workstation over a local socket of the user's
// own: in $XDG_RUNTIME_DIR (the user's private folder) when there is one, else in the
// temporary folder with the user's id in its name; either way the socket file is the
// user's only. The program's name keeps Varnelle and Kestrune apart.
QString DeskSocketName(const std::string& programName);

// The workstation's side: one command line per connection ("stop-all"), one answer line,
// then the connection closes.
class TDeskCommandServer : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kStopAll = "stop-all";
  // The one command; its answer is what the desk did.
  using StopAll = std::function<std::string()>;

  explicit TDeskCommandServer(StopAll stopAll, QObject* parent = nullptr);
  ~TDeskCommandServer() override;

  // Listens under `name`. A socket file left by a workstation that is gone is replaced; one
  // that a running workstation answers on is left to it. False with the reason in Error().
  bool Listen(const QString& name);
  QString FullServerName() const;
  const std::string& Error() const { return error_; }

 private:
  void Accept();
  void Answer(QLocalSocket& socket);

  StopAll stopAll_;
  std::unique_ptr<QLocalServer> server_;
  std::string error_;
};

// `Varnelle --stop-all`: sends the command and writes the workstation's answer to `out`
// (exit code 0), or why it could not to `err` (1: no workstation runs, 2: it did not
// answer in `timeoutMs`).
int RunStopAllCommand(const QString& name, std::ostream& out, std::ostream& err,
                      int timeoutMs = 10000);

}  // namespace varnelle
