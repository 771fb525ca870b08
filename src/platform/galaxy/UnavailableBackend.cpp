#include "platform/galaxy/UnavailableBackend.hpp"

namespace platform::galaxy {

void UnavailableBackend::fail() { error_ = Error{Error::Type::Unavailable, kMessage}; }

void UnavailableBackend::init(const InitOptions&) { fail(); }
IListenerRegistrar& UnavailableBackend::listenerRegistrar() { return *this; }
IUser& UnavailableBackend::user() { return *this; }
IStats& UnavailableBackend::stats() { return *this; }
IFriends& UnavailableBackend::friends() { return *this; }
void UnavailableBackend::processData() { fail(); }
void UnavailableBackend::shutdown() { fail(); }

void UnavailableBackend::registerListener(ListenerType, GalaxyListener*) { fail(); }
void UnavailableBackend::unregisterListener(ListenerType, GalaxyListener*) { fail(); }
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
std::string UnavailableBackend::getPersonaName() {
  fail();
  return std::string();
}

}  // namespace platform::galaxy
