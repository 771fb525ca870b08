#pragma once
// The statistics role: achievements and leaderboards of the signed-in user.
// Requests answer later, from processData: to the per-call listener when one
// is given, else to every listener registered for the answer's type.

#include <cstdint>
#include <string>

#include "platform/galaxy/GalaxyTypes.hpp"

namespace platform::galaxy {

class IUserStatsAndAchievementsRetrieveListener;
class ILeaderboardsRetrieveListener;

class IStats {
 public:
  virtual ~IStats() = default;
  // userId 0: the signed-in user.
  virtual void requestUserStatsAndAchievements(GalaxyId userId = 0,
                                               IUserStatsAndAchievementsRetrieveListener* listener = nullptr) = 0;
  // Marks an achievement unlocked locally; storeStatsAndAchievements sends it.
  virtual void setAchievement(const std::string& name) = 0;
  // Sends every local change of statistics and achievements.
  virtual void storeStatsAndAchievements() = 0;
  virtual void requestLeaderboards(ILeaderboardsRetrieveListener* listener = nullptr) = 0;
  // Sets the user's score on a leaderboard; without forceUpdate a score not
  // better than the one held stays as it is.
  virtual void setLeaderboardScore(const std::string& name, int32_t score, bool forceUpdate = false) = 0;
};

}  // namespace platform::galaxy
