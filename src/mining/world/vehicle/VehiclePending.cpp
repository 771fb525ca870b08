// Temporary bodies of vehicle operations whose concern has not written its
// own source yet (the mounting, movement, combat, fuel, equipment and
// interaction sources). Each concern deletes its lines here when it
// defines them; the file goes once all are written.
#include <algorithm>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "runtime/ByName.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/ui/VehicleGUI.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/events/IntEvent.hpp"

namespace mining::world::vehicle {

// ---- Movement and tile contact ----

void Vehicle::onFlip() { RideableObject::onFlip(); }

// ---- Fuel, weight and cargo ----

bool Vehicle::spawnVehicle(const rt::Ref<item::Recipe>&) { return false; }

}  // namespace mining::world::vehicle
