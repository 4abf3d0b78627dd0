#pragma once

#include <string>

namespace varnelle {

// "Стоп всё": once the trader stops the desk, no new order leaves any card until he re-arms
// it. Removals still go out: stopping must be able to cancel what is working.
class TDeskHalt {
 public:
  bool Halted() const { return halted_; }
  // Why and when, as the trader is told on every refused order.
  const std::string& Reason() const { return reason_; }
  void Halt(std::string reason) {
    halted_ = true;
    reason_ = std::move(reason);
  }
  void Rearm() {
    halted_ = false;
    reason_.clear();
  }

 private:
  bool halted_ = false;
  std::string reason_;
};

// The one of this process: every card's transaction manager asks it.
TDeskHalt& ProcessDeskHalt();

}  // namespace varnelle
