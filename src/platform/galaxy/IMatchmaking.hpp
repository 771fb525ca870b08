#pragma once
// The lobbies role: creating, listing, joining and leaving lobbies, their
// member count, type, owner and their text data. Answers to the requests
// (creation, entry, list, data) arrive at the registered listeners of their
// kind inside processData.

#include <cstdint>
#include <string>

#include "platform/galaxy/GalaxyTypes.hpp"

namespace platform::galaxy {

class IMatchmaking {
 public:
  virtual ~IMatchmaking() = default;
  // Announced to the LobbyCreated listeners, then (on success) to the
  // LobbyEntered listeners.
  virtual void createLobby(LobbyType type, uint32_t maxMembers, bool joinable, LobbyTopologyType topology) = 0;
  // Answered to the LobbyList listeners with the number of lobbies found.
  virtual void requestLobbyList(bool allowFullLobbies) = 0;
  // The lobby at an index of the last list answered (0 when out of range).
  virtual GalaxyId getLobbyByIndex(uint32_t index) = 0;
  // Answered to the LobbyEntered listeners.
  virtual void joinLobby(GalaxyId lobby) = 0;
  virtual void leaveLobby(GalaxyId lobby) = 0;
  virtual uint32_t getNumLobbyMembers(GalaxyId lobby) = 0;
  virtual void setLobbyType(GalaxyId lobby, LobbyType type) = 0;
  // Answered to the LobbyDataRetrieve listeners.
  virtual void requestLobbyData(GalaxyId lobby) = 0;
  // The value under key; empty when there is none.
  virtual std::string getLobbyData(GalaxyId lobby, const std::string& key) = 0;
  virtual void setLobbyData(GalaxyId lobby, const std::string& key, const std::string& value) = 0;
  // The owner's user id; 0 when there is none.
  virtual GalaxyId getLobbyOwner(GalaxyId lobby) = 0;
};

}  // namespace platform::galaxy
