#pragma once
// The answer to a lobby list request: how many lobbies it holds. (ListenerType::LobbyList)

#include <cstdint>
#include <string>

#include "platform/galaxy/GalaxyListener.hpp"
#include "platform/galaxy/GalaxyTypes.hpp"

namespace platform::galaxy {

class ILobbyListListener : public virtual GalaxyListener {
 public:
  virtual void onLobbyList(uint32_t lobbyCount, LobbyListResult result) = 0;
};

}  // namespace platform::galaxy
