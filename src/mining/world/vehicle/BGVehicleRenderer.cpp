/*
 * Plays a vehicle's background animation with its equipment on top, and moves the vehicle itself
 * when a remote position arrives. `init` subscribes to the equipment slots, draws them once
 * through `changeEquipment` and then registers the sprite as the vehicle's `bg`; `destroy` undoes
 * this. `setPos` either sets the position at once or starts a lerp towards a `MoveKeyframe`. The
 * running lerp is found again under `kMoveKey`, which is how a later `setPos` knows to wait and
 * how `destroy` finds the target to finish at.
 */
#include "mining/world/vehicle/BGVehicleRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "lerp/LerpTrack.hpp"
#include "lerp/LerpTracks.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/MoveKeyframe.hpp"
#include "mining/world/RideableInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Std.hpp"
#include "tiles/Tile.hpp"

namespace mining::world::vehicle {

namespace {

// The key under which the track of a `MoveKeyframe` is stored. Looking up, removing and finishing
// a glide depend on this one key, so a glide made with another keyframe class would go unnoticed
// here.
const rt::String kMoveKey = lerps::Tracks::keyOf(world::MoveKeyframe::__staticClass());

// The definition's frame rate: its "fps" as a number (0 for an empty text,
// and for anything that is no finite number or below 0), else the default.
double fpsOf(const rt::Ref<world::RideableInfo>& info) {
  if (!info || !info->xml || !info->xml->exists(rt::String("fps"))) return BGVehicleRenderer::DEFAULT_FPS;
  const rt::String text = info->xml->get(rt::String("fps"));
  if (text.isNull() || text.empty()) return 0;
  const double f = rt::Std::parseFloat(text);
  // Text that is no number parses to NaN, which fails this test just as infinity and negative
  // numbers do, so the animation gets a finite rate of 0 or more.
  return std::isfinite(f) && f > 0 ? f : 0;
}

// The definition's tile; a name with no entry is reported by the registry.
rt::Ref<tiles::Tile> tileOf(const rt::Ref<world::RideableInfo>& info) {
  if (!info || info->tile.isNull()) return nullptr;
  return tiles::Tile::get(info->tile);
}

// Gives the running glide, or null when there are no tracks, no move track, or a track without a
// target. The result is a counted reference, so it stays valid if the map entry goes away.
rt::Ref<lerps::LerpTrack> moveTrack(const BGVehicleRenderer& s) {
  if (!s.tracks || !s.tracks->tracks) return nullptr;
  const rt::Ref<lerps::LerpTrack>* t = s.tracks->tracks->find(kMoveKey);
  return t && *t && (*t)->to ? *t : nullptr;
}

// Takes up a position once the running glide has ended.
class PendingGlide : public rt::Object {
 public:
  RT_CLASS(PendingGlide)
  PendingGlide() = default;
  // Keeps the arguments of a postponed `setPos` call. `run` passes them on unchanged, so the seam,
  // distance and frame checks are made against the position the vehicle has by then.
  PendingGlide(const rt::Ref<BGVehicleRenderer>& s, int32_t x, int32_t y, double frames)
      : sprite(s), x(x), y(y), frames(frames) {}
  // Weak, because the renderer's own track holds this object through `onComplete`. A strong
  // reference would close a cycle and keep the renderer alive.
  rt::WeakRef<BGVehicleRenderer> sprite;
  int32_t x = 0, y = 0;
  double frames = 0;
  void run() {
    if (rt::Ref<BGVehicleRenderer> s = sprite.lock()) s->setPos(x, y, frames);
  }
};

}  // namespace

// The base class is built before the fields, so tile, animation and rate are worked out from the
// parameters. A null vehicle gives a null animation name, and a null definition gives no tile and
// the default rate.
BGVehicleRenderer::BGVehicleRenderer(const rt::Ref<Vehicle>& v, const rt::Ref<world::RideableInfo>& info)
    : PlayAnimation(tileOf(info), v ? v->getBGAnim() : rt::String(), fpsOf(info), true, nullptr, 0, 0),
      vehicle(v),
      fps(fpsOf(info)) {
  equipmentSprite = rt::make<platform::display::Sprite>();
  // Without a tile the container stays at the origin. With a tile of 48 by 32 pixels it goes to
  // (24, 16).
  if (rt::Ref<tiles::Tile> t = rt::as<tiles::Tile>(tile)) {
    equipmentSprite->set_x(t->getWidth() * 0.5);
    equipmentSprite->set_y(t->getHeight() * 0.5);
  }
  addChild(equipmentSprite);
}

BGVehicleRenderer::~BGVehicleRenderer() = default;

void BGVehicleRenderer::init(const rt::Ref<rt::Event>& e) {
  // Keeps this sprite alive to the end of the method, even if a call made below drops the last
  // other reference to it.
  rt::Ref<BGVehicleRenderer> hold(this);
  PlayAnimation::init(e);
  rt::Ref<Vehicle> v = vehicle;
  if (!v) return;
  if (!changeFn_) changeFn_ = rt::self(this, &BGVehicleRenderer::changeEquipment);
  // Emptied before subscribing again, so a second `init` does not leave two subscriptions on one
  // slot and redraw twice per change.
  slotSubs_.clear();
  if (rt::Ref<item::EquipmentSlots> slots = v->equipment; slots && slots->slot_ids) {
    for (int32_t i = 0; i < slots->slot_ids->length(); ++i)
      if (rt::Ref<item::EquipmentSlots::Cell> cell = slots->get(slots->slot_ids->get(i)))
        slotSubs_.emplace_back(cell, rt::Atom(orvex::common::mutables::Mutable::UPDATED), changeFn_);
  }
  // Subscriptions report later changes only, so what the slots already hold is drawn here.
  changeEquipment(nullptr);
  v->bg = hold;
}

void BGVehicleRenderer::destroy(const rt::Ref<rt::Event>& e) {
  rt::Ref<BGVehicleRenderer> hold(this);
  PlayAnimation::destroy(e);
  // From here on, a slot change no longer reaches `changeEquipment` on a sprite that has left the
  // stage.
  slotSubs_.clear();
  // A glide cut short still ends at its target.
  if (tracks && tracks->tracks) {
    if (const rt::Ref<lerps::LerpTrack>* t = tracks->tracks->find(kMoveKey); t && *t) {
      // `t` points into the map, so the track is copied to a counted reference before `remove`
      // takes the entry away.
      rt::Ref<lerps::LerpTrack> track = *t;
      tracks->tracks->remove(kMoveKey);
      if (auto to = rt::as<world::MoveKeyframe>(track->to))
        if (rt::Ref<BaseObject> o = to->get_obj()) o->setPosition(to->x, to->y, true);
    }
  }
  // The link is cleared only if it still points here. Another renderer may have become the
  // vehicle's `bg` in the meantime, and its link must survive.
  if (vehicle && vehicle->bg.get() == this) vehicle->bg = nullptr;
}

void BGVehicleRenderer::changeEquipment(const rt::Ref<rt::Event>&) {
  rt::Ref<BGVehicleRenderer> hold(this);
  // Clearing comes before the checks, so a vehicle that has lost its slots ends with an empty
  // container and not with old sprites.
  orvexfl::OrvexFL::removeAllChildren(equipmentSprite);
  rt::Ref<item::EquipmentSlots> slots = vehicle ? vehicle->equipment : nullptr;
  if (!slots || !slots->slot_ids) return;
  for (int32_t i = 0; i < slots->slot_ids->length(); ++i) {
    rt::Ref<item::Item> it = slots->getItem(slots->slot_ids->get(i));
    // Empty slots and items without a tile of their own are skipped. Testing `exists` first keeps
    // such items from reaching `Tile::get`, which reports unknown names.
    if (!it || !it->info || it->info->id.isNull() || !tiles::Tile::exists(it->info->id)) continue;
    const rt::String anim = it->info->getEquipAnim(it->getNameStr(), rt::String("idle"));
    equipmentSprite->addChild(rt::make<tiles::render::PlayAnimation>(tiles::Tile::get(it->info->id), anim, fps,
                                                                       true, nullptr, -0.5, -0.5));
  }
}

void BGVehicleRenderer::setPos(int32_t x, int32_t y, double frames) {
  rt::Ref<BGVehicleRenderer> hold(this);
  rt::Ref<Vehicle> v = vehicle;
  if (!v) return;
  // 1. One glide at a time: the latest position waits for its end.
  if (rt::Ref<lerps::LerpTrack> t = moveTrack(*this)) {
    // Each call replaces the callback of the one before. If 110 and then 120 arrive during a glide
    // to 100, the vehicle ends at 100 and then heads for 120; 110 is dropped.
    auto next = rt::make<PendingGlide>(hold, x, y, frames);
    t->onComplete = rt::bind(next, &PendingGlide::run);
    return;
  }
  // 2. The short way across a looping area's seam.
  int32_t dx = x - v->xPos;
  const int32_t dy = v->yTile - y;
  if (rt::Ref<Area> a = v->getArea(); a && a->getLoop() > 0) {
    // The loop length is in cells of 16 pixels. With 100 cells `w` is 1600: going from 1590 to 10
    // gives `dx` = -1580, which is below -800 and becomes 20, a short step to the right.
    const int32_t w = a->getLoop() * 16;
    if (dx > w / 2.0)
      dx -= w;
    else if (dx < -w / 2.0)
      dx += w;
  }
  // 3. Jumps: no move, a long one, or a sprite nobody sees.
  const double d2 = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
  // Squared lengths are compared, which saves the root: a move of 60 by 80 gives 10000, above 96 *
  // 96 = 9216, and jumps. The seam correction has to come first, or a step across the seam would
  // count as a long move.
  if ((dx == 0 && dy == 0) || d2 > MAX_GLIDE * MAX_GLIDE || !get_stage()) {
    if (tracks && tracks->tracks) tracks->tracks->remove(kMoveKey);
    v->setPosition(x, y, true);
    return;
  }
  // 4. Glides.
  const double steps = std::isfinite(frames) ? std::ceil(frames) : 0;
  // Rounding up means 0.4 frames still glide for one step, while 0, negative and non-finite
  // lengths jump.
  if (steps < 1) {
    v->setPosition(x, y, true);
    return;
  }
  // The target is built from `dx`, not from `x`, so across a seam it may lie outside the area's
  // width (1610 in a width of 1600). The cap keeps the step count within the range of an int.
  lerp(rt::make<world::MoveKeyframe>(v, v->xPos + dx, y), rt::floatToInt(std::min(steps, 1e6)));
}

}  // namespace mining::world::vehicle

RT_REGISTER(mining::world::vehicle::PendingGlide, "com.tamsinvoll.mining.world.vehicle.BGVehicleRendererPendingGlide",
            rt::Object)
void mining::world::vehicle::PendingGlide::__reflect(rt::ClassBuilder<PendingGlide>& b) {
  b.ctor<>().method("run", &PendingGlide::run);
}

RT_REGISTER(mining::world::vehicle::BGVehicleRenderer, "com.tamsinvoll.mining.world.vehicle.BGVehicleRenderer",
            tiles::render::PlayAnimation)
void mining::world::vehicle::BGVehicleRenderer::__reflect(rt::ClassBuilder<BGVehicleRenderer>& b) {
  using R = BGVehicleRenderer;
  b.ctor<rt::Ref<Vehicle>, rt::Ref<world::RideableInfo>>()
      .field("vehicle", &R::vehicle)
      .field("equipmentSprite", &R::equipmentSprite)
      .field("fps", &R::fps)
      .method("init", &R::init)
      .method("destroy", &R::destroy)
      .method("changeEquipment", &R::changeEquipment)
      .method("setPos", &R::setPos);
}
