#include "mining/world/BaseObject.hpp"

#include "runtime/ClassBuilder.hpp"

namespace mining::world {

void BaseObject::setPosition(double x, double y, bool) {
  set_x(x);
  set_y(y);
}

rt::Ref<platform::geom::Rectangle> BaseObject::getBounds() {
  return rt::make<platform::geom::Rectangle>(get_x(), get_y(), width_px, height_px);
}

RT_REGISTER(BaseObject, "com.tamsinvoll.mining.world.BaseObject", world::Object)
void BaseObject::__reflect(rt::ClassBuilder<BaseObject>& b) {
  b.ctor<>()
      .property("area", &BaseObject::get_area, &BaseObject::set_area)
      .field("width_px", &BaseObject::width_px)
      .field("height_px", &BaseObject::height_px)
      .method("setPosition", &BaseObject::setPosition, rt::opt(false))
      .method("getBounds", static_cast<rt::Ref<platform::geom::Rectangle> (BaseObject::*)()>(&BaseObject::getBounds));
}

}  // namespace mining::world
