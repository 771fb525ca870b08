#include "mining/world/BaseObject.hpp"

#include "mining/world/Area.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world {

rt::Ref<platform::geom::Rectangle> BaseObject::rectangle = rt::make<platform::geom::Rectangle>();

void BaseObject::setPosition(double nx, double ny, bool) {
  x = nx;
  y = ny;
}

void BaseObject::addedToArea() {}

void BaseObject::removedFromArea(const rt::Ref<rt::Object>&) {}

bool BaseObject::isPlayer(bool) { return false; }

bool BaseObject::canSave() { return true; }

rt::Ref<platform::geom::Rectangle> BaseObject::getBounds() {
  if (!bounds_) bounds_ = rt::make<platform::geom::Rectangle>();
  bounds_->setTo(x, y, width_px, height_px);
  return bounds_;
}

rt::Ref<Area> BaseObject::getArea() const { return rt::as<Area>(area.lock()); }

RT_REGISTER(BaseObject, "com.tamsinvoll.mining.world.BaseObject", orvex::pack::Boundable)
void BaseObject::__reflect(rt::ClassBuilder<BaseObject>& b) {
  b.ctor<>()
      .property("area", &BaseObject::get_area, &BaseObject::set_area)
      .field("renderer", &BaseObject::renderer)
      .property("x", &BaseObject::get_x, &BaseObject::set_x)
      .property("y", &BaseObject::get_y, &BaseObject::set_y)
      .field("width_px", &BaseObject::width_px)
      .field("height_px", &BaseObject::height_px)
      .staticField("rectangle", &BaseObject::rectangle)
      .method("setPosition", &BaseObject::setPosition, rt::opt(false))
      .method("addedToArea", &BaseObject::addedToArea)
      .method("removedFromArea", &BaseObject::removedFromArea)
      .method("isPlayer", &BaseObject::isPlayer, rt::opt(false))
      .method("canSave", &BaseObject::canSave)
      .method("getBounds", &BaseObject::getBounds);
}

}  // namespace mining::world
