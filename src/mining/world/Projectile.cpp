#include "mining/world/Projectile.hpp"

#include <cmath>

#include "mining/world/BaseObject.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/ByName.hpp"

namespace mining::world {

void Projectile::addedToArea() {}

void Projectile::removedFromArea(const rt::Ref<rt::Object>&) {}

void Projectile::__runEvent(const rt::String&, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&) {}

void Projectile::wrap(const std::function<void()>& f) {
  struct Restore {
    bool saved;
    ~Restore() { orvexfl::TouchAdapter::__is_action_key = saved; }
  } restore{orvexfl::TouchAdapter::__is_action_key};
  orvexfl::TouchAdapter::__is_action_key = __is_action_key;
  f();
}

rt::Ref<lerps::LerpSpriteFL> Projectile::createRenderer() { return rt::make<lerps::LerpSpriteFL>(); }

namespace {

double attrNumber(const rt::Ref<rt::Xml>& xml, const char* name) {
  if (!xml) return 0;
  const rt::String v = xml->get(rt::String(name));
  if (v.isNull()) return 0;
  const double d = rt::parseFloat(v.view());
  return std::isfinite(d) ? d : 0;
}

}  // namespace

Projectile::Projectile(const rt::Ref<rt::Object>& owner, const rt::Ref<rt::Xml>& xml, int32_t attack, int32_t cut,
                       int32_t spirit, double range, const rt::Ref<rt::Object>& element, double aimX, double aimY,
                       double fpsScale, const rt::Ref<rt::Object>& firer, const rt::Dynamic& fireCallback,
                       const rt::Dynamic&, const rt::Dynamic& expCallback, const rt::Dynamic& ref2,
                       const rt::Dynamic& speed)
    : owner(owner),
      xml(xml),
      attack(attack),
      cut(cut),
      spirit(spirit),
      range(range),
      element(element),
      fpsScale(fpsScale),
      firer(firer),
      fireCallback(fireCallback),
      expCallback(expCallback),
      attackVars(ref2) {
  const double total = attrNumber(xml, "speed") + (speed.isNumber() ? speed.toFloat() : 0.0);
  vx = aimX * total;
  vy = aimY * total;
  const double scale = fpsScale > 0 ? fpsScale : 1.0;
  delay = static_cast<int32_t>(std::floor(attrNumber(xml, "delay") / scale + 0.5));
  offsetX = static_cast<int32_t>(attrNumber(xml, "offsetX"));
  offsetY = static_cast<int32_t>(attrNumber(xml, "offsetY"));
  flags = static_cast<int32_t>(attrNumber(xml, "flags"));
  if (xml) fire_sfx = xml->get(rt::String("fire_sfx"));
  if (auto b = rt::as<BaseObject>(owner)) {
    xPos = b->xPos;
    yPos = b->yTile;
  }
  xPos += offsetX;
  yPos += offsetY;
}

bool Projectile::canFire() {
  rt::Ref<rt::Object> o = owner.lock();
  rt::Ref<rt::Object> here = area.lock();
  if (o) {
    rt::Ref<rt::Object> ownerArea;
    if (rt::Ref<BaseObject> b = rt::as<BaseObject>(o))
      ownerArea = b->get_area();
    else  // a firer of another kind (a script's object) answers by name
      ownerArea = rt::ByName::scriptField(rt::Dynamic(o), rt::Atom("area")).as<rt::Object>();
    if (!here || ownerArea.get() != here.get()) return false;
  }
  if (fireCallback.isNull()) return true;
  return rt::callFunction(fireCallback, {}).toBool();
}

}  // namespace mining::world

RT_REGISTER(mining::world::Projectile, "com.tamsinvoll.mining.world.Projectile", rt::EventDispatcher)
void mining::world::Projectile::__reflect(rt::ClassBuilder<mining::world::Projectile>& b) {
  using P = mining::world::Projectile;
  // Missing constructor arguments count as 0, false or null.
  b.property("area", &P::get_area, &P::set_area)
      .field("__is_action_key", &P::__is_action_key)
      .field("color", &P::color)
      .field("colorScale", &P::colorScale)
      .method("addedToArea", &P::addedToArea)
      .method("removedFromArea", &P::removedFromArea)
      .method("__runEvent", &P::__runEvent)
      .field("renderer", &P::renderer)
      .method("createRenderer", &P::createRenderer)
      .ctor<rt::Ref<rt::Object>, rt::Ref<rt::Xml>, int32_t, int32_t, int32_t, double, rt::Ref<rt::Object>, double,
            double, double, rt::Ref<rt::Object>, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic>()
      .property("owner", &P::get_owner, nullptr)
      .field("xml", &P::xml)
      .field("attack", &P::attack)
      .field("cut", &P::cut)
      .field("spirit", &P::spirit)
      .field("range", &P::range)
      .field("element", &P::element)
      .field("fpsScale", &P::fpsScale)
      .field("fireCallback", &P::fireCallback)
      .field("expCallback", &P::expCallback)
      .field("delay", &P::delay)
      .field("offsetX", &P::offsetX)
      .field("offsetY", &P::offsetY)
      .field("vx", &P::vx)
      .field("vy", &P::vy)
      .field("flags", &P::flags)
      .field("fire_sfx", &P::fire_sfx)
      .field("xPos", &P::xPos)
      .field("yPos", &P::yPos)
      .field("attackVars", &P::attackVars)
      .method("canFire", &P::canFire);
}
