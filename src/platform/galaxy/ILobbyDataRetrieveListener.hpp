#pragma once
// The outcome of a lobby data request. (ListenerType::LobbyDataRetrieve)

#include <cstdint>
#include <string>

#include "platform/galaxy/GalaxyListener.hpp"
#include "platform/galaxy/GalaxyTypes.hpp"

namespace platform::galaxy {

class ILobbyDataRetrieveListener : public virtual GalaxyListener {
 public:
  virtual void onLobbyDataRetrieveSuccess(GalaxyId lobby) = 0;
  virtual void onLobbyDataRetrieveFailure(GalaxyId lobby, int32_t reason) = 0;
};

}  // namespace platform::galaxy
