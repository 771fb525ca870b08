#pragma once
// The sequenced channel of a vehicle's state that only its owner's game
// keeps up to date (its fuel, a submarine's oxygen): one channel per owner
// and event code, so the newest value of each owner's vehicle overtakes the
// older ones. The channel is the owner's place among the session's user
// names (its low 8 bits) × 256 + the event code; an owner whose name is not
// in the list counts as place 255. Anything that is not a vehicle, and a
// vehicle without owner, travels on the reliable stream (0).

#include <cstdint>

#include "mining/network/event/NetworkEvent.hpp"
#include "mining/world/Object.hpp"

namespace mining::network::event {

class OwnerChannel {
 public:
  // Place given to an owner whose name the list does not hold.
  static constexpr int32_t UNLISTED = 255;

  static int32_t of(const rt::Ref<world::Object>& object, int32_t code, const Users& users);
  // The user name the session knows the owner by (the local name for the
  // local player, a remote player's key), or null.
  static rt::String ownerName(const rt::Ref<rt::Object>& owner);
};

}  // namespace mining::network::event
