#pragma once
// The GOG Galaxy lobby side of a multiplayer session, as far as the options
// menu asks it: there is no lobby service yet, so friends can never be
// invited (`canInvite` is false) and `inviteFriends` only logs that it is
// not available.

#include "runtime/ClassBuilder.hpp"

namespace mining::network::gog {

class GoGNetwork : public rt::Object {
 public:
  RT_CLASS(GoGNetwork)
  GoGNetwork() = default;

  // True when a lobby of this session is open and the overlay can invite.
  static bool canInvite();
  static void inviteFriends();
};

}  // namespace mining::network::gog
