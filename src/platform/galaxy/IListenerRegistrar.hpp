#pragma once
// Where listeners sign up for the callbacks of one ListenerType. The
// registrar does not own them: a listener unregisters itself before it is
// deleted. Registering an object twice for one type keeps one registration;
// unregistering an object that is not registered does nothing.

#include "platform/galaxy/GalaxyListener.hpp"
#include "platform/galaxy/GalaxyTypes.hpp"

namespace platform::galaxy {

class IListenerRegistrar {
 public:
  virtual ~IListenerRegistrar() = default;
  virtual void registerListener(ListenerType type, GalaxyListener* listener) = 0;
  virtual void unregisterListener(ListenerType type, GalaxyListener* listener) = 0;
};

}  // namespace platform::galaxy
