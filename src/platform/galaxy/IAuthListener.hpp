#pragma once
// Listener for sign-in outcomes (ListenerType::Auth).

#include <cstdint>

#include "platform/galaxy/GalaxyListener.hpp"

namespace platform::galaxy {

class IAuthListener : public virtual GalaxyListener {
 public:
  virtual void onAuthSuccess() = 0;
  // `reason` is an AuthFailureReason number.
  virtual void onAuthFailure(int32_t reason) = 0;
  // The user was signed in and no longer is.
  virtual void onAuthLost() = 0;
};

}  // namespace platform::galaxy
