#pragma once
// One listener for both retrievals that follow a sign-in: statistics and
// achievements, and leaderboard definitions. Registers itself for both
// callback kinds when made and unregisters from both when deleted. The
// successes forward to GoGAPI::OnStatsRetrieved and GoGAPI::OnLeaderboards;
// the failures do nothing (the matching operations keep answering false).

#include <cstdint>

#include "platform/galaxy/ILeaderboardsRetrieveListener.hpp"
#include "platform/galaxy/IUserStatsAndAchievementsRetrieveListener.hpp"

namespace gog {

class UserStatsAndAchievementsRetrieveListener final
    : public platform::galaxy::IUserStatsAndAchievementsRetrieveListener,
      public platform::galaxy::ILeaderboardsRetrieveListener {
 public:
  UserStatsAndAchievementsRetrieveListener();
  ~UserStatsAndAchievementsRetrieveListener() override;
  UserStatsAndAchievementsRetrieveListener(const UserStatsAndAchievementsRetrieveListener&) = delete;
  UserStatsAndAchievementsRetrieveListener& operator=(const UserStatsAndAchievementsRetrieveListener&) = delete;

  void onUserStatsAndAchievementsRetrieveSuccess(platform::galaxy::GalaxyId userId) override;
  void onUserStatsAndAchievementsRetrieveFailure(platform::galaxy::GalaxyId userId, int32_t reason) override;
  void onLeaderboardsRetrieveSuccess() override;
  void onLeaderboardsRetrieveFailure(int32_t reason) override;
};

}  // namespace gog
