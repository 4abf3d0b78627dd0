/*
 * Opens the transaction library with dlopen and binds its entry points by name with dlsym. If
 * loading or any binding fails, the constructor closes the handle and nulls every pointer, so
 * Loaded() and the pointers always agree. failure_ keeps the reason for the trader.
 */
#include "QuikLibrary.h"

#include <dlfcn.h>

namespace varnelle {

namespace {

template <typename Function>
bool BindOne(void* handle, const char* name, Function& target, std::string& missing) {
  target = reinterpret_cast<Function>(::dlsym(handle, name));
  // Only the first missing name is kept, so the message names one function even when several are
  // absent.
  if (target == nullptr && missing.empty()) missing = name;
  return target != nullptr;
}

}  // namespace

QuikLibrary::QuikLibrary(const std::string& path) {
  if (Bind(path)) return;
  // A library that opened but lacks an entry point is closed here, so no partial binding survives.
  if (handle_ != nullptr) ::dlclose(handle_);
  handle_ = nullptr;
  SetConnectionStatusCallback = nullptr;
  Connect = nullptr;
  Disconnect = nullptr;
  IsDllConnected = nullptr;
  IsQuikConnected = nullptr;
  SendAsyncTransaction = nullptr;
  SendSyncTransaction = nullptr;
}

QuikLibrary::~QuikLibrary() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

bool QuikLibrary::Bind(const std::string& path) {
  if (path.empty()) {
    failure_ = "Библиотека транзакций терминала не загружена: путь к ней не задан";
    return false;
  }
  // RTLD_NOW resolves the library's own symbols at load, so an unresolved dependency fails here
  // rather than at a later call; RTLD_LOCAL keeps its symbols from other libraries loaded later.
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    // dlerror may return null; the message then ends with empty brackets.
    const char* why = ::dlerror();
    failure_ = "Библиотека транзакций терминала не загружена: " + path + " (" +
               (why != nullptr ? why : "") + ")";
    return false;
  }
  std::string missing;
  bool all = BindOne(handle_, "TRANS2QUIK_SET_CONNECTION_STATUS_CALLBACK",
                     SetConnectionStatusCallback, missing);
  // BindOne is evaluated before && all, so every entry point is still tried after one has failed.
  all = BindOne(handle_, "TRANS2QUIK_CONNECT", Connect, missing) && all;
  all = BindOne(handle_, "TRANS2QUIK_DISCONNECT", Disconnect, missing) && all;
  all = BindOne(handle_, "TRANS2QUIK_IS_DLL_CONNECTED", IsDllConnected, missing) && all;
  all = BindOne(handle_, "TRANS2QUIK_IS_QUIK_CONNECTED", IsQuikConnected, missing) && all;
  all = BindOne(handle_, "TRANS2QUIK_SEND_ASYNC_TRANSACTION", SendAsyncTransaction, missing) && all;
  all = BindOne(handle_, "TRANS2QUIK_SEND_SYNC_TRANSACTION", SendSyncTransaction, missing) && all;
  if (!all)
    failure_ = "Библиотека транзакций терминала " + path + " не содержит функции " + missing +
               ": заявки через неё не отправляются";
  return all;
}

}  // namespace varnelle
