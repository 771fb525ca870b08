#pragma once
// A member of a lobby this game is in entered, left, lost the connection, was kicked or banned. (ListenerType::LobbyMemberState)

#include <cstdint>
#include <string>

#include "platform/galaxy/GalaxyListener.hpp"
#include "platform/galaxy/GalaxyTypes.hpp"

namespace platform::galaxy {

class ILobbyMemberStateListener : public virtual GalaxyListener {
 public:
  virtual void onLobbyMemberStateChanged(GalaxyId lobby, GalaxyId member, LobbyMemberStateChange change) = 0;
};

}  // namespace platform::galaxy
