#pragma once
// Base of every listener the Galaxy service calls back. Listeners are
// registered with the registrar per ListenerType (one object may implement
// several listener interfaces and be registered for each); the service calls
// them only from inside Galaxy::processData, on the calling thread.

namespace platform::galaxy {

class GalaxyListener {
 public:
  virtual ~GalaxyListener() = default;
};

}  // namespace platform::galaxy
