/*
 * Stores the air amount as given, with no limit at `maxAir`, and tells listeners.
 */
#include "mining/support/AirVehicle.hpp"

#include "runtime/Event.hpp"

namespace minetest {

void AirVehicle::setOxygen(double v) {
  // Set before the dispatch, so listeners read the new amount.
  air = v;
  dispatchEvent(rt::make<rt::Event>(rt::Atom("change_oxygen")));
}

}  // namespace minetest

RT_REGISTER(minetest::AirVehicle, "tests.mining.AirVehicle", mining::world::vehicle::Vehicle)
void minetest::AirVehicle::__reflect(rt::ClassBuilder<AirVehicle>&) {}
