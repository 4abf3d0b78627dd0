/*
 * Wraps the terminal's transaction library behind TerminalGateway. Each call first checks that the
 * library is usable. It passes texts converted to Windows-1251 together with zero-filled
 * fixed-size buffers, then keeps the returned code and converted message as the last error. Status
 * events arrive on the library's thread through a static entry point, which finds the registered
 * gateway via gInstance under gInstanceLock. The gateway queues each event under FLock and posts a
 * queued call that drains the queue on its own thread. Destruction disconnects, clears the
 * registration and the queue, and then unregisters the callback.
 */
#include "Quik.h"

#include <QFileInfo>
#include <QMetaObject>
#include <array>

#include "QuikLibrary.h"
#include "TextEncoding.h"

namespace varnelle {

namespace {

// Byte counts handed to the library with each buffer, telling it how much it may write.
constexpr std::uint32_t kErrorBufferSize = 256;
constexpr std::uint32_t kResultBufferSize = 1025;

// The status entry point has no context: it finds the gateway here.
std::mutex gInstanceLock;
TQuik* gInstance = nullptr;

template <std::size_t N>
struct Buffer {
  // Value-initialisation zeroes the array, so whatever the library leaves unwritten reads as the
  // end of the text in Text().
  std::array<char, N> bytes{};  // zero-filled before every call
  std::string Text() const { return Cp1251ToUtf8(bytes.data()); }
};

}  // namespace

TQuik::TQuik(const std::string& libraryPath, QObject* owner)
    : QObject(owner), library_(std::make_unique<QuikLibrary>(libraryPath)) {
  {
    std::lock_guard lock(gInstanceLock);
    // Only the first gateway registers; a later one never receives status events while the first
    // is registered.
    if (gInstance == nullptr) gInstance = this;
  }
  // A library that failed to load leaves its reason as the last error at once, and no status
  // callback is set.
  if (!library_->Loaded()) {
    fLastErrorCode = kNoLibraryCode;
    fLastErrorMsg = library_->Failure();
    return;
  }
  std::int32_t ignoredCode = 0;
  Buffer<kErrorBufferSize> ignored;
  // The error code and text from setting the callback are not kept.
  library_->SetConnectionStatusCallback(&TQuik::StatusEntryPoint, &ignoredCode,
                                        ignored.bytes.data(), kErrorBufferSize);
}

TQuik::~TQuik() {
  if (GetConnected()) Disconnect();
  {
    // gInstanceLock is taken before FLock, the same order StatusEntryPoint and Enqueue use. A
    // callback in flight therefore either finishes queuing before this block or finds gInstance
    // cleared.
    std::lock_guard instance(gInstanceLock);
    if (gInstance == this) gInstance = nullptr;
    std::lock_guard lock(FLock);
    // With queuesAlive_ false, any later Enqueue or DrainStatusQueue returns at once.
    queuesAlive_ = false;
    fStatusQueue.clear();
  }
  if (library_->Loaded()) {
    std::int32_t ignoredCode = 0;
    Buffer<kErrorBufferSize> ignored;
    // A null callback unregisters the entry point from the library.
    library_->SetConnectionStatusCallback(nullptr, &ignoredCode, ignored.bytes.data(),
                                          kErrorBufferSize);
  }
}

bool TQuik::LibraryLoaded() const {
  return library_->Loaded();
}

std::string TQuik::LibraryFailure() const {
  return library_->Failure();
}

// The call cannot reach the library: the reason stays as the last error.
bool TQuik::Unusable() {
  if (library_->Loaded()) return false;
  fLastErrorCode = kNoLibraryCode;
  fLastErrorMsg = library_->Failure();
  return true;
}

bool TQuik::Connect() {
  // Without info.exe in the folder, no library call is made and the error becomes kNoTerminalCode
  // with kNoInfoExe.
  if (!QFileInfo(QString::fromStdString(fQuikPath + "/info.exe")).exists()) {
    fLastErrorMsg = kNoInfoExe;
    fLastErrorCode = kNoTerminalCode;
    return false;
  }
  if (Unusable()) return false;
  Buffer<kErrorBufferSize> error;
  std::int32_t code = 0;
  const int result = library_->Connect(Utf8ToCp1251(fQuikPath).c_str(), &code, error.bytes.data(),
                                       kErrorBufferSize);
  // Code and message replace the last error whatever the result, so a success leaves whatever the
  // library wrote, or 0 and "" if it wrote nothing.
  fLastErrorCode = code;
  fLastErrorMsg = error.Text();
  return result == TRANS2QUIK_SUCCESS;
}

bool TQuik::Disconnect() {
  if (Unusable()) return false;
  Buffer<kErrorBufferSize> error;
  std::int32_t code = 0;
  const int result = library_->Disconnect(&code, error.bytes.data(), kErrorBufferSize);
  fLastErrorCode = code;
  fLastErrorMsg = error.Text();
  return result == TRANS2QUIK_SUCCESS;
}

bool TQuik::GetConnected() {
  if (Unusable()) return false;
  Buffer<kErrorBufferSize> error;
  std::int32_t code = 0;
  const int result = library_->IsDllConnected(&code, error.bytes.data(), kErrorBufferSize);
  fLastErrorCode = code;
  fLastErrorMsg = error.Text();
  // Only the library's connected result counts; any other result, an error included, gives false.
  return result == TRANS2QUIK_DLL_CONNECTED;
}

bool TQuik::GetQuikConnected() {
  if (Unusable()) return false;
  Buffer<kErrorBufferSize> error;
  std::int32_t code = 0;
  const int result = library_->IsQuikConnected(&code, error.bytes.data(), kErrorBufferSize);
  fLastErrorCode = code;
  fLastErrorMsg = error.Text();
  return result == TRANS2QUIK_QUIK_CONNECTED;
}

int TQuik::SendASyncTransaction(const std::string& transaction) {
  if (Unusable()) return kNoLibraryCode;
  Buffer<kErrorBufferSize> error;
  std::int32_t code = 0;
  const int result = library_->SendAsyncTransaction(Utf8ToCp1251(transaction).c_str(), &code,
                                                    error.bytes.data(), kErrorBufferSize);
  fLastErrorCode = code;
  fLastErrorMsg = error.Text();
  // The library's raw result is returned, or kNoLibraryCode when the library is unusable; callers
  // compare it themselves.
  return result;
}

int TQuik::SendSyncTransaction(const std::string& transaction, int& replyCode,
                               std::uint32_t& transId, std::uint64_t& orderNum,
                               std::string& resultMessage) {
  if (Unusable()) return kNoLibraryCode;
  Buffer<kErrorBufferSize> error;
  Buffer<kResultBufferSize> resultText;
  std::int32_t code = 0;
  std::int32_t reply = 0;
  // transId and orderNum go to the library by address, so they hold whatever it wrote; reply,
  // result text and error are copied out even when the call failed.
  const int result = library_->SendSyncTransaction(
      Utf8ToCp1251(transaction).c_str(), &reply, &transId, &orderNum, resultText.bytes.data(),
      kResultBufferSize, &code, error.bytes.data(), kErrorBufferSize);
  replyCode = reply;
  resultMessage = resultText.Text();
  fLastErrorCode = code;
  fLastErrorMsg = error.Text();
  return result;
}

std::size_t TQuik::QueuedStatusEvents() const {
  std::lock_guard lock(FLock);
  return fStatusQueue.size();
}

// On the library's thread. The call is queued while the instance is known to live; a
// gateway destroyed meanwhile takes its pending calls with it.
void TQuik::StatusEntryPoint(std::int32_t event, std::int32_t extendedCode, const char* info) {
  // The text is converted before the lock is taken, so gInstanceLock is held only to find the
  // gateway and queue the event.
  TStatusQueueItem item{true, info == nullptr ? std::string() : Cp1251ToUtf8(info), event,
                        extendedCode};
  std::lock_guard instance(gInstanceLock);
  // With no registered gateway, the event is dropped.
  if (gInstance == nullptr) return;
  TQuik* gateway = gInstance;
  gateway->Enqueue(std::move(item));
}

void TQuik::Enqueue(TStatusQueueItem item) {
  {
    std::lock_guard lock(FLock);
    if (!queuesAlive_) return;
    fStatusQueue.push_back(std::move(item));
  }
  // One queued call is posted per event. A call that finds the queue already emptied by an earlier
  // one returns at once.
  QMetaObject::invokeMethod(
      this, [this] { DrainStatusQueue(); }, Qt::QueuedConnection);
}

// Several events may wait; one call hands over all of them, oldest first. The handler
// runs outside the lock, so a handler that calls the library never waits on the library's
// own thread queuing the next event.
void TQuik::DrainStatusQueue() {
  for (;;) {
    TStatusQueueItem item;
    {
      std::lock_guard lock(FLock);
      // Events queued while the handler runs are taken by this same loop.
      if (!queuesAlive_ || fStatusQueue.empty()) return;
      item = std::move(fStatusQueue.front());
      fStatusQueue.pop_front();
    }
    if (fOnStatusEvent)
      fOnStatusEvent(*this, item.ConnectionEvent, item.ConnectionExtendedErrorCode,
                     item.ReplyMessage);
  }
}

}  // namespace varnelle
