#include "mining/renderer/ObjectHealthBar.hpp"

#include <cmath>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "platform/geom/Rectangle.hpp"

namespace mining::renderer {

namespace {
rt::Ref<platform::geom::Rectangle> hitboxOf(const world::Object& o) { return o.info ? o.info->hitbox : nullptr; }

int32_t widthOf(const rt::Ref<world::Object>& o) {
  if (!o) return 0;
  rt::Ref<platform::geom::Rectangle> hb = o->getHitbox();
  return hb ? static_cast<int32_t>(std::floor(hb->width + 0.5)) : 0;
}

// The fraction the fill shows: an infinite or undefined ratio (no maximum
// health) shows an empty fill, as the bar is hidden then.
double fillOf(double ratio) { return std::isfinite(ratio) ? ratio : 0.0; }

const rt::Atom kAddedToStage("addedToStage"), kRemovedFromStage("removedFromStage");
}  // namespace

double ObjectHealthBar::ratioOf(const rt::Ref<world::Object>& o) {
  if (!o) return std::nan("");
  // No positive maximum gives no fraction at all (so the bar stays hidden),
  // also for a negative maximum that would otherwise read as "hurt".
  const double max = o->getMaxHealth();
  if (!(max > 0)) return std::nan("");
  return static_cast<double>(o->health) / max;
}

ObjectHealthBar::ObjectHealthBar(const rt::Ref<world::Object>& o, int32_t color, bool f)
    : controls::ProgressBar(widthOf(o), HEIGHT, color, fillOf(ratioOf(o)), false, true), object(o), flip(f) {
  set_visible(ratioOf(o) < 1);
  if (o) {
    set_x(-std::floor(o->_width * 0.5 + 0.5));
    set_y(std::floor(-o->_height * 0.5 - GAP + 0.5));
    if (rt::Ref<platform::geom::Rectangle> hb = hitboxOf(*o)) {
      set_x(get_x() + hb->x);
      set_y(get_y() + hb->y);
    }
  }
  offX = get_x();
  offY = get_y();
  addEventListener(kAddedToStage, rt::self(this, &ObjectHealthBar::init));
  addEventListener(kRemovedFromStage, rt::self(this, &ObjectHealthBar::destroy));
}

rt::Ref<world::Object> ObjectHealthBar::get_object() const { return object.lock(); }

void ObjectHealthBar::init(const rt::Ref<rt::Event>&) {
  destroy();
  if (!updateListener_) updateListener_ = rt::self(this, &ObjectHealthBar::update);
  if (rt::Ref<world::Object> o = object.lock()) o->addEventListener(world::Object::CHANGE_HEALTH, updateListener_);
  if (first) {
    offX = get_x() - offX;
    offY = get_y() - offY;
    first = false;
  }
  update();
  if (flip) {
    if (!frameListener_) frameListener_ = rt::self(this, &ObjectHealthBar::handle_frame);
    platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, frameListener_);
  }
}

void ObjectHealthBar::update(const rt::Ref<rt::Event>&) {
  const double ratio = ratioOf(object.lock());
  set_visible(ratio < 1);
  setProgress(fillOf(ratio), FRAMES);
}

void ObjectHealthBar::destroy(const rt::Ref<rt::Event>&) {
  if (updateListener_)
    if (rt::Ref<world::Object> o = object.lock()) o->removeEventListener(world::Object::CHANGE_HEALTH, updateListener_);
  if (flip && frameListener_) platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME, frameListener_);
}

void ObjectHealthBar::handle_frame(const rt::Ref<rt::Event>&) {
  rt::Ref<world::Object> o = object.lock();
  if (!o) return;
  rt::Ref<platform::display::DisplayObject> r = rt::as<platform::display::DisplayObject>(o->renderer);
  // A renderer squashed to nothing leaves no scale to cancel: the bar keeps
  // its place for that frame.
  if (!r || r->get_scaleX() == 0 || r->get_scaleY() == 0 || !std::isfinite(r->get_scaleX()) ||
      !std::isfinite(r->get_scaleY()))
    return;
  set_scaleX(1 / r->get_scaleX());
  set_scaleY(1 / r->get_scaleY());
  set_x(offX - std::floor(get_scaleX() * o->_width * 0.5 + 0.5));
  set_y(offY + std::floor(get_scaleY() * (-o->_height * 0.5 - GAP) + 0.5));
  shiftByHitbox(*this, *o);
}

void ObjectHealthBar::shiftByHitbox(platform::display::DisplayObject& s, const world::Object& o) {
  rt::Ref<platform::geom::Rectangle> hb = hitboxOf(o);
  if (!hb) return;
  if (s.get_scaleX() < 0)
    s.set_x(s.get_x() - (o._width - (hb->x + hb->width)));
  else
    s.set_x(s.get_x() + hb->x);
  s.set_y(s.get_y() + hb->y);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::ObjectHealthBar, "com.tamsinvoll.mining.renderer.ObjectHealthBar",
            controls::ProgressBar)
void mining::renderer::ObjectHealthBar::__reflect(rt::ClassBuilder<ObjectHealthBar>& b) {
  using T = ObjectHealthBar;
  b.ctor<rt::Ref<mining::world::Object>, int32_t, bool>(rt::opt(DEFAULT_COLOR), rt::opt(true))
      .property("object", &T::get_object, nullptr)
      .field("offX", &T::offX)
      .field("offY", &T::offY)
      .field("first", &T::first)
      .field("flip", &T::flip)
      .method("init", &T::init, rt::opt(nullptr))
      .method("update", &T::update, rt::opt(nullptr))
      .method("destroy", &T::destroy, rt::opt(nullptr))
      .method("handle_frame", &T::handle_frame, rt::opt(nullptr))
      .staticMethod("ratioOf", &T::ratioOf);
}
