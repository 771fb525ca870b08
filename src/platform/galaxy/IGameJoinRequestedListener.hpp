#pragma once
// The player accepted an invitation or chose to join a friend from the Galaxy client. (ListenerType::GameJoinRequested)

#include <cstdint>
#include <string>

#include "platform/galaxy/GalaxyListener.hpp"
#include "platform/galaxy/GalaxyTypes.hpp"

namespace platform::galaxy {

class IGameJoinRequestedListener : public virtual GalaxyListener {
 public:
  virtual void onGameJoinRequested(GalaxyId user, const std::string& connectionString) = 0;
};

}  // namespace platform::galaxy
