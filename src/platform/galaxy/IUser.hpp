#pragma once
// The user role: signing in through the running Galaxy client and the
// signed-in state.

#include "platform/galaxy/GalaxyTypes.hpp"

namespace platform::galaxy {

class IAuthListener;

class IUser {
 public:
  virtual ~IUser() = default;
  // Starts a sign-in through the Galaxy client. The outcome arrives later,
  // from processData: to `listener` when one is given, else to every
  // registered Auth listener.
  virtual void signInGalaxy(bool requireOnline = false, IAuthListener* listener = nullptr) = 0;
  virtual bool isSignedIn() = 0;
  // The signed-in user's id (0 when nobody is signed in).
  virtual GalaxyId getGalaxyId() = 0;
};

}  // namespace platform::galaxy
