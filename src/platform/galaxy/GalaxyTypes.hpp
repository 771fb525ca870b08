#pragma once
// Plain types shared by the Galaxy service layer: user ids and the kinds of
// listener the registrar knows.

#include <cstdint>

namespace platform::galaxy {

// A Galaxy user id: 64 unsigned bits. 0 stands for "the signed-in user".
using GalaxyId = uint64_t;

// The listener kinds, with the numbers the service uses for them.
enum class ListenerType : int32_t {
  Auth = 7,
  UserStatsAndAchievementsRetrieve = 12,
  LeaderboardsRetrieve = 15,
};

// Why a sign-in failed; the service's own numbers, passed on as integers.
enum class AuthFailureReason : int32_t {
  Undefined = 0,
  GalaxyServiceNotAvailable = 1,
  GalaxyServiceNotSignedIn = 2,
  ConnectionFailure = 3,
  NoLicense = 4,
  InvalidCredentials = 5,
  GalaxyNotInitialized = 6,
  ExternalServiceFailure = 7,
};

// Why a statistics or leaderboard retrieval failed.
enum class RetrieveFailureReason : int32_t {
  Undefined = 0,
  ConnectionFailure = 1,
};

}  // namespace platform::galaxy
