#include "mining/network/event/RefuelObject.hpp"

#include <algorithm>
#include <string>

#include "mining/network/event/OwnerChannel.hpp"
#include "mining/structure/IFuelable.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "runtime/Trace.hpp"

namespace mining::network::event {

namespace {
// The signed 24-bit range the body carries.
constexpr int32_t kMin24 = -(1 << 23);
constexpr int32_t kMax24 = (1 << 23) - 1;
}  // namespace

RefuelObject::RefuelObject(rt::Ref<world::Object> object, int32_t amount)
    : ObjectNetworkEvent(std::move(object)), fuel(amount) {
  if (auto vehicle = rt::as<world::vehicle::Vehicle>(this->object)) fuel = vehicle->fuel;
}

int32_t RefuelObject::getChannel(const rt::String&, const Users& users) { return OwnerChannel::of(object, CODE, users); }

bool RefuelObject::isValid() {
  if (!structure::IFuelable::of(object)) return false;
  // A vehicle's body is its tank, and an empty one is a value like any other.
  return fuel != 0 || rt::as<world::vehicle::Vehicle>(object);
}

void RefuelObject::execute(IConnection*) {
  if (auto vehicle = rt::as<world::vehicle::Vehicle>(object)) {
    // Stores the amount (brought into the store's range) only when it
    // differs, reporting the difference through updateFuel.
    vehicle->changeFuel(fuel);
    return;
  }
  structure::IFuelable* holder = structure::IFuelable::of(object);
  if (fuel > 0)
    holder->addFuel(fuel);
  else if (fuel < 0)
    holder->useFuel(-fuel);
}

void RefuelObject::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeHeader(out);
  const int32_t written = std::clamp(fuel, kMin24, kMax24);
  if (written != fuel)
    RT_TRACE(rt::Dynamic(rt::String("RefuelObject: fuel " + std::to_string(fuel) +
                                    " is outside -8388608..8388607, sent as " + std::to_string(written))));
  out->writeInt24(written);
}

void RefuelObject::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  fuel = in->readInt24();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RefuelObject, "com.tamsinvoll.mining.network.event.RefuelObject",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::RefuelObject::__reflect(rt::ClassBuilder<RefuelObject>& b) {
  using E = RefuelObject;
  b.ctor<rt::Ref<mining::world::Object>, int32_t>().field("fuel", &E::fuel).staticValue("CODE", E::CODE);
}
