/*
 * Bridges two kinds of Galaxy retrieval callbacks to GoGAPI. Construction enters the object with
 * the registrar under both listener types, successes are then passed on to GoGAPI's static
 * handlers, and destruction takes both entries out again.
 */
#include "gog/UserStatsAndAchievementsRetrieveListener.hpp"

#include "gog/GoGAPI.hpp"
#include "platform/galaxy/Galaxy.hpp"
#include "platform/galaxy/IListenerRegistrar.hpp"

namespace gog {

using platform::galaxy::Galaxy;
using platform::galaxy::ListenerType;

UserStatsAndAchievementsRetrieveListener::UserStatsAndAchievementsRetrieveListener() {
  auto& registrar = Galaxy::listenerRegistrar();
  // One object is registered once per listener type, so a type added here needs its own matching
  // line in the destructor.
  registrar.registerListener(ListenerType::UserStatsAndAchievementsRetrieve, this);
  registrar.registerListener(ListenerType::LeaderboardsRetrieve, this);
}

UserStatsAndAchievementsRetrieveListener::~UserStatsAndAchievementsRetrieveListener() {
  auto& registrar = Galaxy::listenerRegistrar();
  registrar.unregisterListener(ListenerType::UserStatsAndAchievementsRetrieve, this);
  registrar.unregisterListener(ListenerType::LeaderboardsRetrieve, this);
}

// The user id is dropped, so GoGAPI is told only that statistics arrived, not whose they are.
void UserStatsAndAchievementsRetrieveListener::onUserStatsAndAchievementsRetrieveSuccess(platform::galaxy::GalaxyId) {
  GoGAPI::OnStatsRetrieved();
}

void UserStatsAndAchievementsRetrieveListener::onUserStatsAndAchievementsRetrieveFailure(platform::galaxy::GalaxyId,
                                                                                        int32_t) {}

void UserStatsAndAchievementsRetrieveListener::onLeaderboardsRetrieveSuccess() { GoGAPI::OnLeaderboards(); }

void UserStatsAndAchievementsRetrieveListener::onLeaderboardsRetrieveFailure(int32_t) {}

}  // namespace gog
