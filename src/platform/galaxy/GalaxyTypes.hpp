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
  LobbyList = 3,
  LobbyCreated = 4,
  LobbyEntered = 5,
  LobbyMemberState = 6,
  LobbyDataRetrieve = 8,
  GameJoinRequested = 18,
};

// Who may find and join a lobby.
enum class LobbyType : int32_t {
  Private = 0,
  FriendsOnly = 1,
  Public = 2,
  Invisible = 3,
};

// How the members of a lobby are connected; the game makes star lobbies.
enum class LobbyTopologyType : int32_t {
  FullyConnected = 1,
  Star = 2,
  ConnectionLess = 3,
};

// Outcomes of the lobby requests: 0 is success everywhere.
enum class LobbyCreateResult : int32_t { Success = 0, Error = 1, ConnectionFailure = 2 };
enum class LobbyEnterResult : int32_t { Success = 0, LobbyDoesNotExist = 1, LobbyIsFull = 2, Error = 3 };
enum class LobbyListResult : int32_t { Success = 0, Error = 1, ConnectionFailure = 2 };

// What happened to a lobby member.
enum class LobbyMemberStateChange : int32_t {
  Entered = 1,
  Left = 2,
  Disconnected = 4,
  Kicked = 8,
  Banned = 16,
};

// The overlay's state; only Initialized lets the game open its dialogs.
enum class OverlayState : int32_t {
  Undefined = 0,
  NotSupported = 1,
  Disabled = 2,
  FailedToInitialize = 3,
  Initialized = 4,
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
