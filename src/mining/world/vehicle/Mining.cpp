/*
 * Widens what a vehicle's rider may operate, using one definition attribute for objects and
 * structures alike, and works the hint out again after a flip, a mount or a move. Each of those
 * handlers runs the base handler first, so the hint is computed from the state it leaves behind.
 */
#include "mining/world/vehicle/Mining.hpp"

#include "mining/world/vehicle/VehicleKindsInternal.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world::vehicle {

using namespace kinds_detail;

namespace {
const rt::String& miningAttr() {
  static const rt::String a("miningVehicle");
  return a;
}
}  // namespace

Mining::Mining(const rt::Ref<ObjectInfo>& info, int32_t x, int32_t y) : Vehicle(info, x, y) {}

bool Mining::canInteract(const rt::Ref<rt::Object>& object, int32_t) {
  // Reach gates both tests below, so a collectable object that fails it is refused as well. The
  // layer argument plays no part.
  if (!reachable(*this, object)) return false;
  if (objectSays(object, miningAttr())) return true;
  return isCollectable(object);
}

bool Mining::canInteractStructure(const rt::Ref<rt::Object>& s) { return structureSays(s, miningAttr()); }

void Mining::updateTooltip() {
  // Only a local rider gets the hint recomputed; otherwise each flip or move hides it again.
  if (riderIsLocal(*this)) {
    checkTooltip();
    return;
  }
  hideTooltip();
}

void Mining::onFlip() {
  AttackableObject::onFlip();
  updateTooltip();
}

void Mining::onMount() {
  Vehicle::onMount();
  updateTooltip();
}

void Mining::onPositionChanged() {
  Vehicle::onPositionChanged();
  updateTooltip();
}

RT_REGISTER(Mining, "com.tamsinvoll.mining.world.vehicle.Mining", Vehicle)
void Mining::__reflect(rt::ClassBuilder<Mining>& b) {
  b.ctor<rt::Ref<ObjectInfo>, int32_t, int32_t>()
      .method("onFlip", &Mining::onFlip)
      .method("onMount", &Mining::onMount)
      .method("canInteract", &Mining::canInteract)
      .method("updateTooltip", &Mining::updateTooltip)
      .method("onPositionChanged", &Mining::onPositionChanged)
      .method("canInteractStructure", &Mining::canInteractStructure);
}

}  // namespace mining::world::vehicle
