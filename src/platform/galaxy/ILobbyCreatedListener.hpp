#pragma once
// The outcome of a lobby creation. (ListenerType::LobbyCreated)

#include <cstdint>
#include <string>

#include "platform/galaxy/GalaxyListener.hpp"
#include "platform/galaxy/GalaxyTypes.hpp"

namespace platform::galaxy {

class ILobbyCreatedListener : public virtual GalaxyListener {
 public:
  virtual void onLobbyCreated(GalaxyId lobby, LobbyCreateResult result) = 0;
};

}  // namespace platform::galaxy
