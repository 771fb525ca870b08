#pragma once
// Listener for the answer to IStats::requestUserStatsAndAchievements
// (ListenerType::UserStatsAndAchievementsRetrieve).

#include <cstdint>

#include "platform/galaxy/GalaxyListener.hpp"
#include "platform/galaxy/GalaxyTypes.hpp"

namespace platform::galaxy {

class IUserStatsAndAchievementsRetrieveListener : public virtual GalaxyListener {
 public:
  virtual void onUserStatsAndAchievementsRetrieveSuccess(GalaxyId userId) = 0;
  // `reason` is a RetrieveFailureReason number.
  virtual void onUserStatsAndAchievementsRetrieveFailure(GalaxyId userId, int32_t reason) = 0;
};

}  // namespace platform::galaxy
