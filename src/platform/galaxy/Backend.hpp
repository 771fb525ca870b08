#pragma once
// One implementation of the Galaxy service behind the Galaxy entry points.
// The program has no Galaxy library: its default backend
// (UnavailableBackend) fails to start; tests install a ScriptedBackend.
//
// Error rule: every call other than getError replaces the error the query
// reports; getError reports the error of the most recent call, or nothing
// when that call succeeded. Reaching a role (user(), stats(), ...) is no
// call: only the role's operations are.

#include <optional>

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

class Backend {
 public:
  virtual ~Backend() = default;

  virtual void init(const InitOptions& options) = 0;
  virtual std::optional<Error> getError() = 0;
  // The role interfaces live as long as the backend.
  virtual IListenerRegistrar& listenerRegistrar() = 0;
  virtual IUser& user() = 0;
  virtual IStats& stats() = 0;
  virtual IFriends& friends() = 0;
  virtual IMatchmaking& matchmaking() = 0;
  virtual IUtils& utils() = 0;
  // The packet role may be reached from a network thread as well.
  virtual INetworking& networking() = 0;
  // Does the pending work and calls the listeners of every answer that is
  // ready; the only place callbacks run.
  virtual void processData() = 0;
  virtual void shutdown() = 0;
};

}  // namespace platform::galaxy
