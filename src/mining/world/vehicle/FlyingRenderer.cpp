#include "mining/world/vehicle/FlyingRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/Waves.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/vehicle/Flying.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::world::vehicle {

namespace {

double roundHalf(double v) { return std::floor(v + 0.5); }

// A speed that may be used to move: finite and above 0, else 0 (standing).
double usable(double speed) { return std::isfinite(speed) && speed > 0 ? speed : 0.0; }

// The pixels two frames of a speed reach, with the carried fraction; kept
// well inside the integer range (a step never covers more than a tile).
int32_t lookAhead(double speed, double partial) {
  const double carried = std::isfinite(partial) && partial > 0 ? partial : 0.0;
  return rt::floatToInt(std::min(std::floor(usable(speed) * 2 + carried), 1.0e6));
}

// Restores the flag that keeps `init` and `destroy` quiet, however the move
// between containers ends.
struct QuietMove {
  bool& flag;
  explicit QuietMove(bool& f) : flag(f) { flag = true; }
  ~QuietMove() { flag = false; }
};

}  // namespace

FlyingRenderer::FlyingRenderer() = default;
FlyingRenderer::~FlyingRenderer() = default;

void FlyingRenderer::construct(const rt::Ref<Vehicle>& v) {
  __disable_init_destroy = false;
  onWater = nullptr;
  VehicleRenderer::construct(v);
  waterLine = readWaterLine(DEFAULT_WATER_LINE);
}

rt::Ref<Flying> FlyingRenderer::flyer() const { return rt::as<Flying>(vehicle); }

// ---- stage ----

void FlyingRenderer::init(const rt::Ref<rt::Event>& e) {
  if (__disable_init_destroy) return;
  rt::Ref<FlyingRenderer> hold(this);
  VehicleRenderer::init(e);
  if (attrIs("landOnWater", "true")) {
    if (!frameFn_) frameFn_ = rt::self(this, &FlyingRenderer::handle_frame);
    listenFrame(frameFn_);
  }
  // Airborne by its state but standing on support: it lands first.
  rt::Ref<Flying> f = flyer();
  if (f && !f->_dismount && !f->isFlying(f->xPos, f->yTile)) land();
}

void FlyingRenderer::destroy(const rt::Ref<rt::Event>& e) {
  if (__disable_init_destroy) return;
  rt::Ref<FlyingRenderer> hold(this);
  VehicleRenderer::destroy(e);  // the frame listener goes with the others
  // Off the stage for good the sprite rests nowhere: the container it came
  // from is not kept.
  if (e) onWater = nullptr;
}

// ---- helpers ----

bool FlyingRenderer::aboveCeiling() { return vehicle->isAboveFlightHeight(true, 0); }

bool FlyingRenderer::inTransition() {
  for (const char* state : {"takeoff", "land", "toLand", "toSea"})
    if (animation == getAnim(rt::String(state))) return true;
  return false;
}

void FlyingRenderer::playSound(const char* name) {
  rt::Ref<Vehicle> v = vehicle;
  if (!v || !v->info || !v->info->xml) return;
  using orvexfl::adv::sound::Sound;
  const rt::String id =
      Sound::resolve(rt::as<Sound::RoleMap>(v->info->sounds), rt::Dynamic(v->info->xml), rt::String(name));
  if (!id.isNull()) Sound::playLoc(id, rt::Ref<FlyingRenderer>(this), nullptr, false, v->getSoundScale());
}

void FlyingRenderer::warnCeiling() {
  if (rt::Ref<Player> p = rider())
    p->showWarning(rt::Dynamic(orvex::common::Lang::getText(rt::String("vehicle"), rt::String("flight_height"))));
}

void FlyingRenderer::land() {
  rt::Ref<Flying> f = flyer();
  if (!f) return;
  // Held weakly: the completion is kept by this sprite, which the vehicle holds.
  rt::WeakRef<Flying> weak(f);
  f->playAnim(rt::String("land"), rt::fn([weak]() {
                if (rt::Ref<Flying> landed = weak.lock()) landed->onLand();
              }));
}

// ---- control ----

bool FlyingRenderer::handleControl(double delta) {
  rt::Ref<FlyingRenderer> hold(this);
  rt::Ref<Vehicle> v = vehicle;
  if (!v) return false;
  const bool flying = v->isFlying(v->xPos, v->yTile);
  // 1. Fuel in the air, quietly; an empty tank brings it down.
  if (flying) {
    const double e = limitOf(v->efficiency, 0);
    // A rate that is no positive number burns nothing (and banks no credit).
    if (e > 0 && !useFuel(e * delta, true)) {
      forcedDescent(delta);
      return false;
    }
  }
  // 2. Above the ceiling, or where it may not fly.
  if (flying && aboveCeiling()) {
    forcedDescent(delta);
    return false;
  }
  // 3. Input waits while it takes off, lands or dives.
  if (inTransition()) return false;
  return VehicleRenderer::handleControl(delta);
}

void FlyingRenderer::forcedDescent(double delta) {
  rt::Ref<Vehicle> v = vehicle;
  const int32_t y0 = v->yTile;
  onMove(0, 1, delta, false);
  if (!v->getArea() || !v->isFlying(v->xPos, v->yTile)) return;  // down, or gone
  if (v->yTile == y0 && !attrIs("explodeCliff", "false")) {
    // Stuck over open air: the vehicle is wrecked by its own fall.
    v->loseHealth(v->health, 6, rt::Dynamic(rt::Ref<rt::Object>(v)), nullptr);
    return;
  }
  // Sinking, it may still be steered sideways (no fuel is paid for it).
  const bool left = held(rt::String("left")), right = held(rt::String("right"));
  if (left == right) return;
  const double sx = get_scaleX(), sy = get_scaleY();
  if ((left && sx == -sy) || (right && sx == sy)) {
    set_scaleX(-sx);
    v->onFlip();
    turn_ct = TURN_FRAMES;
  }
  if (turn_ct <= 0) onMove(left ? -1 : 1, 0, delta, false);
}

// ---- movement ----

void FlyingRenderer::onMove(int32_t dx, int32_t dy, double delta, bool animate) {
  rt::Ref<FlyingRenderer> hold(this);
  rt::Ref<Vehicle> v = vehicle;
  if (!v) return;
  // 1. Where it may not fly it does not climb; sideways and down still go.
  if (dy < 0 && !v->canFly()) {
    warnCeiling();
    VehicleRenderer::noMove(dx, dy, delta);
    return;
  }
  const bool swim = attrIs("swimAnim", "true");
  // 2. Leaving the water.
  if (swim && v->isUnderwater()) {
    VehicleRenderer::onMove(dx, dy, delta, animate);
    if (v->getArea() && !v->isUnderwater()) {
      v->playAnim(rt::String("toLand"));
      playSound("exit_sea");
    }
    return;
  }
  // 3. Take-off: from the ground into open air two frames ahead.
  const bool wasFlying = v->isFlying(v->xPos, v->yTile);
  if (!wasFlying && !aboveCeiling()) {
    rt::Ref<VehicleInfo> def = rt::as<VehicleInfo>(v->info);
    const int32_t tx = v->xPos + dx * lookAhead(def ? def->speedX : 0, partial);
    const int32_t ty = v->yTile + dy * lookAhead(def ? def->speedY : 0, partial);
    if (v->isFlying(tx, ty)) {
      if (dy < 0)
        v->setPosition(v->xPos, rt::floatToInt(std::floor(v->yTile / 16.0)) * 16, true);
      else if (dy > 0)
        v->setPosition(v->xPos, rt::floatToInt(std::ceil(v->yTile / 16.0)) * 16, true);
      // Neither landed nor airborne until the animation ends.
      v->horizontal = false;
      rt::Ref<Flying> f = flyer();
      if (f) f->_dismount = false;
      if (!v->canDismount() && v->tooltip) v->hideTooltip();
      if (f) f->hideFlyTooltip();
      rt::WeakRef<FlyingRenderer> weak(hold);
      const int32_t sideways = 2 * dx;
      v->playAnim(rt::String("takeoff"), rt::fn([weak, sideways, dy]() {
                    if (rt::Ref<FlyingRenderer> r = weak.lock()) r->onFlight(sideways, dy);
                  }));
      playSound("takeoff");
      return;
    }
  }
  // 4. A landed above-ground vehicle, or one taking off, is never moved down.
  if (!v->horizontal && dy > 0) return;
  VehicleRenderer::onMove(dx, dy, delta, animate);
  // The step may have taken the vehicle out of its area or to another sprite.
  if (!v->getArea() || v->renderer.get() != this) return;
  // 5. Into the water.
  if (swim && v->isUnderwater()) {
    v->playAnim(rt::String("toSea"));
    playSound("enter_sea");
    return;
  }
  // 6. Touching down.
  if (wasFlying && !v->isFlying(v->xPos, v->yTile)) {
    land();
    playSound("land");
  }
}

void FlyingRenderer::onFlight(int32_t dx, int32_t dy) {
  rt::Ref<FlyingRenderer> hold(this);
  if (rt::Ref<Flying> f = flyer()) f->onFlight();
  VehicleRenderer::onMove(dx, dy, 1, false);
}

void FlyingRenderer::noMove(int32_t dx, int32_t dy, double delta) {
  if (dy < 0 && vehicle && vehicle->isAboveFlightHeight(false, 1)) warnCeiling();
  VehicleRenderer::noMove(dx, dy, delta);
}

bool FlyingRenderer::checkFrame(double delta) {
  if (!VehicleRenderer::checkFrame(delta)) return false;
  rt::Ref<Vehicle> v = vehicle;
  rt::Ref<Area> a = v->getArea();
  if (!a || !v->isFlying(v->xPos, v->yTile)) return true;
  // Overloaded in the air it sinks, except in orbit.
  rt::Ref<VehicleInfo> def = rt::as<VehicleInfo>(v->info);
  const int32_t limit = def && def->max_weight ? def->max_weight->get().toInt() : 0;
  if (limit < 1 || !(rt::Dynamic(v->getWeight()).toFloat() > limit)) return true;
  rt::Ref<orvexfl::IXml> areaDef = a->id.isNull() ? nullptr : Generate::get(a->id);
  if (areaDef && areaDef->nodeName() == rt::String("orbit")) return true;
  onMove(0, 1, delta, false);
  return true;
}

bool FlyingRenderer::flyAnim() {
  if (vehicle && vehicle->isFlying(vehicle->xPos, vehicle->yTile)) return true;
  return !attrIs("flyMove", "false");
}

// ---- resting on the sea ----

void FlyingRenderer::handle_frame(const rt::Ref<rt::Event>&) {
  rt::Ref<FlyingRenderer> hold(this);
  rt::Ref<Vehicle> v = vehicle;
  rt::Ref<Area> a = v ? v->getArea() : nullptr;
  rt::Ref<renderer::AreaRenderer> view = a ? a->renderer : nullptr;
  if (!view) return;
  // 1-2. On the sea surface: the cell under its middle is water at the
  // area's water level, and it stands there undisturbed.
  const int32_t col = rt::floatToInt(std::floor((v->xPos + v->_width * 0.5) / 16));
  const int32_t row = rt::floatToInt(roundHalf(v->yTile / 16.0)) + 1;
  const bool onSea = a->isWater(col, row) && !v->isFlying(v->xPos, v->yTile) && v->_offsetY == 0 &&
                     row == a->waterLevel;
  // 3. Into the water layer, or back where it was.
  if (onSea != static_cast<bool>(onWater)) {
    QuietMove quiet(__disable_init_destroy);
    if (onSea) {
      rt::Ref<platform::display::DisplayObjectContainer> from = get_parent();
      if (from && view->back) {
        onWater = from;
        view->back->addChild(hold);
      }
    } else {
      rt::Ref<platform::display::DisplayObjectContainer> home = onWater;
      onWater = nullptr;
      home->addChild(hold);
    }
  }
  // 4. The picture's height: sunk by the water line, on the wave.
  double y = 0;
  if (onWater) {
    const double x = get_x() + view->get_x();
    rt::Ref<renderer::Parallax> sky = renderer::Parallax::instance;
    const double h = sky && sky->waves ? sky->waves->getWaveHeight(x) : 0.0;
    y = -std::floor(waterLine + h + 0.5);
    if (!std::isfinite(y)) y = 0;
  }
  // 5. The picture, the seat and the equipment follow; the rider's light
  // follows the seat in the frame step.
  if (anim_sprite) anim_sprite->set_y(y);
  placeSeat(std::floor(y - v->_height * 0.5 + 0.5));
  if (equipmentSprite) equipmentSprite->set_y(y);
}

}  // namespace mining::world::vehicle

RT_REGISTER(mining::world::vehicle::FlyingRenderer, "com.tamsinvoll.mining.world.vehicle.FlyingRenderer",
            mining::world::vehicle::VehicleRenderer)
void mining::world::vehicle::FlyingRenderer::__reflect(rt::ClassBuilder<FlyingRenderer>& b) {
  using C = FlyingRenderer;
  b.construct<rt::Ref<Vehicle>>()
      .field("waterLine", &C::waterLine)
      .field("onWater", &C::onWater)
      .field("__disable_init_destroy", &C::__disable_init_destroy)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("flyAnim", &C::flyAnim)
      .method("noMove", &C::noMove)
      .method("onMove", &C::onMove)
      .method("onFlight", &C::onFlight)
      .method("checkFrame", &C::checkFrame)
      .method("handleControl", &C::handleControl)
      .method("handle_frame", &C::handle_frame);
}
