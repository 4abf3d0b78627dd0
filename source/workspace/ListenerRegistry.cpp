/*
 * Keeps one list of handlers for every event name, since the names are ignored. Firing calls each
 * handler in the order it was registered, with this registry as the sender.
 */
#include "ListenerRegistry.h"

#include <algorithm>

namespace varnelle {

void TListenerRegistry::AddListener(const std::string& AEventName, TNotifyEvent AProcHandler) {
  // The duplicate check keeps each object-method pair only once, so the single erase in
  // RemoveListener removes it completely.
  if (!NotifierRegistered(AEventName, AProcHandler)) FOnchangeNotifiers.push_back(AProcHandler);
}

void TListenerRegistry::RemoveListener(const std::string&, TNotifyEvent AProc) {
  const auto it = std::find(FOnchangeNotifiers.begin(), FOnchangeNotifiers.end(), AProc);
  if (it != FOnchangeNotifiers.end()) FOnchangeNotifiers.erase(it);
}

bool TListenerRegistry::NotifierRegistered(const std::string&, TNotifyEvent AProc) const {
  return std::find(FOnchangeNotifiers.begin(), FOnchangeNotifiers.end(), AProc) !=
         FOnchangeNotifiers.end();
}

void TListenerRegistry::FireEvent(const std::string&) {
  for (const TNotifyEvent& handler : FOnchangeNotifiers) handler.Proc(handler.Object, *this);
}

}  // namespace varnelle
