/*
 * Carries stop signals from an asynchronous handler to the Qt event loop through a Unix socket
 * pair held in a file-wide global. The handler writes one byte per signal, a QSocketNotifier wakes
 * on the read end, and Read passes the byte to the handler function. The global limits the program
 * to one watcher, and the destructor frees the pair for the next.
 */
#include "SignalWatcher.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace varnelle {

namespace {

// [0] is read on the event loop, [1] written by the handler.
int gPipe[2] = {-1, -1};

extern "C" void WriteSignal(int signal) {
  // write may change errno, and the interrupted code must see its own value.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

TSignalWatcher::TSignalWatcher(std::initializer_list<int> stopSignals,
                               std::function<void(int)> handler, QObject* parent)
    : QObject(parent), signals_(stopSignals), handler_(std::move(handler)) {
  if (gPipe[0] >= 0) throw std::logic_error("one signal watcher at a time");
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gPipe) != 0)
    throw std::runtime_error("socketpair failed");
  // A full pipe must not block the handler; the signals already waiting say enough.
  ::fcntl(gPipe[1], F_SETFL, ::fcntl(gPipe[1], F_GETFL) | O_NONBLOCK);
  notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
  struct sigaction action {};
  action.sa_handler = WriteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : signals_) ::sigaction(signal, &action, nullptr);
}

TSignalWatcher::~TSignalWatcher() {
  for (const int signal : signals_) std::signal(signal, SIG_DFL);
  delete notifier_;
  ::close(gPipe[0]);
  ::close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
}

void TSignalWatcher::Read() {
  unsigned char byte = 0;
  // One byte is read per wake-up; any bytes left behind keep the read end readable, so the
  // notifier fires again.
  if (::read(gPipe[0], &byte, 1) != 1) return;
  if (handler_) handler_(byte);
}

}  // namespace varnelle
