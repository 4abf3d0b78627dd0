#pragma once

#include <QObject>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "TerminalGateway.h"

namespace varnelle {

class QuikLibrary;
class TQuik;

struct TStatusQueueItem {
  bool IsValid = false;
  std::string ReplyMessage;  // UTF-8
  int ConnectionEvent = 0;
  int ConnectionExtendedErrorCode = 0;
};

using TOnStatusEvent = std::function<void(TQuik& sender, int aEvent, int aExtendedErrorCode,
                                          const std::string& aMessage)>;

// The process's one connector to the terminal's transaction library. The library reports
// its link states on a thread of its own; the gateway queues them under a lock and hands
// them to the status handler on the thread that owns the gateway, by a queued call. Texts
// are UTF-8 here and Windows-1251 towards the library. The library's per-transaction
// replies are not taken: what became of a transaction is read from the terminal's order
// and trade tables only.
class TQuik : public QObject, public TerminalGateway {
 public:
  static constexpr int kNoTerminalCode = 2;
  static constexpr const char* kNoInfoExe = "Не задан путь к info.exe";
  // Code left by a call that could not reach the library (not loaded or incomplete).
  static constexpr int kNoLibraryCode = 1;

  // Loads the library at `libraryPath`; a missing library or entry point leaves the gateway
  // unable to send (every call fails with the reason in `LastErrorMsg`), never the program.
  // There is one gateway per process: while one lives, a second gets no status events.
  TQuik(const std::string& libraryPath, QObject* owner);
  ~TQuik() override;

  void SetQuikPath(const std::string& folder) { fQuikPath = folder; }
  const std::string& QuikPath() const { return fQuikPath; }
  void SetOnStatusEvent(TOnStatusEvent handler) { fOnStatusEvent = std::move(handler); }

  bool LibraryLoaded() const;
  // Why the library could not be used; empty when it was loaded whole.
  std::string LibraryFailure() const;

  bool Connect();
  bool Disconnect();
  bool GetConnected() override;
  bool GetQuikConnected() override;
  int SendASyncTransaction(const std::string& transaction) override;
  int SendSyncTransaction(const std::string& transaction, int& replyCode, std::uint32_t& transId,
                          std::uint64_t& orderNum, std::string& resultMessage);
  int LastErrorCode() const override { return fLastErrorCode; }
  std::string LastErrorMsg() const override { return fLastErrorMsg; }

  // Events received from the library and not yet handed to the handler.
  std::size_t QueuedStatusEvents() const;

  // The library's status entry point; it reaches the process's gateway, if any.
  static void StatusEntryPoint(std::int32_t event, std::int32_t extendedCode, const char* info);

 private:
  void Enqueue(TStatusQueueItem item);
  void DrainStatusQueue();
  bool Unusable();

  mutable std::mutex FLock;
  std::deque<TStatusQueueItem> fStatusQueue;
  bool queuesAlive_ = true;
  std::string fQuikPath;
  std::string fLastErrorMsg;
  int fLastErrorCode = 0;
  TOnStatusEvent fOnStatusEvent;
  std::unique_ptr<QuikLibrary> library_;
};

}  // namespace varnelle
