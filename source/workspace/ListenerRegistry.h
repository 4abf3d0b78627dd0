#pragma once

#include <string>
#include <vector>

namespace varnelle {

class TListenerRegistry;

// A handler of one object's method. Two handlers are the same when both the method and the
// object are: the method is fixed at compile time, so its trampoline's address names it.
struct TNotifyEvent {
  using Code = void (*)(void* object, TListenerRegistry& sender);

  Code Proc = nullptr;
  void* Object = nullptr;

  template <class T, void (T::*Method)(TListenerRegistry&)>
  static TNotifyEvent Of(T& object) {
    return {[](void* self, TListenerRegistry& sender) { (static_cast<T*>(self)->*Method)(sender); },
            &object};
  }

  bool operator==(const TNotifyEvent&) const = default;
};

// Handlers in order of registration, without duplicates. Event names are kept for the
// readers of the call sites only: every handler hears every event.
class TListenerRegistry {
 public:
  virtual ~TListenerRegistry() = default;

  void AddListener(const std::string& AEventName, TNotifyEvent AProcHandler);
  void RemoveListener(const std::string& AEventName, TNotifyEvent AProc);
  bool NotifierRegistered(const std::string& AEventName, TNotifyEvent AProc) const;
  // Handlers must not add or remove listeners while they are being called.
  void FireEvent(const std::string& AEventName);

 private:
  std::vector<TNotifyEvent> FOnchangeNotifiers;
};

// The registry of market-side objects.
class TServerControllerObject : public TListenerRegistry {};

// The registry of user-interface controllers.
class TUIControllerObject : public TListenerRegistry {};

// A card's market-side registry; nothing listens to it yet.
class TMarketManager : public TServerControllerObject {
 public:
  void Init() {}
};

}  // namespace varnelle
