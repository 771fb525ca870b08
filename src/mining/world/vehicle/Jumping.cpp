/*
 * Decides when a jumping vehicle counts as airborne, by scanning the row of tiles beneath its
 * hull, and pairs it with the controller that asks this every control step. The definition is
 * altered on its way into the base constructor.
 */
#include "mining/world/vehicle/Jumping.hpp"

#include <cmath>

#include "mining/world/vehicle/JumpingRenderer.hpp"
#include "mining/world/vehicle/VehicleKindsInternal.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world::vehicle {

using namespace kinds_detail;

namespace {

// The definition with its flight ceiling raised before the vehicle reads it.
const rt::Ref<ObjectInfo>& withCeiling(const rt::Ref<ObjectInfo>& info) {
  // This writes into the definition object itself, so whatever else holds the same object sees the
  // raised ceiling too.
  if (rt::Ref<VehicleInfo> vi = rt::as<VehicleInfo>(info)) vi->flight_height = Jumping::FLIGHT_HEIGHT;
  return info;
}

}  // namespace

Jumping::Jumping(const rt::Ref<ObjectInfo>& info, int32_t x, int32_t y) : Vehicle(withCeiling(info), x, y) {}

rt::Ref<lerps::LerpSpriteBase> Jumping::createRenderer() { return rt::create<JumpingRenderer>(rt::Ref<Vehicle>(this)); }

bool Jumping::isFlying(int32_t x, int32_t y) {
  rt::Ref<Area> a = getArea();
  // Outside an area it counts as carried, not as falling.
  if (!a) return false;
  const int32_t first = floorDiv16(x);
  // The -1 keeps a hull that ends on a tile border out of the next column: x = 16 with width 32
  // tests columns 1 and 2, not 3.
  const int32_t last = floorDiv16(static_cast<double>(x) + _width - 1);
  // Pixel heights 32 to 47 all give row 3, so a vehicle part-way into a row already tests the row
  // below it.
  const int32_t row = rt::floatToInt(std::ceil((y + 1.0) / 16.0));
  for (int32_t column = first; column <= last; ++column) {
    if (a->isWater(column, row)) return false;
    if (frontIndex(a->cellAt(column, row)) != -1) return false;
    if (hasBackTile(column, row)) return false;
  }
  return true;
}

RT_REGISTER(Jumping, "com.tamsinvoll.mining.world.vehicle.Jumping", Vehicle)
void Jumping::__reflect(rt::ClassBuilder<Jumping>& b) {
  b.ctor<rt::Ref<ObjectInfo>, int32_t, int32_t>()
      .staticField("FLIGHT_HEIGHT", &Jumping::FLIGHT_HEIGHT)
      .method("isFlying", &Jumping::isFlying)
      .method("createRenderer", &Jumping::createRenderer);
}

}  // namespace mining::world::vehicle
