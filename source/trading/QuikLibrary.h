#pragma once

#include <string>

#include "Trans2QuikApi.h"

namespace varnelle {

// The terminal's transaction library opened from a path and its seven entry points bound
// by name. A library that is missing or lacks an entry point binds nothing: `Loaded()` is
// false and `Failure()` says why in the trader's words.
class QuikLibrary {
 public:
  explicit QuikLibrary(const std::string& path);
  ~QuikLibrary();
  QuikLibrary(const QuikLibrary&) = delete;
  QuikLibrary& operator=(const QuikLibrary&) = delete;

  bool Loaded() const { return handle_ != nullptr; }
  const std::string& Failure() const { return failure_; }

  TRANS2QUIK_SET_CONNECTION_STATUS_CALLBACK_FN SetConnectionStatusCallback = nullptr;
  TRANS2QUIK_CONNECT_FN Connect = nullptr;
  TRANS2QUIK_DISCONNECT_FN Disconnect = nullptr;
  TRANS2QUIK_IS_DLL_CONNECTED_FN IsDllConnected = nullptr;
  TRANS2QUIK_IS_QUIK_CONNECTED_FN IsQuikConnected = nullptr;
  TRANS2QUIK_SEND_ASYNC_TRANSACTION_FN SendAsyncTransaction = nullptr;
  TRANS2QUIK_SEND_SYNC_TRANSACTION_FN SendSyncTransaction = nullptr;

 private:
  bool Bind(const std::string& path);

  void* handle_ = nullptr;
  std::string failure_;
};

}  // namespace varnelle
