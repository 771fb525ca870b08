/*
 * Carries a vehicle's block state between games: write and read put one byte after the inherited
 * object header, and execute applies it to this game's copy. Validity and replay rest on the same
 * cast of `object`, so an object that is no vehicle makes the event invalid and execute leaves it
 * untouched.
 */
#include "mining/network/event/VBlocking.hpp"

#include "mining/network/event/OwnerChannel.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"

namespace mining::network::event {

bool VBlocking::isValid() { return rt::as<world::vehicle::Vehicle>(object) != nullptr; }

int32_t VBlocking::getChannel(const rt::String&, const Users& users) { return OwnerChannel::of(object, CODE, users); }

void VBlocking::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeHeader(out);
  out->writeByte(blocking ? 1 : 0);
}

void VBlocking::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  blocking = in->readByte() == 1;
}

void VBlocking::execute(IConnection*) {
  auto vehicle = rt::as<world::vehicle::Vehicle>(object);
  if (!vehicle) return;
  vehicle->blocking = blocking;
  // The flag is stored first and stays set even when the renderer is absent or of another type;
  // then just the pose is skipped.
  if (auto sprite = rt::as<world::vehicle::VehicleRenderer>(vehicle->renderer)) sprite->__playBlock();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::VBlocking, "com.tamsinvoll.mining.network.event.VBlocking",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::VBlocking::__reflect(rt::ClassBuilder<VBlocking>& b) {
  using E = VBlocking;
  b.ctor<rt::Ref<mining::world::Object>, bool>().field("blocking", &E::blocking).staticValue("CODE", E::CODE);
}
