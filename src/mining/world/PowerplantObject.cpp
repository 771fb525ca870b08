// Placed power plants: the power step, the power test, the network walker
// in the area and the fuel window with its switch.

#include "mining/world/PowerplantObject.hpp"

#include <algorithm>

#include "mining/world/Area.hpp"
#include "runtime/Std.hpp"

namespace mining::world {

void PowerplantObject::construct(const rt::Ref<ObjectInfo>& i, double x, double y) {
  static const rt::String kPowerCost("powerCost");
  frames = 0;
  FuelableObject::construct(i, x, y);
  powerHandler = rt::make<structure::PowerHandler>(rt::Ref<rt::Object>(this));
  const rt::String text = infoAttribute(kPowerCost);
  if (text.isNull()) {
    cost = 1;
  } else {
    const rt::Dynamic n = rt::Std::parseInt(text);
    cost = n.isNull() ? 0 : n.toInt();
  }
}

void PowerplantObject::addedToArea() {
  FuelableObject::addedToArea();
  // Structures standing directly beside the plant are fed without a cable.
  rt::Ref<platform::geom::Rectangle> bounds = getBounds()->clone();
  bounds->inflate(TILE, 0);
  powerHandler->attach(getArea(), *bounds);
}

void PowerplantObject::removedFromArea(const rt::Ref<rt::Object>& a) {
  FuelableObject::removedFromArea(a);
  powerHandler->detach();
}

void PowerplantObject::enter_frame(double delta) {
  if (on) {
    frames += delta;
    if (frames >= POWER_STEP) {
      frames -= POWER_STEP;
      // Every step with fuel left announces its burn, also a burn of nothing
      // (a cost of 0, or one that did not parse); a negative cost burns
      // nothing too instead of feeding the plant.
      if (health > 0) useFuel(std::clamp(cost, 0, health));
      update();
    }
  }
  FuelableObject::enter_frame(delta);
}

bool PowerplantObject::isPowered(const rt::Ref<rt::DynArray>&) { return on && (getMaxFuel() == 0 || health > 0); }

rt::Ref<rt::Object> PowerplantObject::getPowerArea() { return getArea(); }

void PowerplantObject::doOperate(const rt::Ref<rt::Object>& player) { openFuelWindow(player, nullptr, true); }

}  // namespace mining::world

RT_REGISTER(mining::world::PowerplantObject, "com.tamsinvoll.mining.world.PowerplantObject",
            mining::world::FuelableObject)
void mining::world::PowerplantObject::__reflect(rt::ClassBuilder<mining::world::PowerplantObject>& b) {
  using P = mining::world::PowerplantObject;
  b.construct<rt::Ref<mining::world::ObjectInfo>, double, double>()
      .implements(mining::structure::IPowered::__staticClass())
      .field("powerHandler", &P::powerHandler)
      .field("cost", &P::cost)
      .field("frames", &P::frames)
      .method("addedToArea", &P::addedToArea)
      .method("removedFromArea", &P::removedFromArea)
      .method("doOperate", &P::doOperate)
      .method("enter_frame", &P::enter_frame);
  mining::structure::IPowered::bindOperations(b);
}
