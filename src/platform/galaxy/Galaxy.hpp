#pragma once
// The Galaxy service entry points the game calls: start-up with the client
// credentials, the error query, the listener registrar, the user, statistics,
// friends, lobbies (matchmaking), utilities and peer-to-peer packets (networking) roles, the per-frame processing call and shutdown. They
// forward to the installed Backend; without one installed they use the
// process-wide UnavailableBackend, whose start-up fails.
//
// Main thread only, like all game logic; the one exception is networking(),
// which the session's network thread uses too (never while setBackend runs).

#include <memory>
#include <optional>

#include "platform/galaxy/Backend.hpp"
#include "platform/galaxy/Error.hpp"
#include "platform/galaxy/InitOptions.hpp"

namespace platform::galaxy {

class IListenerRegistrar;
class IUser;
class IStats;
class IFriends;
class IMatchmaking;
class IUtils;
class INetworking;

class Galaxy {
 public:
  static void init(const InitOptions& options);
  // The error of the most recent call; empty when it succeeded.
  static std::optional<Error> getError();
  static IListenerRegistrar& listenerRegistrar();
  static IUser& user();
  static IStats& stats();
  static IFriends& friends();
  static IMatchmaking& matchmaking();
  static IUtils& utils();
  static INetworking& networking();
  static void processData();
  static void shutdown();

  // Installs a backend (null puts the default back). Listeners registered
  // with the old backend stay with it.
  static void setBackend(std::shared_ptr<Backend> backend);
  static Backend& backend();
};

}  // namespace platform::galaxy
