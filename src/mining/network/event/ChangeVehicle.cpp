/*
 * Hands an interior area to another rideable object on the receiving game. Only ids travel: write
 * takes the object's current id, read looks the object up again, and execute passes it to the
 * area.
 */
#include "mining/network/event/ChangeVehicle.hpp"

#include "mining/world/Area.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

ChangeVehicle::ChangeVehicle(rt::Ref<world::Area> a, rt::Ref<world::RideableObject> r)
    : AreaNetworkEvent(std::move(a)), rideable(std::move(r)) {
  // Tests the members, since the parameters have already been moved from.
  if (!area || !rideable) rt::throwString(rt::kNullObjectReference);
  rideableId = rideable->__id;
}

void ChangeVehicle::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  // Checked before the header goes out, so a failure here leaves no half-written body.
  if (!rideable) rt::throwString(rt::kNullObjectReference);
  AreaNetworkEvent::write(out, users);
  rideableId = rideable->__id;
  // The field holds 24 bits, while the member keeps the full id: 0x1000005 goes out as 5.
  out->writeUInt24(rideableId & 0xFFFFFF);
}

void ChangeVehicle::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  AreaNetworkEvent::read(in, users);
  rideableId = in->readUInt24();
  rideable = rt::as<world::RideableObject>(world::Object::getById(rideableId));
}

void ChangeVehicle::execute(IConnection*) {
  // Checks both again, so a call made without isValid does nothing when either is unresolved.
  if (area && rideable) area->setVehicle(rideable);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ChangeVehicle, "com.tamsinvoll.mining.network.event.ChangeVehicle",
            mining::network::event::AreaNetworkEvent)
void mining::network::event::ChangeVehicle::__reflect(rt::ClassBuilder<ChangeVehicle>& b) {
  using E = ChangeVehicle;
  b.ctor<rt::Ref<mining::world::Area>, rt::Ref<mining::world::RideableObject>>()
      .field("rideable", &E::rideable)
      .field("rideableId", &E::rideableId)
      .staticValue("CODE", E::CODE);
}
