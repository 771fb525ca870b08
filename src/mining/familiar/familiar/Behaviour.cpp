// What a familiar does every frame: talking, the local familiar's hunger
// flashes, spawns and upkeep, the engine's step, the wrap, its light and
// its network record; the search ahead; popups.
#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/familiar/Familiar.hpp"
#include "platform/display/Stage.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/seam/NoticeSink.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/Mutex.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::familiar {

// The animation name is the only record of being at rest, so both idle names must be compared.
// Talking, spawns and upkeep all depend on this answer.
bool Familiar::isIdle() {
  const rt::String& a = animation;
  return a == getAnim(rt::String("idle")) || a == getAnim(rt::String("swim.idle"));
}

void Familiar::enter_frame(double delta) {
  // 1. The local familiar waits while a window is open.
  const bool local = hasControl();
  // Returning before the base call stops the whole step, timers and upkeep included; remote
  // familiars keep running.
  if (local && orvexfl::WindowCount::window_ct != 0) return;
  // 2. Its changes are the local player's; a remote familiar's are not.
  orvexfl::transition::ActionKeyScope scope(local);
  AttackRenderer::enter_frame(delta);
}

void Familiar::talk(double delta) {
  static const rt::String kTalk("talk");
  if (!isIdle()) {
    // While busy the countdown is lifted again whenever it falls under 240, so the familiar
    // doesn't talk the moment it comes to rest. A roll of 0.5 gives 360 frames.
    if (talk_sfx_frames < 240) talk_sfx_frames = (roll() + 1) * 240;
    return;
  }
  talk_sfx_frames -= delta;
  if (!(talk_sfx_frames < 0)) return;
  // Added, not assigned, so the overshoot counts toward the next wait: from -2 with a roll of 0.5
  // the result is 3598.
  talk_sfx_frames += (roll() + 1) * 2400;
  if (type && !type->talk_sfx.isNull() && get_stage())
    orvexfl::adv::sound::Sound::playLoc(type->talk_sfx, rt::Ref<Familiar>(this), nullptr, false, 2);
  const rt::String anim = getAnim(kTalk);
  // The animation is optional and independent of the sound. It plays once, and onComplete leads
  // back to idle.
  if (tiles::TileAnimation::anims && tiles::TileAnimation::find(anim)) {
    setAnimation(anim);
    loop = false;
    onComplete = playIdleFn_;
  }
}

void Familiar::advanceFrame(double delta) {
  // Keeps the familiar alive to the end of the step, even if something called below drops the last
  // other reference.
  rt::Ref<Familiar> hold(this);
  // 1. Without an area only the keyframes run.
  rt::Ref<world::Area> area = getArea();
  if (!area) {
    if (tracks) LerpSpriteBase::advanceFrame(delta);
    return;
  }
  // 2. Talking.
  talk(delta);
  // 3. The local familiar's hunger, spawns and upkeep.
  const bool local = hasControl();
  if (local) {
    if (shownHungry) {
      flash_ct -= delta;
      // At most one toggle for each call, about every 15 frames, between alpha 1 and 0.5. update()
      // sets alpha back to 1 when the hunger state changes.
      if (flash_ct < 0) {
        flash_ct += 15;
        set_alpha(get_alpha() == 1 ? 0.5 : 1);
      }
    }
    if (spawn) {
      static const rt::String kWalk("walk"), kSwim("swim");
      // The spawn timers advance only at rest, walking or swimming, so an attack or another
      // animation pauses production.
      if (isIdle() || animation == getAnim(kWalk) || animation == getAnim(kSwim)) runSpawns(delta);
    }
    if (!isIdle()) payUpkeep(delta);
  }
  // 4. The engine.
  AttackRenderer::advanceFrame(delta);
  // 5. Back into view across a wrap.
  renderer::AreaRenderer::updateLoop(rt::Ref<platform::display::DisplayObject>(this), area);
  // 6. The light follows.
  if (light) {
    const double fx = get_x(), fy = get_y();
    // A position that is NaN or infinite leaves the light where it was. Otherwise it is moved only
    // when the rounded pixel differs.
    if (std::isfinite(fx) && std::isfinite(fy)) {
      const int32_t lx = rt::floatToInt(std::floor(fx + 0.5)), ly = rt::floatToInt(std::floor(fy + 0.5));
      if (lx != light->x || ly != light->y) light->setPosition(lx, ly);
    }
  }
  // 7. The network record, under the player's lock.
  if (local) {
    // The record is written under the mutex so that a reader holding the same lock can't see the x
    // of one frame with the y of another.
    if (rt::Ref<Player> p = player.lock(); p && p->mutex) {
      rt::Mutex::Lock lock(*p->mutex);
      writeStats();
    }
  }
}

// ---- the search ahead ----

bool Familiar::checkObject(const rt::Ref<rt::Function>& collect, const rt::Ref<world::Object>& object) {
  // Hits are reported through the collect function with their bounds; the return value is false
  // whether or not the object was reported.
  if (collect && object && shouldAttack(object)) {
    rt::Ref<platform::geom::Rectangle> b = object->getBounds();
    rt::callFunction(rt::Dynamic(collect), {rt::Dynamic(object), rt::Dynamic(b)});
  }
  return false;
}

bool Familiar::checkTile(int32_t row, const rt::Ref<rt::Function>& collect, int32_t x, int32_t y) {
  if (collect && tileBlocking(x, y, row)) {
    // One rectangle serves all calls, so the bounds handed over hold only until the next blocking
    // cell is reported. The empty first argument marks the hit as a cell instead of an object.
    static rt::Ref<platform::geom::Rectangle> cell = rt::make<platform::geom::Rectangle>();
    cell->setTo(x * 16.0, y * 16.0, 16, 16);
    rt::callFunction(rt::Dynamic(collect), {rt::Dynamic(), rt::Dynamic(cell)});
  }
  return false;
}

rt::Ref<world::Blocker> Familiar::_getClosest(const rt::Ref<platform::geom::Rectangle>& rect, int32_t len,
                                              int32_t dir, bool objects, bool cells, const rt::Dynamic& filter,
                                              int32_t pad) {
  rt::Ref<world::Area> area = getArea();
  if (!area || !area->objects || !rect) return nullptr;
  if (!blocker_) blocker_ = rt::make<world::Blocker>();
  // Both callbacks are built once and kept by the familiar. They capture a plain pointer, as a
  // counted reference would tie the familiar to its own members, so they must not be called after
  // it is gone.
  if (!checkObjectFn_) {
    Familiar* self = this;
    checkObjectFn_ = rt::nativeFunction(
        [self](rt::Args a) -> rt::Dynamic {
          return rt::Dynamic(self->checkObject(a.size() > 0 ? a[0].as<rt::Function>() : nullptr,
                                               a.size() > 1 ? a[1].as<world::Object>() : nullptr));
        },
        2);
    checkTileFn_ = rt::nativeFunction(
        [self](rt::Args a) -> rt::Dynamic {
          return rt::Dynamic(self->checkTile(self->searchRow_, a.size() > 0 ? a[0].as<rt::Function>() : nullptr,
                                             a.size() > 1 ? a[1].toInt() : 0, a.size() > 2 ? a[2].toInt() : 0));
        },
        3);
  }
  // The row of the feet. The -1 keeps a box that ends exactly on a cell border in the upper cell:
  // y 32 with height 16 gives 47 / 16, row 2, not 3.
  const int32_t row = rt::floatToInt(std::floor((rect->y + rect->height - 1) / 16));
  const int32_t savedRow = searchRow_;
  // The cached tile callback has no argument for the row, so it reads it from this member. Restore
  // puts the former value back on leaving, which keeps an enclosing search intact if searches
  // nest.
  searchRow_ = row;
  struct Restore {
    int32_t& r;
    int32_t v;
    ~Restore() { r = v; }
  } restore{searchRow_, savedRow};
  const double direction = static_cast<double>(dir) * get_scaleX();
  return world::Object::_getClosest(blocker_, rect, area->objects, len, direction,
                                    objects ? rt::Dynamic(checkObjectFn_) : rt::Dynamic(),
                                    cells ? rt::Dynamic(checkTileFn_) : rt::Dynamic(), filter, pad, 0);
}

rt::Ref<world::Blocker> Familiar::getClosest(int32_t len, int32_t dir, bool objects, bool cells,
                                             const rt::Dynamic& filter, int32_t pad) {
  return _getClosest(getRectangle(), len, dir, objects, cells, filter, pad);
}

// ---- popups ----

void Familiar::showPopup(const rt::Ref<orvex::common::mutables::Mutable>& text, double dx, double dy) {
  // Hidden like every other object's popups (the bit of value 4).
  if ((mining::seam::NoticeSink::notificationOptions() & 4) != 0) return;
  auto point = rt::make<platform::geom::Point>(dx, dy);
  rt::Ref<platform::geom::Point> global = localToGlobal(point);
  rt::Ref<platform::geom::Point> at = global;
  // The offset is local to the familiar, so it goes through global coordinates into those of the
  // app's container. Without a container the global point is used as it is.
  if (auto app = orvexfl::Application::instance; app && app->container) at = app->container->globalToLocal(global);
  world::Object::addPopup(at->x, at->y - 16, -16, text, 0xFFFFFF, static_cast<int32_t>(0xFF000000), 20, 20, 20,
                          nullptr, false);
}

}  // namespace mining::familiar
