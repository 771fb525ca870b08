/*
 * Keeps a drawn name at a steady screen size above an object by cancelling the scale of the
 * object's renderer. The constructor picks a start place and setPlayer() draws the name; init()
 * turns the start place into an offset and hooks frameStep() to the stage. frameStep() compares
 * the current state with the record in placing_ and skips handle_frame() when they match;
 * handle_frame() writes a new record each time it places the tag.
 */
#include "mining/renderer/NameTag.hpp"

#include <cmath>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/ObjectHealthBar.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Stage.hpp"
#include "platform/geom/Rectangle.hpp"

namespace mining::renderer {

namespace {
rt::Ref<platform::geom::Rectangle> hitboxOf(const rt::Ref<world::Object>& o) {
  return o && o->info ? o->info->hitbox : nullptr;
}

// The tag's scale on screen: half size unless the world view is shown at
// half size or less (then full size).
double screenScale() {
  double d = 1.0;
  const orvexfl::Application* app = orvexfl::Application::instance.get();
  if (app && app->container && app->container->get_numChildren() > 0)
    d = app->container->getChildAt(0)->get_scaleX();
  // 1 / d is rounded to the nearest whole number, so the switch lies at d = 2/3: d = 1 gives 1 and
  // the result 0.5, while d = 0.6 gives 1.67, which rounds to 2 and the result 1.0.
  return std::floor(1 / d + 0.5) < 2 ? 0.5 : 1.0;
}
}  // namespace

NameTag::NameTag(const rt::Ref<world::Object>& o, const rt::Ref<Player>& p) : object(o) {
  first = true;
  const int32_t h = o ? o->_height : 0;
  // Rounds minus half the height to a whole pixel: a height of 32 gives floor(-15.5) = -16.
  set_y(std::floor(0.5 - h * 0.5));
  if (rt::Ref<platform::geom::Rectangle> hb = hitboxOf(o)) {
    set_x(get_x() + hb->x);
    set_y(get_y() + hb->y);
  }
  offX = get_x();
  offY = get_y();
  setPlayer(p);
  addEventListener(rt::Atom("addedToStage"), rt::self(this, &NameTag::init));
  addEventListener(rt::Atom("removedFromStage"), rt::self(this, &NameTag::destroy));
}

rt::Ref<world::Object> NameTag::get_object() const { return object.lock(); }

void NameTag::setPlayer(const rt::Ref<Player>& p) {
  if (!p || p->isPlayer(true)) {
    set_visible(false);
    return;
  }
  rt::Ref<orvex::common::mutables::Mutable> m = p->getUsername();
  const rt::Dynamic name = m ? m->get() : rt::Dynamic();
  if (name.isNull()) {
    set_visible(false);
    return;
  }
  set_visible(true);
  get_graphics()->clear();
  orvexfl::OrvexFL::removeAllChildren(rt::Ref<platform::display::DisplayObjectContainer>(this));
  orvexfl::ui::FormattedTooltip::draw(rt::Ref<platform::display::Sprite>(this), name.toString(), false, 0xffffff,
                                      static_cast<int32_t>(0x99000000u));
}

void NameTag::init(const rt::Ref<rt::Event>&) {
  if (!frameListener_) frameListener_ = rt::self(this, &NameTag::frameStep);
  platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME, frameListener_);
  if (first) {
    // The offsets held the start place, so the difference is how far the owner moved the tag: offY
    // = -16 and y = -20 now give -4. Doing this once keeps a later return to the stage from
    // subtracting again.
    offX = get_x() - offX;
    offY = get_y() - offY;
    first = false;
  }
  platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, frameListener_);
}

void NameTag::destroy(const rt::Ref<rt::Event>&) {
  if (frameListener_) platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME, frameListener_);
}

void NameTag::handle_frame(const rt::Ref<rt::Event>&) {
  rt::Ref<world::Object> o = object.lock();
  if (!o) return;
  rt::Ref<platform::display::DisplayObject> r = rt::as<platform::display::DisplayObject>(o->renderer);
  if (!r) {
    // Dropping the record keeps a later frame from matching a place computed for a renderer that
    // is gone.
    placing_.forget();
    return;
  }
  const double k = screenScale();
  placing_.recordInputs(*o, *r, offX, offY, k);
  // Multiplied by the renderer's scale this gives k again, sign included: k = 0.5 and a scale of
  // -2 give -0.25, and -0.25 * -2 = 0.5.
  set_scaleX(k / r->get_scaleX());
  set_scaleY(k / r->get_scaleY());
  set_x(offX);
  // The gap is divided by k, so it grows as the tag shrinks: height 32, k = 0.5, renderer scale 1
  // and offY 0 give -8 - 12 = -20.
  set_y(std::floor(get_scaleY() * (-o->_height * 0.5) + 0.5) - 6 / k + offY);
  // Must follow the lines above: it reads the sign of scaleX to pick the hitbox side and adds to
  // the x and y just set.
  ObjectHealthBar::shiftByHitbox(*this, *o);
  placing_.recordPlace(*this);
}

void NameTag::frameStep(const rt::Ref<rt::Event>&) {
  // unsafeGet() is reached only after the expired() test; for a dead object handle_frame() runs
  // and returns at once.
  if (!object.expired() && placing_.unchanged(*object.unsafeGet(), offX, offY, *this, screenScale())) return;
  handle_frame(nullptr);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::NameTag, "com.tamsinvoll.mining.renderer.NameTag", platform::display::Sprite)
void mining::renderer::NameTag::__reflect(rt::ClassBuilder<NameTag>& b) {
  using T = NameTag;
  b.ctor<rt::Ref<mining::world::Object>, rt::Ref<mining::Player>>()
      .property("object", &T::get_object, nullptr)
      .field("offX", &T::offX)
      .field("offY", &T::offY)
      .field("first", &T::first)
      .method("setPlayer", &T::setPlayer)
      .method("init", &T::init, rt::opt(nullptr))
      .method("destroy", &T::destroy, rt::opt(nullptr))
      .method("handle_frame", &T::handle_frame, rt::opt(nullptr));
}
