// The workstation's own transaction library: the terminal is the emulator (or a bridge in
// its place) reached over loopback with the frames of QuikLinkProtocol.h. Once connected
// the library keeps the link: a lost terminal is reported (11) and looked for again every
// quarter second until it answers (10) or the caller disconnects.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "QuikLinkProtocol.h"
#include "Trans2QuikApi.h"

namespace {

using namespace varnelle::quiklink;
using Clock = std::chrono::steady_clock;

// Bounds both the wait for the terminal's greeting in ReadGreeting and the wait for a
// transaction's reply in Send.
constexpr auto kAnswerWait = std::chrono::seconds(5);
// Pause between reconnect attempts while the terminal is lost. Disconnect ends it early through
// wake_.
constexpr auto kRetryPause = std::chrono::milliseconds(250);
// Poll timeout, so that the worker rechecks wanted_ at least this often even when no bytes arrive.
constexpr int kPollMs = 200;

// The texts are written here in UTF-8 and handed out in Windows-1251, as the caller expects.
std::string ToCp1251(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // ASCII bytes pass through. A lead byte in the last position is also copied unchanged, since
    // it has no continuation byte to read.
    if (c < 0x80 || i + 1 == utf8.size()) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    // Decodes a two-byte sequence from the lead's five low bits and the continuation's six. For
    // "Д" (D0 94): (0x10 << 6) | 0x14 = 0x414, which maps to 0x414 - 0x410 + 0xC0 = 0xC4.
    const unsigned code = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
    // The block А..я maps in order onto 0xC0..0xFF, and Ё and ё have their own places. Every other
    // character becomes '?'.
    if (code >= 0x410 && code <= 0x44F)
      out.push_back(static_cast<char>(code - 0x410 + 0xC0));
    else if (code == 0x401)
      out.push_back(static_cast<char>(0xA8));
    else if (code == 0x451)
      out.push_back(static_cast<char>(0xB8));
    else
      out.push_back('?');
  }
  return out;
}

// Copies Windows-1251 bytes into a caller's buffer, cut to fit with its zero.
void Fill(char* buffer, uint32_t size, const std::string& bytes) {
  if (buffer == nullptr || size == 0) return;
  // One byte is kept for the terminating zero. A 10-byte text in a 4-byte buffer gives 3 bytes
  // plus zero, and a size of 1 gives an empty string.
  const std::size_t n = std::min<std::size_t>(bytes.size(), size - 1);
  std::memcpy(buffer, bytes.data(), n);
  buffer[n] = '\0';
}

// What every exported function reports. reply is filled only by Send, and only when the terminal
// answered.
struct Answer {
  int32_t result = TRANS2QUIK_SUCCESS;
  int32_t extendedCode = 0;
  std::string text;  // Windows-1251
  Reply reply;
};

// `raw` is appended as it is: a folder name the caller gave in Windows-1251.
Answer Fail(int32_t result, const std::string& utf8, const std::string& raw = "") {
  // Failures found in the library itself always carry extended code 0.
  return {result, 0, ToCp1251(utf8) + raw, {}};
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE. The
    // loop covers partial sends.
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The one link of the process to its terminal.
class Link {
 public:
  // A program that ends without disconnecting still stops the library's thread first.
  ~Link() {
    if (worker_.joinable()) Disconnect();
  }

  void SetCallback(TRANS2QUIK_CONNECTION_STATUS_CALLBACK callback) {
    std::lock_guard lock(m_);
    callback_ = callback;
  }

  Answer Connect(const std::string& folder) {
    std::unique_lock lock(m_);
    // wanted_ stays true while the worker looks for a lost terminal, so a second Connect is
    // refused then too.
    if (wanted_) return Fail(TRANS2QUIK_ALREADY_CONNECTED, "Библиотека уже подключена к терминалу");
    struct stat info {};
    if (::stat((folder + "/info.exe").c_str(), &info) != 0 || !S_ISREG(info.st_mode))
      return Fail(TRANS2QUIK_TERMINAL_NOT_FOUND, "В папке терминала нет info.exe: ", folder);
    folder_ = folder;
    std::string why;
    // A failed first connection starts no worker, so nothing is retried; the caller gets the
    // reason at once.
    if (!Open(why)) return {TRANS2QUIK_TERMINAL_NOT_FOUND, 0, why, {}};
    wanted_ = true;
    // Makes the worker hand the greeting's two statuses to the callback before anything else.
    announce_ = true;
    // The worker blocks on m_ until Connect returns and releases the lock.
    worker_ = std::thread([this] { Run(); });
    return {};
  }

  Answer Disconnect() {
    std::unique_lock lock(m_);
    if (!wanted_) return Fail(TRANS2QUIK_FAILED, "Библиотека не подключена к терминалу");
    // The callback runs on the worker thread, and joining that thread from itself could never
    // finish.
    if (std::this_thread::get_id() == worker_.get_id())
      return Fail(TRANS2QUIK_FAILED, "Отключение из обработчика событий библиотеки невозможно");
    wanted_ = false;
    // shutdown makes a poll or recv in ReadSome return, and the notify ends a retry pause in Run.
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    wake_.notify_all();
    // Run needs m_ to see wanted_ turn false and leave its loop, so the lock is dropped for the
    // join.
    lock.unlock();
    worker_.join();
    lock.lock();
    // Bumps generation_, so any Send still waiting ends with the lost-connection failure.
    CloseLocked();
    return {};
  }

  int32_t DllState() {
    std::lock_guard lock(m_);
    // During reconnect attempts fd_ is -1, so this reports disconnected until a new greeting
    // arrives.
    return fd_ >= 0 ? TRANS2QUIK_DLL_CONNECTED : TRANS2QUIK_DLL_DISCONNECTED;
  }
  int32_t QuikState() {
    std::lock_guard lock(m_);
    return fd_ >= 0 && exchangeUp_ ? TRANS2QUIK_QUIK_CONNECTED : TRANS2QUIK_QUIK_DISCONNECTED;
  }

  // The terminal answers every transaction at once, accepted or not; the wait only bounds
  // a terminal that hangs.
  Answer Send(const std::string& transaction) {
    std::unique_lock lock(m_);
    if (fd_ < 0) return Fail(TRANS2QUIK_FAILED, "Нет соединения с терминалом");
    // Ids start at 1 and rise for the whole process. The generation is captured to notice the link
    // closing or reopening during the wait.
    const uint32_t id = ++nextId_;
    const int generation = generation_;
    // The write happens under m_, so frames from concurrent Send calls do not interleave.
    if (!WriteAll(fd_, RequestFrame({id, transaction})))
      return Fail(TRANS2QUIK_FAILED, "Транзакция не передана терминалу");
    // wait_until releases m_ so the worker can store the reply. The wait ends on the reply, on a
    // generation change, or after kAnswerWait.
    const bool answered = wake_.wait_until(lock, Clock::now() + kAnswerWait, [&] {
      return replies_.count(id) > 0 || generation_ != generation;
    });
    const auto found = replies_.find(id);
    if (found == replies_.end()) {
      // Waking without a reply can only mean the generation changed.
      return answered ? Fail(TRANS2QUIK_FAILED, "Соединение с терминалом потеряно")
                      : Fail(TRANS2QUIK_TIMEOUT, "Терминал не ответил на транзакцию");
    }
    Answer a{found->second.result, 0, found->second.text, found->second};
    replies_.erase(found);
    return a;
  }

 private:
  bool Open(std::string& why) {
    // The terminal folder must hold a port number from 1 to 65535.
    std::ifstream portFile(folder_ + "/" + kPortFileName);
    int port = 0;
    if (!(portFile >> port) || port <= 0 || port > 65535) {
      why = ToCp1251(std::string("Терминал не запущен: нет файла ") + kPortFileName + " в папке ") +
            folder_;
      return false;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      if (fd >= 0) ::close(fd);
      why = ToCp1251("Терминал не принимает соединение на порту " + std::to_string(port));
      return false;
    }
    FrameSplitter frames;
    std::optional<Status> link, exchange;
    if (!ReadGreeting(fd, frames, link, exchange)) {
      ::close(fd);
      why = ToCp1251("Терминал не подтвердил соединение");
      return false;
    }
    // Callers hold m_. Link state is replaced only after a full greeting, and exchange is set
    // because ReadGreeting returned true.
    fd_ = fd;
    splitter_ = std::move(frames);
    exchangeUp_ = exchange->event == TRANS2QUIK_QUIK_CONNECTED;
    greeting_ = {*link, *exchange};
    ++generation_;
    return true;
  }

  // The terminal's first two frames: its link (10) and the exchange's state (8 or 9).
  static bool ReadGreeting(int fd, FrameSplitter& frames, std::optional<Status>& link,
                           std::optional<Status>& exchange) {
    // The deadline spans the whole greeting, not each read.
    const auto deadline = Clock::now() + kAnswerWait;
    while (!exchange && Clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      // A poll timeout or error just tries again until the deadline.
      if (::poll(&p, 1, kPollMs) <= 0) continue;
      char bytes[4096];
      const ssize_t n = ::recv(fd, bytes, sizeof bytes, 0);
      if (n <= 0) return false;
      frames.Append({bytes, static_cast<std::size_t>(n)});
      while (auto frame = frames.Next()) {
        const auto status = frame->first == 'S' ? ParseStatus(frame->second) : std::nullopt;
        if (!status) return false;
        if (!link) {
          // The first status must be event 10. The second is taken as the exchange state whatever
          // it says, and any further valid statuses in the same read are dropped.
          if (status->event != TRANS2QUIK_DLL_CONNECTED) return false;
          link = status;
        } else if (!exchange) {
          exchange = status;
        }
      }
      // False from Valid means the byte stream no longer splits into frames.
      if (!frames.Valid()) return false;
    }
    return exchange.has_value();
  }

  // Needs m_ held. Stored replies are cleared because their ids belong to the old link.
  void CloseLocked() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    exchangeUp_ = false;
    ++generation_;
    replies_.clear();
    wake_.notify_all();
  }

  // The callback is called without m_, so it may call library functions that take the lock.
  void Notify(const Status& s) {
    TRANS2QUIK_CONNECTION_STATUS_CALLBACK callback;
    {
      std::lock_guard lock(m_);
      callback = callback_;
    }
    if (callback == nullptr) return;
    const std::string text = s.text;  // already Windows-1251 on the wire
    // An empty text reaches the callback as a null pointer.
    callback(s.event, s.extendedCode, text.empty() ? nullptr : text.c_str());
  }

  void Run() {
    std::unique_lock lock(m_);
    while (wanted_) {
      if (announce_) {
        announce_ = false;
        // A copy, because the greeting is sent while m_ is released.
        const auto greeting = greeting_;
        lock.unlock();
        for (const Status& s : greeting) Notify(s);
        lock.lock();
        continue;
      }
      if (fd_ < 0) {
        // Returns early only when Disconnect clears wanted_. Failed attempts stay silent; a new
        // link is reported by its greeting.
        wake_.wait_for(lock, kRetryPause, [this] { return !wanted_; });
        std::string why;
        if (wanted_ && Open(why)) announce_ = true;
        continue;
      }
      // Reads run without m_, so Send and the state queries are not blocked for up to kPollMs.
      const int fd = fd_;
      lock.unlock();
      const bool alive = ReadSome(fd);
      lock.lock();
      // After Disconnect, wanted_ is false, so the failed read it caused is not reported as a
      // loss.
      if (!alive && wanted_) {
        CloseLocked();
        lock.unlock();
        // Event 11 is sent once per loss. After that, fd_ is -1, so the loop retries every
        // kRetryPause.
        Notify({TRANS2QUIK_DLL_DISCONNECTED, 0, ToCp1251("Соединение с терминалом потеряно")});
        lock.lock();
      }
    }
  }

  // False when the terminal closed the link or spoke nonsense.
  bool ReadSome(int fd) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, kPollMs);
    if (ready == 0) return true;
    char bytes[16384];
    // A poll error counts as a lost link.
    const ssize_t n = ready < 0 ? -1 : ::recv(fd, bytes, sizeof bytes, 0);
    if (n <= 0) return false;
    splitter_.Append({bytes, static_cast<std::size_t>(n)});
    while (auto frame = splitter_.Next()) {
      if (frame->first == 'S') {
        const auto status = ParseStatus(frame->second);
        if (!status) return false;
        {
          std::lock_guard lock(m_);
          // Other status events pass to the callback without changing exchangeUp_.
          if (status->event == TRANS2QUIK_QUIK_CONNECTED) exchangeUp_ = true;
          if (status->event == TRANS2QUIK_QUIK_DISCONNECTED) exchangeUp_ = false;
        }
        Notify(*status);
      } else if (frame->first == 'R') {
        const auto reply = ParseReply(frame->second);
        if (!reply) return false;
        std::lock_guard lock(m_);
        // Stored by id for the waiting Send. A repeated id overwrites the earlier reply.
        replies_[reply->id] = *reply;
        wake_.notify_all();
      } else {
        return false;
      }
    }
    // An incomplete frame stays in splitter_ for the next read.
    return splitter_.Valid();
  }

  std::mutex m_;
  std::condition_variable wake_;
  TRANS2QUIK_CONNECTION_STATUS_CALLBACK callback_ = nullptr;
  std::string folder_;
  bool wanted_ = false;
  bool announce_ = false;
  // -1 whenever no link is open.
  int fd_ = -1;
  bool exchangeUp_ = false;
  int generation_ = 0;  // grows with every link opened or lost
  uint32_t nextId_ = 0;
  // Replies not yet collected by Send.
  std::map<uint32_t, Reply> replies_;
  std::array<Status, 2> greeting_;
  // Carries partial frames between ReadSome calls and is replaced on each Open.
  FrameSplitter splitter_;
  std::thread worker_;
};

Link& TheLink() {
  // One link per process. Its destructor at program exit stops the worker.
  static Link link;
  return link;
}

// Either out-parameter may be null.
int32_t Report(const Answer& a, int32_t* extendedCode, char* errorText, uint32_t errorTextSize) {
  if (extendedCode != nullptr) *extendedCode = a.extendedCode;
  Fill(errorText, errorTextSize, a.text);
  return a.result;
}

}  // namespace

extern "C" {

int32_t TRANS2QUIK_SET_CONNECTION_STATUS_CALLBACK(TRANS2QUIK_CONNECTION_STATUS_CALLBACK callback,
                                                  int32_t* extendedCode, char* errorText,
                                                  uint32_t errorTextSize) {
  TheLink().SetCallback(callback);
  // Always succeeds, and resets the caller's extended code and error text.
  return Report({}, extendedCode, errorText, errorTextSize);
}

int32_t TRANS2QUIK_CONNECT(const char* terminalFolder, int32_t* extendedCode, char* errorText,
                           uint32_t errorTextSize) {
  // A null folder becomes empty, so the check looks for /info.exe.
  const std::string folder = terminalFolder == nullptr ? "" : terminalFolder;
  return Report(TheLink().Connect(folder), extendedCode, errorText, errorTextSize);
}

int32_t TRANS2QUIK_DISCONNECT(int32_t* extendedCode, char* errorText, uint32_t errorTextSize) {
  return Report(TheLink().Disconnect(), extendedCode, errorText, errorTextSize);
}

int32_t TRANS2QUIK_IS_DLL_CONNECTED(int32_t* extendedCode, char* errorText,
                                    uint32_t errorTextSize) {
  // The out-parameters are reset to success, and the return value is a state code rather than a
  // result code.
  Report({}, extendedCode, errorText, errorTextSize);
  return TheLink().DllState();
}

int32_t TRANS2QUIK_IS_QUIK_CONNECTED(int32_t* extendedCode, char* errorText,
                                     uint32_t errorTextSize) {
  Report({}, extendedCode, errorText, errorTextSize);
  return TheLink().QuikState();
}

int32_t TRANS2QUIK_SEND_ASYNC_TRANSACTION(const char* transaction, int32_t* extendedCode,
                                          char* errorText, uint32_t errorTextSize) {
  // The asynchronous call also waits for the terminal's answer, but hands back only the result.
  const Answer a = TheLink().Send(transaction == nullptr ? "" : transaction);
  return Report(a, extendedCode, errorText, errorTextSize);
}

int32_t TRANS2QUIK_SEND_SYNC_TRANSACTION(const char* transaction, int32_t* replyCode,
                                         uint32_t* transId, uint64_t* orderNum, char* resultText,
                                         uint32_t resultTextSize, int32_t* extendedCode,
                                         char* errorText, uint32_t errorTextSize) {
  const Answer a = TheLink().Send(transaction == nullptr ? "" : transaction);
  if (replyCode != nullptr) *replyCode = a.reply.replyCode;
  if (transId != nullptr) *transId = a.reply.transId;
  if (orderNum != nullptr) *orderNum = a.reply.orderNum;
  // On failure the reply is default-built, so these fields hold the defaults of Reply.
  if (resultText != nullptr && resultTextSize > 0) {
    const std::size_t n = std::min<std::size_t>(a.reply.text.size(), resultTextSize - 1);
    std::memcpy(resultText, a.reply.text.data(), n);
    resultText[n] = '\0';
  }
  return Report(a, extendedCode, errorText, errorTextSize);
}

}  // extern "C"
