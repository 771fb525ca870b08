/*
 * Answers the Galaxy interfaces with refusals: most calls go through fail(), and those with a
 * result then return an empty value. The accessors hand out this same object and leave the error
 * alone, so a caller can go from user() or stats() to a call without a special case. The packet
 * calls touch no member; the two that read reset their outputs and return false.
 */
#include "platform/galaxy/UnavailableBackend.hpp"

namespace platform::galaxy {

// Replaces the stored error with an equal one, so a hundred failing calls still leave a single
// error.
void UnavailableBackend::fail() { error_ = Error{Error::Type::Unavailable, kMessage}; }

void UnavailableBackend::init(const InitOptions&) { fail(); }
IListenerRegistrar& UnavailableBackend::listenerRegistrar() { return *this; }
IUser& UnavailableBackend::user() { return *this; }
IStats& UnavailableBackend::stats() { return *this; }
IFriends& UnavailableBackend::friends() { return *this; }
IMatchmaking& UnavailableBackend::matchmaking() { return *this; }
IUtils& UnavailableBackend::utils() { return *this; }
INetworking& UnavailableBackend::networking() { return *this; }
void UnavailableBackend::processData() { fail(); }
void UnavailableBackend::shutdown() { fail(); }

// The pointer is dropped, not stored, so a listener has no lifetime to respect here and
// unregistering has nothing to undo.
void UnavailableBackend::registerListener(ListenerType, GalaxyListener*) { fail(); }
void UnavailableBackend::unregisterListener(ListenerType, GalaxyListener*) { fail(); }
// The listener is not told of the failure. A caller that waits for its callback would wait
// forever; the error is the only answer.
void UnavailableBackend::signInGalaxy(bool, IAuthListener*) { fail(); }
bool UnavailableBackend::isSignedIn() {
  fail();
  return false;
}
GalaxyId UnavailableBackend::getGalaxyId() {
  fail();
  return 0;
}
void UnavailableBackend::requestUserStatsAndAchievements(GalaxyId, IUserStatsAndAchievementsRetrieveListener*) {
  fail();
}
void UnavailableBackend::setAchievement(const std::string&) { fail(); }
void UnavailableBackend::storeStatsAndAchievements() { fail(); }
void UnavailableBackend::requestLeaderboards(ILeaderboardsRetrieveListener*) { fail(); }
void UnavailableBackend::setLeaderboardScore(const std::string&, int32_t, bool) { fail(); }
// The empty string does not show by itself that the call failed; getError does.
std::string UnavailableBackend::getPersonaName() {
  fail();
  return std::string();
}

std::string UnavailableBackend::getFriendPersonaName(GalaxyId) {
  fail();
  return std::string();
}
void UnavailableBackend::setRichPresence(const std::string&, const std::optional<std::string>&) { fail(); }
void UnavailableBackend::showOverlayInviteDialog(const std::string&) { fail(); }
void UnavailableBackend::createLobby(LobbyType, uint32_t, bool, LobbyTopologyType) { fail(); }
void UnavailableBackend::requestLobbyList(bool) { fail(); }
GalaxyId UnavailableBackend::getLobbyByIndex(uint32_t) {
  fail();
  return 0;
}
void UnavailableBackend::joinLobby(GalaxyId) { fail(); }
void UnavailableBackend::leaveLobby(GalaxyId) { fail(); }
uint32_t UnavailableBackend::getNumLobbyMembers(GalaxyId) {
  fail();
  return 0;
}
void UnavailableBackend::setLobbyType(GalaxyId, LobbyType) { fail(); }
void UnavailableBackend::requestLobbyData(GalaxyId) { fail(); }
std::string UnavailableBackend::getLobbyData(GalaxyId, const std::string&) {
  fail();
  return std::string();
}
void UnavailableBackend::setLobbyData(GalaxyId, const std::string&, const std::string&) { fail(); }
GalaxyId UnavailableBackend::getLobbyOwner(GalaxyId) {
  fail();
  return 0;
}
OverlayState UnavailableBackend::getOverlayState() {
  fail();
  return OverlayState::NotSupported;
}

bool UnavailableBackend::sendP2PPacket(GalaxyId, std::span<const uint8_t>, P2PSendType, uint8_t) { return false; }
bool UnavailableBackend::isP2PPacketAvailable(uint32_t& size, uint8_t) {
  // Written even though the answer is false, so a caller that looks only at size finds no bytes. A
  // loop that reads while packets are available ends at its first test.
  size = 0;
  return false;
}
// The destination is left as it was; only size and sender are reset.
bool UnavailableBackend::readP2PPacket(std::span<uint8_t>, uint32_t& size, GalaxyId& sender, uint8_t) {
  size = 0;
  sender = 0;
  return false;
}

}  // namespace platform::galaxy
