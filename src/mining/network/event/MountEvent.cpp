/*
 * Puts a player on a vehicle or takes one off. The dismount flag is kept apart from the vehicle
 * reference, so a mount whose vehicle was not found is not mistaken for a dismount. On replay,
 * seats are emptied through __dismount before the player is seated.
 */
#include "mining/network/event/MountEvent.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/event/TeleportEvent.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

// The flag must test the member: the parameter of the same name has been moved from by then. It
// also relies on vehicle being declared before dismount.
MountEvent::MountEvent(rt::String user, rt::Ref<world::vehicle::Vehicle> vehicle)
    : PlayerNetworkEvent(std::move(user)), vehicle(std::move(vehicle)), dismount(!this->vehicle) {}

// Reads as (!vehicle) == dismount: a mount with no vehicle compares true with false and is
// invalid.
bool MountEvent::isValid() { return PlayerNetworkEvent::isValid() && !vehicle == dismount; }

void MountEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  int32_t id = DISMOUNT;
  if (!dismount) {
    // Checked before the header is written, so a refused mount puts no bytes in the output.
    if (!vehicle || vehicle->__id < 0) rt::throwString("Cannot send a mount of a vehicle without an id");
    id = vehicle->__id & 0xFFFFFF;
  }
  PlayerNetworkEvent::write(out, users);
  out->writeUInt24(id);
}

void MountEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  const int32_t id = in->readUInt24();
  dismount = id == DISMOUNT;
  // An id that belongs to another kind of object also gives null here.
  vehicle = dismount ? nullptr : rt::as<world::vehicle::Vehicle>(world::Object::getById(id));
}

void MountEvent::fire(IConnection*, const rt::Ref<mining::Player>& player) {
  if (dismount) {
    if (rt::Ref<world::vehicle::Vehicle> ride = player->vehicle) __dismount(player, ride);
    return;
  }
  if (!vehicle) return;
  rt::Ref<world::Area> at = player->getArea();
  if (at && vehicle->getArea().get() != at.get()) TeleportEvent::leaveInterior(at);
  // A copy still seated on another vehicle leaves it first, so no vehicle
  // keeps a rider that sits elsewhere.
  if (rt::Ref<world::vehicle::Vehicle> ride = player->vehicle; ride && ride.get() != vehicle.get())
    __dismount(player, ride);
  // The owner can be the mounting player, who is then taken off and seated again.
  if (rt::Ref<mining::Player> rider = rt::as<mining::Player>(vehicle->getOwner())) __dismount(rider, vehicle);
  vehicle->fakeMount(player);
}

void MountEvent::__dismount(const rt::Ref<mining::Player>& player, const rt::Ref<world::vehicle::Vehicle>& vehicle) {
  if (!player || !vehicle) return;
  rt::Ref<Main> app = Main::running();
  if (app && app->player.get() == player.get()) {
    // The local player returns here, so the fade below is for other riders only.
    vehicle->doDismount(true);
    return;
  }
  vehicle->fakeDismount();
  if (rt::Ref<lerps::LerpSpriteBase> sprite = player->renderer) {
    // Alpha starts at 0 so that the lerp has a full fade to run.
    sprite->set_alpha(0);
    sprite->lerp(rt::make<lerps::AlphaKeyframe>(1.0), FADE_FRAMES);
  }
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::MountEvent, "com.tamsinvoll.mining.network.event.MountEvent",
            mining::network::event::PlayerNetworkEvent)
void mining::network::event::MountEvent::__reflect(rt::ClassBuilder<MountEvent>& b) {
  using E = MountEvent;
  b.ctor<>()
      .field("vehicle", &E::vehicle)
      .field("dismount", &E::dismount)
      .staticMethod("__dismount", &E::__dismount)
      .staticValue("CODE", E::CODE);
}
