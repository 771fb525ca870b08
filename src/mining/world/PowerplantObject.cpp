#include "mining/world/PowerplantObject.hpp"

#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"

namespace mining::world {

PowerplantObject::PowerplantObject(rt::Ref<ObjectInfo> i, double px, double py, double w, double h)
    : Object(i, static_cast<int32_t>(px), static_cast<int32_t>(py)) {
  _width = static_cast<int32_t>(w);
  _height = static_cast<int32_t>(h);
  // (x, y) is the box's top-left corner; the base row lies below it.
  yTile = static_cast<int32_t>(py) + _height - TILE;
  powerHandler = rt::make<structure::PowerHandler>(rt::Ref<rt::Object>(this));
}

void PowerplantObject::addedToArea() {
  Object::addedToArea();
  if (powerHandler) powerHandler->attach(getArea(), *getBounds());
}

void PowerplantObject::removedFromArea(const rt::Ref<rt::Object>& a) {
  if (powerHandler) powerHandler->detach();
  Object::removedFromArea(a);
}

bool PowerplantObject::isPowered(const rt::Ref<rt::DynArray>&) { return getArea() != nullptr; }

int32_t PowerplantObject::getLayer() { return ObjectLayer::ITEM_LAYER; }

bool PowerplantObject::isBlocking(const rt::Ref<ObjectInfo>&) { return false; }

}  // namespace mining::world

RT_REGISTER(mining::world::PowerplantObject, "com.tamsinvoll.mining.world.PowerplantObject", mining::world::Object)
void mining::world::PowerplantObject::__reflect(rt::ClassBuilder<mining::world::PowerplantObject>& b) {
  using P = mining::world::PowerplantObject;
  b.ctor<rt::Ref<mining::world::ObjectInfo>, double, double, double, double>(rt::opt(16.0), rt::opt(16.0))
      .field("powerHandler", &P::powerHandler)
      .method("isPowered", &P::isPowered, rt::opt(rt::Dynamic()));
}
