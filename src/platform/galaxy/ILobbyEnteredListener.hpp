#pragma once
// The outcome of entering a lobby (made or joined). (ListenerType::LobbyEntered)

#include <cstdint>
#include <string>

#include "platform/galaxy/GalaxyListener.hpp"
#include "platform/galaxy/GalaxyTypes.hpp"

namespace platform::galaxy {

class ILobbyEnteredListener : public virtual GalaxyListener {
 public:
  virtual void onLobbyEntered(GalaxyId lobby, LobbyEnterResult result) = 0;
};

}  // namespace platform::galaxy
