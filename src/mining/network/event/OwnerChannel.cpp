/*
 * Finds the session name of a vehicle's owner by comparing object identity, then packs that name's
 * place in the user list and the event code into one channel number.
 */
#include "mining/network/event/OwnerChannel.hpp"

#include "mining/seam/Session.hpp"
#include "mining/world/vehicle/Vehicle.hpp"

namespace mining::network::event {

rt::String OwnerChannel::ownerName(const rt::Ref<rt::Object>& owner) {
  if (!owner) return rt::String();
  seam::Session& session = seam::Session::current();
  if (session.localPlayer().as<rt::Object>().get() == owner.get()) return session.localName();
  if (rt::Ref<rt::DynStringMap> remote = session.remotePlayers())
    for (const rt::String& key : remote->keys())
      if (remote->get(key).as<rt::Object>().get() == owner.get()) return key;
  return rt::String();
}

// Place 2 with code 88 gives 2 × 256 + 88 = 600; an unlisted owner gives 255 × 256 + 88 = 65368.
int32_t OwnerChannel::of(const rt::Ref<world::Object>& object, int32_t code, const Users& users) {
  auto vehicle = rt::as<world::vehicle::Vehicle>(object);
  rt::Ref<rt::Object> owner = vehicle ? vehicle->getOwner() : nullptr;
  if (!owner) return 0;
  // userIndex answers 255 for a name the list lacks (or no name at all).
  return (NetworkEvent::userIndex(users, ownerName(owner)) & 0xFF) << 8 | code;
}

}  // namespace mining::network::event
