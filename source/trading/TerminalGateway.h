#pragma once

#include <string>

namespace varnelle {

// What a card's transaction manager asks of the terminal's transaction library: the
// process's one gateway implements it, so the manager never touches the library itself.
// Texts are UTF-8 here; the gateway converts them to the terminal's Windows-1251.
class TerminalGateway {
 public:
  virtual ~TerminalGateway() = default;
  // The library is linked to the terminal (the library's state query answered 10).
  virtual bool GetConnected() = 0;
  // The terminal is linked to the exchange (the terminal's state query answered 8).
  virtual bool GetQuikConnected() = 0;
  // Hands one transaction text to the library; its result unchanged, 0 = accepted.
  virtual int SendASyncTransaction(const std::string& transaction) = 0;
  // Code and text the last library call left (code 2 and its text when the terminal
  // folder has no "info.exe").
  virtual int LastErrorCode() const = 0;
  virtual std::string LastErrorMsg() const = 0;
};

}  // namespace varnelle
