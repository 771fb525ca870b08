/*
 * Chooses work for an NPC, sends it there and carries the work out. `_playIdle` sets the goal:
 * deliver what is carried, else walk to the closest target, else go to water. On the way
 * `followPath` can stop at a blueprint, and at the end both finish hooks lead to `arrive`, which
 * builds, gathers or hands over to the base class. The shared state is `build`: `startBuilding`
 * sets it, `handleFrame` works while it is set, and clearing it ends the job.
 */
#include "mining/npc/Build.hpp"

#include <cmath>

#include "mining/item/Inventory.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/BlueprintObject.hpp"
#include "mining/world/Bush.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Function.hpp"

namespace mining::npc {

namespace {
const rt::String kCanCollect("canCollect");
const rt::String kTrue("true");
const rt::String kBuild("build");

// How far the target search reaches beyond the NPC's bounds, in pixels.
constexpr double kReachX = 64 * 16;
constexpr double kReachY = 16 * 16;

double centreX(const platform::geom::Rectangle& r) { return r.x + r.width / 2; }
}  // namespace

Build::Build(const rt::Ref<NPC>& npc, const rt::Ref<orvexfl::XmlPath>& xml) : Collect(npc, xml) {}

bool Build::isLive(world::Object& o) {
  if (o.getLayer() != world::ObjectLayer::BUSH_LAYER) return false;
  return o.getMaxHealth() == 0 || o.health >= 1;
}

bool Build::isCollectable(world::Object& o) {
  if (!isLive(o)) return false;
  if (dynamic_cast<world::Bush*>(&o)) return true;
  return o.info && o.info->xml && o.info->xml->get(kCanCollect) == kTrue;
}

bool Build::isBuildable(world::Object& o) {
  if (!dynamic_cast<world::BlueprintObject*>(&o) || !isLive(o)) return false;
  const int32_t max = o.getMaxHealth();
  return max > 0 && o.health < max;
}

rt::Ref<world::Object> Build::getClosestObject() {
  rt::Ref<NPC> n = getNPC();
  rt::Ref<world::Area> area = npcArea();
  if (!n || !area || !area->objects) return nullptr;
  rt::Ref<platform::geom::Rectangle> own = n->getBounds()->clone();
  const double cx = centreX(*own);
  const double cy = n->yTile;
  const int32_t loop = area->getLoop();
  // 0 marks an area that does not loop, and the wrapping below is then left out.
  const double loopPx = loop > 0 ? loop * 16.0 : 0;
  rt::Ref<platform::geom::Rectangle> search = own->clone();
  search->inflate(kReachX, kReachY);

  rt::Ref<world::Object> best;
  double bestDistance = 0;
  area->objects->getObjects(*search, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
    auto* o = dynamic_cast<world::Object*>(b.get());
    if (!o || o == n.get()) return false;
    if (!isBuildable(*o) && !isCollectable(*o)) return false;
    double dx = centreX(*o->getBounds()) - cx;
    if (loopPx > 0) {
      // Takes the shorter way round a looping area. With a loop of 100 tiles, `loopPx` is 1600, so
      // a target 1500 to the right becomes one 100 to the left.
      dx = std::fmod(dx, loopPx);
      if (dx > loopPx / 2) dx -= loopPx;
      else if (dx < -loopPx / 2) dx += loopPx;
    }
    // A target 30 pixels aside and 20 above has dx 30 and dy -40 and so counts as 50 away.
    const double dy = 2.0 * (o->yTile - cy);
    const double d = std::sqrt(dx * dx + dy * dy);
    if (!best || d < bestDistance) {
      best = rt::Ref<world::Object>(o);
      bestDistance = d;
    }
    return false;
  });
  return best;
}

bool Build::_playIdle(const rt::Ref<NPCRenderer>& r) {
  rt::Ref<NPC> n = getNPC();
  if (!n || !n->inventory) return true;
  if (n->inventory->hasItem()) return carryToStorehouse(r);
  if (rt::Ref<world::Object> target = getClosestObject()) {
    const double x = centreX(*target->getBounds());
    const int32_t tx = static_cast<int32_t>(std::floor(x / 16));
    // `yTile` is in pixels and is rounded to the nearest tile, while the centre is rounded down: x
    // 40 gives tile 2, yTile 88 gives tile 6.
    const int32_t ty = static_cast<int32_t>(std::floor(target->yTile / 16.0 + 0.5));
    if (pathfind(tx, ty)) return playIdle(r);
  }
  // Reached when there is no target, and also when no path to the target was found.
  path = findWater();
  return true;
}

// `build` is set before the frame hook begins, because `handleFrame` passes the frame to the base
// class while it is null.
void Build::startBuilding(const rt::Ref<world::Object>& blueprint) {
  build = blueprint;
  if (rt::Ref<NPC> n = getNPC()) n->playLoop(kBuild);
  beginHandleFrame();
}

// Looks at the one tile of the node for a blueprint, so the NPC also builds those it comes across
// before its goal. The result is false once building has begun and true otherwise, including when
// there is no node or area.
bool Build::followPath(const rt::Ref<orvex::common::Node>& p) {
  rt::Ref<world::Area> area = npcArea();
  if (!p || !area || !area->objects) return true;
  auto found = area->objects->__objectsInTile(
      p->x, p->y, 1, 1, nullptr, [](orvex::pack::Boundable& b, int32_t) {
        return orvex::pack::AABBObjectList::inBounds(0, b);
      });
  for (const rt::Ref<orvex::pack::Boundable>& b : found->items()) {
    auto* o = dynamic_cast<world::Object*>(b.get());
    if (!o || o->getLayer() != world::ObjectLayer::BUSH_LAYER || o->health <= 0) continue;
    if (!isBuildable(*o)) continue;
    startBuilding(rt::Ref<world::Object>(o));
    return false;
  }
  return true;
}

bool Build::arrive(const rt::Ref<NPCRenderer>& r) {
  // A blueprint already being worked on, perhaps begun by `followPath`, is not replaced by
  // another.
  if (build) return false;
  rt::Ref<NPC> n = getNPC();
  rt::Ref<world::Area> area = npcArea();
  if (!n || !area) return DefaultNPCIdle::fakeFinishPath(r);
  const bool active = isOwner();

  rt::Ref<world::Object> target;
  bool seen = false;
  if (area->objects) {
    rt::Ref<platform::geom::Rectangle> own = n->getBounds()->clone();
    // Looks through what touches the NPC's bounds. A blueprint goes before anything collectable,
    // and of several blueprints the last one met is taken.
    area->objects->getObjects(*own, [&](const rt::Ref<orvex::pack::Boundable>& b,
                                       const rt::Ref<platform::geom::Rectangle>&) {
      auto* o = dynamic_cast<world::Object*>(b.get());
      if (!o || o == n.get()) return false;
      if (isBuildable(*o)) target = rt::Ref<world::Object>(o);
      else if (!seen && isCollectable(*o)) seen = true;
      return false;
    });
  }
  if (target) {
    startBuilding(target);
    return false;
  }
  if (seen || faceWater(r)) {
    // Only the owner fills the inventory; the animation below plays in either case.
    if (active) collectIntoInventory();
    // The callback refers to the NPC weakly, so it does not keep the NPC alive, and once the NPC
    // is gone it does nothing.
    rt::WeakRef<NPC> weak(n);
    auto again = rt::nativeFunction([weak](rt::Args) {
      if (rt::Ref<NPC> self = weak.lock()) self->playAnimation(kBuild, nullptr, false);
      return rt::Dynamic();
    });
    n->playAnimation(kBuild, again, true);
    return false;
  }
  return active ? DefaultNPCIdle::finishPath(r) : DefaultNPCIdle::fakeFinishPath(r);
}

bool Build::finishPath(const rt::Ref<NPCRenderer>& r) { return arrive(r); }

bool Build::fakeFinishPath(const rt::Ref<NPCRenderer>& r) { return arrive(r); }

bool Build::canGoOn(world::Object& blueprint) const {
  rt::Ref<world::Area> area = npcArea();
  if (!area || blueprint.get_area().get() != static_cast<rt::Object*>(area.get())) return false;
  const int32_t max = blueprint.getMaxHealth();
  return max > 0 && blueprint.health < max;
}

bool Build::handleFrame(double delta) {
  if (!build) return DefaultNPCIdle::handleFrame(delta);
  // Kept for the call: a completed blueprint replaces itself with its structure.
  rt::Ref<world::Object> blueprint = build;
  if (!canGoOn(*blueprint)) {
    build = nullptr;
    return false;
  }
  if (isOwner()) {
    // The scope object lasts to the end of this block, so its setting covers `addHealth` and
    // nothing after it.
    orvexfl::transition::ActionKeyScope flag(true);
    // Rounding up makes the smallest positive delta add at least 1, so progress never stalls: 0.1
    // adds 1 and 0.5 adds 3.
    blueprint->addHealth(rt::floatToInt(std::ceil(delta * 5)));
  }
  const int32_t max = blueprint->getMaxHealth();
  // The maximum is tested first to avoid dividing by zero. The cast matters too: whole-number
  // division would drop the fraction.
  if (max <= 0 || static_cast<double>(blueprint->health) / max >= 1) {
    build = nullptr;
    return false;
  }
  return true;
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::Build, "com.tamsinvoll.mining.npc.Build", mining::npc::Collect)
void mining::npc::Build::__reflect(rt::ClassBuilder<Build>& b) {
  using C = Build;
  DefaultNPCIdle::reflectJob(b);
  b.field("build", &C::build)
      .method("_playIdle", &C::_playIdle)
      .method("followPath", &C::followPath)
      .method("finishPath", &C::finishPath)
      .method("fakeFinishPath", &C::fakeFinishPath)
      .method("handleFrame", &C::handleFrame)
      .method("getClosestObject", &C::getClosestObject);
}
