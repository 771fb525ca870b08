/*
 * Drives a submarine from frame to frame: the frame step runs the oxygen clock, the move step
 * handles sinking and the dive and surface effects, and a separate frame listener rocks the sprite
 * and watches the rider's flight. Each override runs the base controller's step and adds its own
 * part around it. The submarine holds the lasting state, while this class keeps the fractions of
 * time between frames and the last flight seen. construct must run before init, which registers
 * the listener made there.
 */
#include "mining/world/vehicle/SubmarineRenderer.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/Waves.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/vehicle/Submarine.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/display/Sprite.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::world::vehicle {

SubmarineRenderer::SubmarineRenderer() = default;

void SubmarineRenderer::construct(const rt::Ref<Submarine>& submarine) {
  o2partial2 = 0;
  o2second = 60.0;
  flight = rt::Dynamic();
  VehicleRenderer::construct(submarine);
  sub = submarine;
  handleFrameFn_ = rt::self(this, &SubmarineRenderer::handle_frame);
}

void SubmarineRenderer::init(const rt::Ref<rt::Event>& e) {
  // Holds a reference to itself so that the sprite outlives the calls below even if they drop the
  // last other one.
  rt::Ref<SubmarineRenderer> hold(this);
  VehicleRenderer::init(e);
  listenFrame(handleFrameFn_);
  // Runs once at once so that the hull and seat are placed before the first frame event. The event
  // argument is not used, so null will do.
  handle_frame(nullptr);
}

void SubmarineRenderer::destroy(const rt::Ref<rt::Event>& e) {
  // The frame listener goes with the base's listeners.
  VehicleRenderer::destroy(e);
}

// ---- oxygen ----

void SubmarineRenderer::advanceFrame(double delta) {
  rt::Ref<SubmarineRenderer> hold(this);
  VehicleRenderer::advanceFrame(delta);
  oxygenStep(delta);
}

void SubmarineRenderer::oxygenStep(double delta) {
  rt::Ref<Submarine> s = sub;
  // A sprite another one has replaced leaves the store to that one.
  if (!s || s->renderer.get() != this || s->max_oxygen <= 0 || !isLocalRider()) return;
  // A step that is no time (not a number, negative) counts as none.
  if (!(delta > 0) || !std::isfinite(delta)) delta = 0;
  // Raised just around the store change and lowered at the end; a return added in between would
  // leave it set.
  orvexfl::TouchAdapter::__is_action_key = true;
  if (s->hasOxygen()) {
    // Splits the step into whole units and a carried fraction. With 0.5 carried, a step of 1.75
    // makes the carry 1.25, so 2 units are added and 0.25 stays.
    double whole = std::floor(delta);
    o2partial2 += delta - whole;
    if (o2partial2 >= 1) {
      o2partial2 -= 1;
      whole += 1;
    }
    // The cap keeps a huge step within int32 before the conversion; addOxygen then limits it to
    // the capacity.
    s->addOxygen(rt::floatToInt(std::min(whole, 1e9)));
  } else {
    o2second -= delta;
    if (o2second < 0) {
      // Adding 60 instead of restarting keeps the overshoot: 0.5 left and a step of 1 gives -0.5,
      // then 59.5.
      o2second += 60;
      // A step that overshoots by more than 60 costs one unit, not several, and the countdown goes
      // on from 0.
      if (o2second < 0) o2second = 0;
      s->loseOxygen(1);
    }
  }
  orvexfl::TouchAdapter::__is_action_key = false;
}

// ---- sinking, diving and surfacing ----

bool SubmarineRenderer::checkFrame(double delta) {
  if (!VehicleRenderer::checkFrame(delta)) return false;
  // Sinking goes through onMove, so going under this way also triggers the dive effects. When the
  // base check returns false there is no sinking.
  if (sub && sub->isOverweight()) onMove(0, 1, delta, false);
  return true;
}

void SubmarineRenderer::onMove(int32_t dx, int32_t dy, double delta, bool animate) {
  rt::Ref<SubmarineRenderer> hold(this);
  rt::Ref<Submarine> s = sub;
  if (!s) {
    VehicleRenderer::onMove(dx, dy, delta, animate);
    return;
  }
  // The hatch is tested before and after the base move, since only the change matters; a move that
  // stays on one side plays nothing.
  const bool open = s->isSurface();
  VehicleRenderer::onMove(dx, dy, delta, animate);
  const bool now = s->isSurface();
  if (open && !now) {
    s->playAnim(rt::String("dive"));
    playSound(rt::String("dive"));
  } else if (!open && now) {
    s->playAnim(rt::String("surface"));
    playSound(rt::String("surface"));
  }
}

void SubmarineRenderer::playSound(const rt::String& role) {
  rt::Ref<Vehicle> v = vehicle;
  if (!v || !v->info) return;
  using orvexfl::adv::sound::Sound;
  const rt::String id = Sound::resolve(rt::as<Sound::RoleMap>(v->info->sounds), rt::Dynamic(v->info->xml), role);
  if (!id.isNull()) Sound::playLoc(id, rt::Ref<SubmarineRenderer>(this), nullptr, false, v->getSoundScale());
}

// ---- collecting ----

void SubmarineRenderer::operateObject(const rt::Ref<world::Object>& object) {
  rt::Ref<SubmarineRenderer> hold(this);
  VehicleRenderer::operateObject(object);
  static const rt::String collect("collect");
  const rt::String anim = getAnim(collect);
  // Leaves before the controls are held if there is no such animation, since their release hangs
  // on its completion.
  if (anim.isNull() || !tiles::TileAnimation::find(anim)) return;
  playSound(collect);
  attacking = true;
  setAnimation(anim);
  // The animation must not loop, so that it ends and onComplete gets to run.
  loop = false;
  onComplete = attackIdleFn_;
  if (sub) sub->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("play"), rt::Dynamic(collect)));
}

// ---- waves and the rider's flight ----

void SubmarineRenderer::handle_frame(const rt::Ref<rt::Event>&) {
  rt::Ref<Submarine> s = sub;
  if (!s) return;
  rt::Ref<Area> area = s->getArea();
  if (area && area->renderer) {
    // Stays 0 away from the water line, which also brings a hull that was rocking back to rest.
    double offset = 0;
    if (s->atSurface()) {
      // The sky is drawn in the coordinates of the area view's parent.
      const double x = get_x() + area->renderer->get_x();
      double h = 0;
      if (renderer::Parallax* sky = renderer::Parallax::instance.get())
        if (renderer::Waves* waves = sky->waves.get()) h = waves->getWaveHeight(x);
      // Rounds to whole pixels and turns the sign, as y grows downwards: a wave of 2.6 lifts the
      // hull by 3, an offset of -3.
      offset = -std::floor(h + 0.5);
    }
    if (anim_sprite) anim_sprite->set_y(offset);
    // The seat follows the same offset, half the hull's height up: offset -3 and height 32 give
    // -19.
    placeSeat(std::floor(offset - s->_height * 0.5 + 0.5));
    if (equipmentSprite) equipmentSprite->set_y(offset);
  }
  if (!isLocalRider()) return;
  rt::Ref<Player> p = rider();
  const rt::Dynamic item = p->getFlight();
  // Items of one definition share its flight data: changing to another
  // such item changes nothing.
  rt::Dynamic seen = item;
  if (auto e = item.as<item::Equipment>(); e && e->flight) seen = rt::Dynamic(e->flight);
  if (item.isNull()) {
    if (flight.isNull()) return;
    flight = rt::Dynamic();
  } else {
    if (!flight.isNull() && flight == seen) return;
    flight = seen;
  }
  // Reached only when flight data appeared, vanished or changed, so the search does not run on
  // every frame.
  s->checkDismount();
}

}  // namespace mining::world::vehicle

RT_REGISTER(mining::world::vehicle::SubmarineRenderer, "com.tamsinvoll.mining.world.vehicle.SubmarineRenderer",
            mining::world::vehicle::VehicleRenderer)
void mining::world::vehicle::SubmarineRenderer::__reflect(rt::ClassBuilder<SubmarineRenderer>& b) {
  using C = SubmarineRenderer;
  // Registered through construct, not a constructor with arguments, to match creation by
  // rt::create.
  b.construct<rt::Ref<Submarine>>()
      .field("sub", &C::sub)
      .field("flight", &C::flight)
      .field("o2second", &C::o2second)
      .field("o2partial2", &C::o2partial2)
      .method("init", &C::init)
      .method("onMove", &C::onMove)
      .method("destroy", &C::destroy)
      .method("checkFrame", &C::checkFrame)
      .method("handle_frame", &C::handle_frame)
      .method("advanceFrame", &C::advanceFrame)
      .method("operateObject", &C::operateObject);
}
