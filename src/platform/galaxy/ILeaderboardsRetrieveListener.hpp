#pragma once
// Listener for the answer to IStats::requestLeaderboards
// (ListenerType::LeaderboardsRetrieve).

#include <cstdint>

#include "platform/galaxy/GalaxyListener.hpp"

namespace platform::galaxy {

class ILeaderboardsRetrieveListener : public virtual GalaxyListener {
 public:
  virtual void onLeaderboardsRetrieveSuccess() = 0;
  // `reason` is a RetrieveFailureReason number.
  virtual void onLeaderboardsRetrieveFailure(int32_t reason) = 0;
};

}  // namespace platform::galaxy
