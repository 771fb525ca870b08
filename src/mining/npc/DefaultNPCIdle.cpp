// The job base: construction, the per-frame loop and digging, the idle step
// and the defaults of the overridable operations; the binding table of the
// whole class (path finding and away time have their own sources).
#include "mining/npc/DefaultNPCIdle.hpp"

#include <cmath>
#include <cstdlib>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpTracks.hpp"
#include "mining/Main.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/DefaultNPCIdleInternal.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Function.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/String.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"

namespace mining::npc {

namespace {

using idle_detail::falseText;
using idle_detail::kFadeFrames;
using idle_detail::showAtom;

const rt::String kStoreIf("storeIf");
const rt::String kMine("mine");
const rt::String kCollectOre("collectOre");
const rt::String kAwaken("awaken");
const rt::String kThis("this");

// The NPC's sprite as the job's renderer type, or null.
rt::Ref<NPCRenderer> spriteOf(const rt::Ref<NPC>& n) { return n ? rt::as<NPCRenderer>(n->renderer) : nullptr; }

// Gives 0 for zero and also for NaN, since both comparisons fail.
int32_t signOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

DefaultNPCIdle::DefaultNPCIdle(const rt::Ref<NPC>& n, const rt::Ref<orvexfl::XmlPath>& xml) {
  ct = 0;
  waiting = false;
  lastPathfind = nullptr;
  path = nullptr;
  npc = n;
  // The job element's own attribute: an "extends" parent does not lend it.
  if (xml && xml->xml && xml->xml->exists(kStoreIf)) store = xml->xml->get(kStoreIf);
  // The digging power comes from the NPC's definition, not from the job element. A missing
  // attribute or a text that is not a number leaves it at 0.
  minePower = 0;
  if (n && n->info && n->info->xml) {
    const rt::String text = n->info->xml->get(kMine);
    if (!text.isNull()) minePower = rt::parseInt(text.std()).value_or(0);
  }
}

DefaultNPCIdle::~DefaultNPCIdle() = default;

rt::Ref<NPC> DefaultNPCIdle::getNPC() const { return npc.lock(); }
void DefaultNPCIdle::setNPC(const rt::Ref<NPC>& n) { npc = n; }

rt::Ref<world::Area> DefaultNPCIdle::npcArea() const {
  rt::Ref<NPC> n = npc.lock();
  return n ? n->getArea() : nullptr;
}

// Halves round up, below zero too: a position of 39 gives tile 2, 40 gives 3, -8 gives 0 and -9
// gives -1. Both positions are in pixels, yTile included. Without an NPC the result is tile (0,
// 0), so callers that must tell the difference check the NPC themselves.
void DefaultNPCIdle::npcTile(int32_t& nx, int32_t& ny) const {
  rt::Ref<NPC> n = npc.lock();
  nx = n ? static_cast<int32_t>(std::floor(n->xPos / 16.0 + 0.5)) : 0;
  ny = n ? static_cast<int32_t>(std::floor(n->yTile / 16.0 + 0.5)) : 0;
}

// ---- defaults of the overridable operations ----

void DefaultNPCIdle::init(const rt::Ref<NPCRenderer>& renderer) {
  // An alpha of 0 is also the mark playIdle reads: once the NPC is awake, a sprite at 0 gets the
  // awaken event and fades in.
  if (renderer && !isAwake()) renderer->set_alpha(0);
}

void DefaultNPCIdle::destroy() {
  // The sprite is gone: a dig or a job frame loop ends with it.
  orvexfl::OrvexFL::removeEnterFrame(rt::Ref<rt::Object>(this));
}

// True tells the caller that no tile step was started; the steps in this file return false right
// after setTile.
bool DefaultNPCIdle::_playIdle(const rt::Ref<NPCRenderer>&) { return true; }
bool DefaultNPCIdle::fakePlayIdle(const rt::Ref<NPCRenderer>&) { return true; }
// playIdle asks this before it goes on to the next point of a path. An override that returns false
// ends the path at the current point.
bool DefaultNPCIdle::followPath(const rt::Ref<orvex::common::Node>&) { return true; }
void DefaultNPCIdle::advanceFrame(const rt::Ref<NPCRenderer>&, double) {}
rt::Ref<rt::Array<rt::Ref<enemy::Attack>>> DefaultNPCIdle::getAttacks() {
  return rt::make<rt::Array<rt::Ref<enemy::Attack>>>();
}
void DefaultNPCIdle::onCancel() {}
void DefaultNPCIdle::_handleAway(const rt::Ref<NPC>&, double) {}

// ---- frame hub ----

void DefaultNPCIdle::enter_frame(double delta) {
  rt::Ref<DefaultNPCIdle> self(this);  // the hub may drop its entry while we run
  rt::Ref<world::Area> a = npcArea();
  // Without a displayed area there is no crack to animate and no sprite to reset, so the loop just
  // ends.
  if (!a || !a->renderer) {
    orvexfl::OrvexFL::removeEnterFrame(rt::Ref<rt::Object>(this));
    return;
  }
  try {
    // True from handleFrame keeps the job in the frame hub. False, an earlier failure or an
    // exception falls through to the removal below, and the sprite goes back to its idle
    // animation.
    if (!failed && handleFrame(delta)) return;
  } catch (const rt::LimitExceeded&) {
    // An exceeded run limit is passed on to the caller and does not mark the job as failed.
    throw;
  } catch (...) {
    reportFailure("frame step");
  }
  orvexfl::OrvexFL::removeEnterFrame(rt::Ref<rt::Object>(this));
  if (rt::Ref<NPCRenderer> r = spriteOf(getNPC())) r->playIdle();
}

void DefaultNPCIdle::beginHandleFrame() {
  rt::Ref<rt::Object> self(this);
  // Removing first keeps a repeated call from leaving a second entry, which would advance the dig
  // twice per frame.
  orvexfl::OrvexFL::removeEnterFrame(self);
  orvexfl::OrvexFL::addEnterFrame(self, true);
}

bool DefaultNPCIdle::handleFrame(double delta) {
  // Without a tile to dig the job stays in the hub and does nothing.
  if (!mine) return true;
  rt::Ref<NPC> n = getNPC();
  rt::Ref<world::Area> a = npcArea();
  if (!n || !a) return false;
  const int32_t x = mine->x;
  const int32_t y = mine->y;
  const int32_t t = a->getTileId(x, y, world::Area::BASE_LAYER);
  // Read before the dig, so that the end of the method can tell whether this dig put the first
  // item into an empty inventory.
  const bool carried = n->inventory && n->inventory->hasItem();
  // An id of -1 means the tile is already gone; the dig then ends without ore.
  if (t != -1) {
    if (a->renderer) {
      if (rt::Ref<renderer::BreakBrick> crack = a->renderer->getBrickBreak(x, y)) {
        const double before = crack->frame;
        crack->setFrame(before + delta);
        // A crack that cannot move its frame (an animation that lasts
        // nothing, or none at all) would hold the dig forever: it ends now.
        const bool stuck = delta > 0 && crack->frame == before;
        // The margin of 0.001 absorbs rounding: with a length of 5, a frame of 4.9 goes on, while
        // 4.9995 counts as finished. A delta of 0 is not taken for a stuck crack.
        if (!stuck && crack->getShownLength() - 0.001 > crack->frame) return true;
      }
      a->renderer->endBrickBreak(x, y);
    }
    // Only the game that runs the area removes the tile and hands out the ore. The others end
    // their crack and leave the loop.
    if (a->isActivePlayer()) {
      idle_detail::Replicated on;
      const rt::String ore = a->mine(x, y, t, 0, nullptr);
      // A definition without the collectOre attribute collects; just the text "false" turns it
      // off. The tile is mined either way.
      if (!ore.isNull() && n->inventory && n->info && n->info->xml && n->info->xml->get(kCollectOre) != falseText()) {
        if (rt::Ref<item::ItemInfo> item = item::ItemInfo::_get(ore)) n->inventory->addItems(item, 1);
      }
    }
  }
  // The first item changes what the NPC should do, so the old path is dropped and the next idle
  // step chooses again; Collect, for example, then heads for the storehouse. An NPC that already
  // carried something keeps its path and walks on through the opened tile.
  if (!carried && n->inventory && n->inventory->hasItem()) path = nullptr;
  return false;
}

// ---- scripts ----

rt::Ref<rt::DynStringMap> DefaultNPCIdle::getVars() {
  // The variables are filled once and then kept. The player's values are those of the first call;
  // if no player exists at that moment, later calls do not add them.
  if (!vars) {
    vars = orvexfl::events::EventHandler::createVariables();
    rt::Ref<Main> app = Main::running();
    if (app && app->player) NPCEventHandler::setPlayerVariables(vars, app->player);
    rt::Ref<NPC> n = getNPC();
    vars->set(kThis, n ? rt::Dynamic(n) : rt::Dynamic());
  }
  return vars;
}

bool DefaultNPCIdle::isOwner() {
  rt::Ref<world::Area> a = npcArea();
  return a && a->isActivePlayer();
}

// ---- the idle step ----

bool DefaultNPCIdle::handleIdle(const rt::Ref<NPCRenderer>& renderer) {
  if (failed) return true;
  rt::Ref<DefaultNPCIdle> self(this);
  // Each playIdle call takes one from the budget before it acts. From 3, the first call leaves 2,
  // the second leaves 1 and the third reaches 0 and returns, so jobs may call playIdle from their
  // own step without endless recursion.
  ct = 3;
  // The flag stays down for the whole step. Parts whose changes must be replicated, such as
  // finishPath below, raise it around their own work.
  orvexfl::transition::ActionKeyScope quiet(false);
  try {
    return playIdle(renderer);
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    reportFailure("idle step");
    return true;
  }
}

// Call this from inside a catch block, because it reads the exception being handled. The job is
// marked failed and leaves the hub before the report is built, so it stays stopped even if
// reporting throws.
void DefaultNPCIdle::reportFailure(const char* step) {
  const rt::String error = rt::currentExceptionValue().toString();
  failed = true;
  orvexfl::OrvexFL::removeEnterFrame(rt::Ref<rt::Object>(this));
  rt::Ref<NPC> n = getNPC();
  const std::string id = n && n->info && !n->info->id.isNull() ? n->info->id.std() : std::string("?");
  orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String(
      "NPC job failed: " + id + " (" + __class()->name().std() + ", " + step + "): " + error.std())));
}

void DefaultNPCIdle::reportScriptFailure(const rt::String& script) {
  // The job is stopped first, so a problem while reporting cannot leave it running.
  standIdle();
  orvexfl::events::EventHandler::reportFailure(script);
}

void DefaultNPCIdle::standIdle() {
  failed = true;
  orvexfl::OrvexFL::removeEnterFrame(rt::Ref<rt::Object>(this));
}

bool DefaultNPCIdle::playIdle(const rt::Ref<NPCRenderer>& renderer) {
  rt::Ref<DefaultNPCIdle> self(this);
  rt::Ref<NPC> n = getNPC();
  if (!n) return true;
  int32_t nx, ny;
  npcTile(nx, ny);
  rt::Ref<world::Area> a = n->getArea();
  // This is an exact pixel match, unlike npcTile, which rounds. For the point (3, 5) the NPC must
  // be at 48, 80; at 50, 80 it is in tile 3 but still on its way.
  const auto onPoint = [&](const orvex::common::Node& p) { return n->xPos == p.x * 16 && n->yTile == p.y * 16; };

  if (!a || !a->isActivePlayer()) {
    // A game that only shows the area: the running game moves the NPC.
    if (path && onPoint(*path)) {
      rt::Ref<orvex::common::Node> p = path;
      path = nullptr;
      // The next point is not stored here. If the path goes on, path stays null and the step falls
      // through to fakePlayIdle; the last point, or a refusal by followPath, plays the fake ending
      // instead.
      if (!p->parent || !followPath(p->parent)) return fakeFinishPath(renderer);
    }
    if (path) return true;
    return fakePlayIdle(renderer);
  }

  // A point that is its own parent would be its own next point, and the path would never end.
  if (path && path->parent.get() == path.get()) path = nullptr;
  if (--ct <= 0) return true;
  if (cancelPlayIdle(renderer)) return true;
  if (path) {
    const int32_t w = a->structures && a->structures->loop > 0 ? a->structures->loop : 0;
    const int32_t dx = adjustLoop(std::abs(path->x - nx), w);
    const int32_t dy = std::abs(path->y - ny);
    // The NPC must be near its point, or the path no longer fits its position. In an area without
    // a loop, an NPC at (2, 3) keeps the point (4, 3), at distance 2, and drops (4, 4), at
    // distance 3. In a looping area the columns are compared through adjustLoop first.
    if (dx + dy > 2) path = nullptr;
  }
  if (path) {
    if (onPoint(*path)) {
      rt::Ref<orvex::common::Node> next = path->parent;
      if (next && followPath(next)) return moveTo(renderer, next, true);
      // Cleared before finishPath, so that a new path set there survives.
      path = nullptr;
      idle_detail::Replicated on;
      return finishPath(renderer);
    }
    // The point is not reached yet, so the move towards it is asked for again.
    return moveTo(renderer, path, true);
  }
  // Without a sprite the NPC counts as fully visible, so it skips the waking branch below.
  const double alpha = renderer ? renderer->get_alpha() : 1.0;
  if (isAwake()) {
    if (alpha == 0) {
      rt::Ref<Main> app = Main::running();
      n->runEvent(kAwaken, app ? app->player : nullptr);
      n->dispatchEvent(rt::make<orvexfl::events::IntEvent>(showAtom(), 1));
      if (renderer) renderer->lerp(rt::make<lerps::AlphaKeyframe>(1), kFadeFrames);
      // The job's own work waits: while the fade runs, cancelPlayIdle finds its alpha track and
      // ends each step early.
      return true;
    }
    if (shouldWait(renderer)) return true;
    return __playIdle(renderer);
  }
  if (alpha != 0) return goToSleep(renderer);
  return true;
}

// True means that the idle step must stop here: there is no NPC or area, a fade is running, or the
// NPC is stuck. The fade is tested before the cell, so an NPC already fading out for being stuck
// is not sent off again.
bool DefaultNPCIdle::cancelPlayIdle(const rt::Ref<NPCRenderer>& renderer) {
  rt::Ref<NPC> n = getNPC();
  rt::Ref<world::Area> a = npcArea();
  if (!n || !a) return true;
  if (renderer && renderer->tracks && renderer->tracks->tracks &&
      renderer->tracks->tracks->find(lerps::Tracks::keyOf(lerps::AlphaKeyframe::__staticClass())))
    return true;
  int32_t nx, ny;
  npcTile(nx, ny);
  // The cell test leaves front tiles aside; a tile placed on the NPC is what
  // makes it stuck, so the cell must also be free of one.
  if (n->canEnterTile(nx, ny) && a->getTileId(nx, ny, world::Area::BASE_LAYER) < 0) return false;
  // Stuck inside the world: it fades out and comes back at its sleeping place.
  idle_detail::fadeOutToDeath(*this, n, renderer);
  return true;
}

bool DefaultNPCIdle::shouldWait(const rt::Ref<NPCRenderer>&) {
  // Giving way lasts one step. The next call clears the mark and lets the NPC act without looking,
  // so an overlap that lasts cannot hold it forever.
  if (waiting) {
    waiting = false;
    return false;
  }
  rt::Ref<NPC> n = getNPC();
  rt::Ref<world::Area> a = npcArea();
  if (!n || !a || !a->objects) return false;
  const auto indexOf = [](const rt::Ref<lerps::LerpSpriteBase>& sprite) -> int32_t {
    if (!sprite) return -1;
    rt::Ref<platform::display::DisplayObjectContainer> parent = sprite->get_parent();
    return parent ? parent->getChildIndex(sprite) : -1;
  };
  const int32_t own = indexOf(n->renderer);
  auto bounds = rt::make<platform::geom::Rectangle>();
  bounds->copyFrom(*n->getBounds());
  bool found = false;
  a->objects->getObjects(*bounds, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
    rt::Ref<NPC> other = rt::as<NPC>(b);
    // Only an NPC drawn above this one counts. Of two overlapping sprites at indexes 3 and 5 in
    // one container, the one at 3 waits and the one at 5 goes on, so they never wait for each
    // other.
    if (other && other.get() != n.get() && indexOf(other->renderer) > own) found = true;
    return found;
  });
  if (found) waiting = true;
  return found;
}

bool DefaultNPCIdle::__playIdle(const rt::Ref<NPCRenderer>& renderer) {
  rt::Ref<NPC> n = getNPC();
  rt::Ref<world::Area> a = npcArea();
  // A forced wander replaces the job's own step: _playIdle is not reached while the area asks for
  // it.
  if (n && a && a->forceNPCWander()) {
    int32_t nx, ny;
    npcTile(nx, ny);
    const int32_t s = renderer ? signOf(renderer->get_scaleX()) : 0;
    // A positive scaleX faces lower columns: from column 10, a scale of 1 leads to 9 and -1 leads
    // to 11.
    const int32_t tx = nx - s;
    if (n->canEnter(tx, ny)) {
      setTile(renderer, tx, ny);
      return false;
    }
    // Blocked, the NPC only turns around; the next step tries the other side.
    if (renderer) renderer->set_scaleX(-renderer->get_scaleX());
    return true;
  }
  return _playIdle(renderer);
}

bool DefaultNPCIdle::wander(const rt::Ref<NPCRenderer>& renderer, int32_t minX, int32_t maxX, double facing) {
  rt::Ref<NPC> n = getNPC();
  if (!n) return true;
  int32_t nx, ny;
  npcTile(nx, ny);
  const int32_t s = renderer ? signOf(renderer->get_scaleX()) : 0;
  const int32_t tx = nx - s;
  // minX belongs to the range and maxX does not. With 10 and 14, an NPC going left turns at 10 and
  // one going right turns at 13. Without a sprite s is 0, so it never walks.
  if (((s == 1 && tx >= minX) || (s == -1 && tx < maxX)) && n->canEnter(tx, ny)) {
    setTile(renderer, tx, ny);
    return false;
  }
  if (renderer) {
    // In a range of one column the NPC would flip at every step. On minX it takes the given facing
    // instead; elsewhere it still turns around to find its way back.
    if (std::abs(minX - maxX) < 2 && nx == minX)
      renderer->set_scaleX(facing);
    else
      renderer->set_scaleX(-renderer->get_scaleX());
  }
  return true;
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::NPCIdle, "com.tamsinvoll.mining.npc.NPCIdle", rt::Object)
void mining::npc::NPCIdle::__reflect(rt::ClassBuilder<NPCIdle>&) {}

RT_REGISTER(mining::npc::DefaultNPCIdle, "com.tamsinvoll.mining.npc.DefaultNPCIdle", rt::Object)
void mining::npc::DefaultNPCIdle::__reflect(rt::ClassBuilder<DefaultNPCIdle>& b) {
  using D = DefaultNPCIdle;
  reflectJob(b);
  // npc is bound through its getter and setter because the field itself is a weak reference.
  b.field("path", &D::path)
      .property("npc", &D::getNPC, &D::setNPC)
      .field("store", &D::store)
      .field("vars", &D::vars)
      .field("minePower", &D::minePower)
      .field("lastPathfind", &D::lastPathfind)
      .field("waiting", &D::waiting)
      .field("mine", &D::mine)
      .field("ct", &D::ct)
      .field("failed", &D::failed)
      .staticMethod("adjustLoop", &D::adjustLoop);
  NPCIdle::reflectOn(b);
  // The three names playIdle, __playIdle and _playIdle are separate steps, called in that order;
  // jobs override the last. In moveTo the final argument may be left out and is then true.
  b.implements(orvexfl::EnterFrameHandler::__staticClass())
      .method("_playIdle", &D::_playIdle)
      .method("__playIdle", &D::__playIdle)
      .method("playIdle", &D::playIdle)
      .method("cancelPlayIdle", &D::cancelPlayIdle)
      .method("fakePlayIdle", &D::fakePlayIdle)
      .method("shouldWait", &D::shouldWait)
      .method("wander", &D::wander)
      .method("enter_frame", &D::enter_frame)
      .method("beginHandleFrame", &D::beginHandleFrame)
      .method("handleFrame", &D::handleFrame)
      .method("getVars", &D::getVars)
      .method("isOwner", &D::isOwner)
      .method("hasPath", &D::hasPath)
      .method("setPath", &D::setPath)
      .method("pathfind", &D::pathfind)
      .method("pathfindToStructure", &D::pathfindToStructure)
      .method("insertNode", &D::insertNode)
      .method("toSelf", &D::toSelf)
      .method("reverse", &D::reverse)
      .method("canEnter", &D::canEnter)
      .method("canMine", &D::canMine)
      .method("moveTo", &D::moveTo, rt::opt(true))
      .method("setTile", &D::setTile)
      .method("followPath", &D::followPath)
      .method("finishPath", &D::finishPath)
      .method("fakeFinishPath", &D::fakeFinishPath)
      .method("findWater", &D::findWater)
      .method("faceWater", &D::faceWater)
      .method("_handleAway", &D::_handleAway)
      .method("isAwake", &D::isAwake)
      .method("getSleepPos", &D::getSleepPos)
      .method("goToSleep", &D::goToSleep)
      .method("getClosestStructureByClass", &D::getClosestStructureByClass)
      .method("getClosestStructureById", &D::getClosestStructureById)
      .method("isClass", &D::isClass)
      .method("isId", &D::isId)
      .method("canStore", &D::canStore)
      .method("canDropOff", &D::canDropOff)
      .method("addToStorehouse", &D::addToStorehouse)
      .method("onDeath", &D::onDeath)
      .method("_death", &D::_death)
      .method("_respawn", &D::_respawn)
      .method("getRespawnTime", &D::getRespawnTime);
}
