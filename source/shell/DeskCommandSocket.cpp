/*
 * Carries the "stop-all" command from a command-line run to the running workstation over a local
 * socket. The name comes from DeskSocketName. The workstation calls Listen once; after that,
 * Accept takes each connection and Answer reads one line, calls the StopAll callback and writes
 * one answer line. RunStopAllCommand is the client side: it connects, sends the command with a
 * newline and waits for a line back.
 */
#include "DeskCommandSocket.h"

#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <exception>
#include <ostream>

namespace varnelle {

namespace {

// Bound on the bytes buffered before a command is judged; it also caps what readLine takes.
constexpr qint64 kLongestCommand = 256;
constexpr int kProbeMs = 1000;

// Another workstation of this user answers on the name.
bool Answered(const QString& name) {
  QLocalSocket probe;
  probe.connectToServer(name);
  // Blocks the caller for up to one second when nothing answers on the name.
  const bool live = probe.waitForConnected(kProbeMs);
  probe.abort();
  return live;
}

}  // namespace

QString DeskSocketName(const std::string& programName) {
  const QString program = QString::fromStdString(programName);
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  // The runtime folder is used only when the variable is set and the folder exists.
  if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists())
    return QString::fromLocal8Bit(runtime) + "/" + program + "-desk";
  // The user id in the name keeps users sharing the temporary folder apart, e.g. uid 1000 gives
  // ".../Varnelle-desk-1000".
  return QDir::tempPath() + "/" + program + "-desk-" + QString::number(getuid());
}

TDeskCommandServer::TDeskCommandServer(StopAll stopAll, QObject* parent)
    : QObject(parent), stopAll_(std::move(stopAll)), server_(std::make_unique<QLocalServer>()) {
  // Restricts the socket file to the user running the workstation.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_.get(), &QLocalServer::newConnection, this, &TDeskCommandServer::Accept);
}

TDeskCommandServer::~TDeskCommandServer() = default;

// Asked before listening: a listen with user-only access replaces whatever file is there,
// a live workstation's socket included.
bool TDeskCommandServer::Listen(const QString& name) {
  error_.clear();
  // A live answer means another workstation owns the name, so listening here would take it away.
  if (Answered(name)) {
    error_ = "команды из оболочки (--stop-all) принимает другое запущенное рабочее место";
    return false;
  }
  if (server_->listen(name)) return true;
  if (server_->serverError() == QAbstractSocket::AddressInUseError) {
    // Left by a workstation that ended without closing it.
    QLocalServer::removeServer(name);
    // Listening is retried once, after the stale file is removed.
    if (server_->listen(name)) return true;
  }
  error_ =
      "команды из оболочки (--stop-all) не принимаются: " + server_->errorString().toStdString();
  return false;
}

QString TDeskCommandServer::FullServerName() const {
  return server_->fullServerName();
}

void TDeskCommandServer::Accept() {
  // Drains every pending connection, since one newConnection signal may stand for several.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Answer(*socket); });
    // Bytes already buffered when the socket is taken raise no new readyRead, so they are answered
    // at once.
    if (socket->bytesAvailable() > 0) Answer(*socket);
  }
}

// One line is the whole command; anything longer is not ours.
void TDeskCommandServer::Answer(QLocalSocket& socket) {
  // Waits for more data until a full line or more than 256 bytes are buffered; a longer text is
  // then cut by readLine and answered as an unknown command.
  if (!socket.canReadLine() && socket.bytesAvailable() <= kLongestCommand) return;
  const QByteArray line = socket.readLine(kLongestCommand).trimmed();
  // Each connection gets only one answer, so later bytes on this socket are ignored.
  disconnect(&socket, &QLocalSocket::readyRead, this, nullptr);
  std::string answer;
  if (line == kStopAll) {
    try {
      answer = stopAll_();
    } catch (const std::exception& error) {
      answer = std::string("Ошибка при выполнении \"Стоп всё\": ") + error.what();
    }
  } else {
    // Only the first 64 bytes are echoed back.
    answer = "Неизвестная команда: " + line.left(64).toStdString();
  }
  socket.write(QByteArray::fromStdString(answer + "\n"));
  socket.disconnectFromServer();
}

int RunStopAllCommand(const QString& name, std::ostream& out, std::ostream& err, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) {
    err << "Рабочее место не запущено (нет ответа на " << name.toStdString() << ")\n";
    return 1;
  }
  socket.write(QByteArray(TDeskCommandServer::kStopAll) + "\n");
  socket.flush();
  QByteArray answer;
  while (!answer.contains('\n') && socket.waitForReadyRead(timeoutMs)) answer += socket.readAll();
  // Picks up bytes still buffered after the last wait.
  answer += socket.readAll();
  if (!answer.contains('\n')) {
    // Whole seconds: the default 10000 ms prints as 10.
    err << "Рабочее место не ответило на команду \"Стоп всё\" за " << timeoutMs / 1000
        << " с: проверьте его окно\n";
    return 2;
  }
  out << answer.trimmed().toStdString() << "\n";
  return 0;
}

}  // namespace varnelle
