#pragma once

// The terminal's transaction library as the workstation calls it: seven C entry points,
// bound by name from a shared library. Every text crossing this boundary is Windows-1251,
// zero-terminated; every buffer is filled by the library up to its given size, zero
// included. Only the values below are relied upon by the workstation.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  TRANS2QUIK_SUCCESS = 0,
  TRANS2QUIK_FAILED = 1,              // the link to the terminal is down or was lost
  TRANS2QUIK_TERMINAL_NOT_FOUND = 2,  // the folder holds no "info.exe" or no open terminal
  TRANS2QUIK_ALREADY_CONNECTED = 3,
  TRANS2QUIK_WRONG_SYNTAX = 4,    // the transaction text has no ACTION
  TRANS2QUIK_TIMEOUT = 5,         // the terminal did not answer in time
  TRANS2QUIK_QUIK_CONNECTED = 8,  // state query and event: terminal linked to the exchange
  TRANS2QUIK_QUIK_DISCONNECTED = 9,
  TRANS2QUIK_DLL_CONNECTED = 10,  // state query and event: library linked to the terminal
  TRANS2QUIK_DLL_DISCONNECTED = 11
};

// Called on a thread of the library; `info` may be null.
typedef void (*TRANS2QUIK_CONNECTION_STATUS_CALLBACK)(int32_t event, int32_t extendedCode,
                                                      const char* info);

typedef int32_t (*TRANS2QUIK_SET_CONNECTION_STATUS_CALLBACK_FN)(
    TRANS2QUIK_CONNECTION_STATUS_CALLBACK callback, int32_t* extendedCode, char* errorText,
    uint32_t errorTextSize);
typedef int32_t (*TRANS2QUIK_CONNECT_FN)(const char* terminalFolder, int32_t* extendedCode,
                                         char* errorText, uint32_t errorTextSize);
typedef int32_t (*TRANS2QUIK_DISCONNECT_FN)(int32_t* extendedCode, char* errorText,
                                            uint32_t errorTextSize);
typedef int32_t (*TRANS2QUIK_IS_DLL_CONNECTED_FN)(int32_t* extendedCode, char* errorText,
                                                  uint32_t errorTextSize);
typedef int32_t (*TRANS2QUIK_IS_QUIK_CONNECTED_FN)(int32_t* extendedCode, char* errorText,
                                                   uint32_t errorTextSize);
typedef int32_t (*TRANS2QUIK_SEND_ASYNC_TRANSACTION_FN)(const char* transaction,
                                                        int32_t* extendedCode, char* errorText,
                                                        uint32_t errorTextSize);
typedef int32_t (*TRANS2QUIK_SEND_SYNC_TRANSACTION_FN)(const char* transaction, int32_t* replyCode,
                                                       uint32_t* transId, uint64_t* orderNum,
                                                       char* resultText, uint32_t resultTextSize,
                                                       int32_t* extendedCode, char* errorText,
                                                       uint32_t errorTextSize);

int32_t TRANS2QUIK_SET_CONNECTION_STATUS_CALLBACK(TRANS2QUIK_CONNECTION_STATUS_CALLBACK callback,
                                                  int32_t* extendedCode, char* errorText,
                                                  uint32_t errorTextSize);
int32_t TRANS2QUIK_CONNECT(const char* terminalFolder, int32_t* extendedCode, char* errorText,
                           uint32_t errorTextSize);
int32_t TRANS2QUIK_DISCONNECT(int32_t* extendedCode, char* errorText, uint32_t errorTextSize);
int32_t TRANS2QUIK_IS_DLL_CONNECTED(int32_t* extendedCode, char* errorText, uint32_t errorTextSize);
int32_t TRANS2QUIK_IS_QUIK_CONNECTED(int32_t* extendedCode, char* errorText,
                                     uint32_t errorTextSize);
int32_t TRANS2QUIK_SEND_ASYNC_TRANSACTION(const char* transaction, int32_t* extendedCode,
                                          char* errorText, uint32_t errorTextSize);
int32_t TRANS2QUIK_SEND_SYNC_TRANSACTION(const char* transaction, int32_t* replyCode,
                                         uint32_t* transId, uint64_t* orderNum, char* resultText,
                                         uint32_t resultTextSize, int32_t* extendedCode,
                                         char* errorText, uint32_t errorTextSize);

#ifdef __cplusplus
}
#endif
