#include "mining/network/event/RefuelObject.hpp"

#include <algorithm>

#include "mining/structure/IFuelable.hpp"
#include "mining/world/vehicle/Vehicle.hpp"

namespace mining::network::event {

namespace {
// The signed 24-bit range the body can carry.
constexpr int32_t kMin24 = -(1 << 23);
constexpr int32_t kMax24 = (1 << 23) - 1;
}  // namespace

RefuelObject::RefuelObject(rt::Ref<world::Object> object, int32_t amount)
    : ObjectNetworkEvent(std::move(object)), fuel(amount) {
  if (auto vehicle = rt::as<world::vehicle::Vehicle>(this->object)) fuel = vehicle->fuel;
  fuel = std::clamp(fuel, kMin24, kMax24);
}

bool RefuelObject::isValid() {
  return fuel != 0 && (rt::as<world::vehicle::Vehicle>(object) || structure::IFuelable::of(object));
}

void RefuelObject::execute(IConnection* connection) {
  if (auto vehicle = rt::as<world::vehicle::Vehicle>(object)) {
    vehicle->fuel = std::max(0, fuel);
    return;
  }
  structure::IFuelable* holder = structure::IFuelable::of(object);
  if (!holder) return;
  if (fuel >= 1)
    holder->addFuel(fuel);
  else
    holder->useFuel(-fuel);
}

void RefuelObject::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  writeHeader(out);
  out->writeInt24(fuel);
}

void RefuelObject::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  readHeader(in);
  fuel = in->readInt24();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RefuelObject, "com.tamsinvoll.mining.network.event.RefuelObject",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::RefuelObject::__reflect(rt::ClassBuilder<RefuelObject>& b) {
  b.ctor<>().field("fuel", &RefuelObject::fuel);
}
