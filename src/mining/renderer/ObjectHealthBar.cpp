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
rt::Ref<platform::geom::Rectangle> objectHealthBarHitboxOf(const world::Object& o) {
  return o.info ? o.info->hitbox : nullptr;
}

int32_t widthOf(const rt::Ref<world::Object>& o) {
  if (!o) return 0;
  rt::Ref<platform::geom::Rectangle> hb = o->getHitbox();
  return hb ? static_cast<int32_t>(std::floor(hb->width + 0.5)) : 0;
}

// The fraction the fill shows: an infinite or undefined ratio (no maximum
// health) shows an empty fill, as the bar is hidden then.
double fillOf(double ratio) { return std::isfinite(ratio) ? ratio : 0.0; }

const rt::Atom kAddedToStage("addedToStage"), kRemovedFromStage("removedFromStage");

// The bar's stage frame listener. It does not hold the bar: the bar removes
// it when it leaves the stage and cuts it loose when it dies (the stage then
// drops it as expired). Two hooks of one bar are equal.
class FrameHook final : public rt::Function {
 public:
  explicit FrameHook(ObjectHealthBar* bar) : bar_(bar) {
    mayExpire_ = true;
    identity_ = bar;
  }
  int arity() const override { return 1; }
  rt::Dynamic call(rt::Args) override {
    if (bar_) bar_->frameStep();
    return rt::Dynamic();
  }
  bool equals(const rt::Function& other) const override {
    auto* h = dynamic_cast<const FrameHook*>(&other);
    return h && h->bar_ == bar_;
  }
  void release() {
    bar_ = nullptr;
    identity_ = nullptr;
  }

 protected:
  bool targetGone() const override { return bar_ == nullptr; }

 private:
  ObjectHealthBar* bar_;
};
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
    if (rt::Ref<platform::geom::Rectangle> hb = objectHealthBarHitboxOf(*o)) {
      set_x(get_x() + hb->x);
      set_y(get_y() + hb->y);
    }
  }
  offX = get_x();
  offY = get_y();
  addEventListener(kAddedToStage, rt::self(this, &ObjectHealthBar::init));
  addEventListener(kRemovedFromStage, rt::self(this, &ObjectHealthBar::destroy));
}

ObjectHealthBar::~ObjectHealthBar() {
  if (frameListener_) static_cast<FrameHook*>(frameListener_.get())->release();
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
    if (!frameListener_) frameListener_ = rt::make<FrameHook>(this);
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
  rt::Ref<platform::display::DisplayObject> r = o->renderer;
  // A renderer squashed to nothing leaves no scale to cancel: the bar keeps
  // its place for that frame.
  if (!r || r->get_scaleX() == 0 || r->get_scaleY() == 0 || !std::isfinite(r->get_scaleX()) ||
      !std::isfinite(r->get_scaleY())) {
    placing_.forget();
    return;
  }
  placing_.recordInputs(*o, *r, offX, offY);
  set_scaleX(1 / r->get_scaleX());
  set_scaleY(1 / r->get_scaleY());
  set_x(offX - std::floor(get_scaleX() * o->_width * 0.5 + 0.5));
  set_y(offY + std::floor(get_scaleY() * (-o->_height * 0.5 - GAP) + 0.5));
  shiftByHitbox(*this, *o);
  placing_.recordPlace(*this);
}

void ObjectHealthBar::frameStep() {
  if (!object.expired() && placing_.unchanged(*object.unsafeGet(), offX, offY, *this)) return;
  rt::Ref<ObjectHealthBar> hold(this);  // held while it places itself, as a bound listener is
  handle_frame(nullptr);
}

void ObjectHealthBar::shiftByHitbox(platform::display::DisplayObject& s, const world::Object& o) {
  rt::Ref<platform::geom::Rectangle> hb = objectHealthBarHitboxOf(o);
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
