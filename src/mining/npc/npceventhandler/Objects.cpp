// The world object, placement and removal commands of the game's event
// scripts: "light", "mine", "move", "object", "objects", "place" and
// "remove". Each changes the world, so each first asks `canAct`.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/npc/npceventhandler/CommandSupportC.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/GenerateEventHandler.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/transition/LerpModal.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

namespace mining::npc {

using namespace commands_c;

namespace {

constexpr int32_t kTile = 16;

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3. Positions therefore round the same way across the origin.
int32_t roundHalfUp(double v) { return rt::floatToInt(std::floor(v + 0.5)); }

// The live area of that id from the player's registry (made when missing);
// null without a registry.
rt::Ref<world::Area> liveArea(const rt::Ref<rt::Object>& player, const rt::String& id) {
  auto p = rt::as<Player>(player);
  if (!p || !p->areas || id.isNull()) return nullptr;
  return p->areas->get(id);
}

// Takes the object out of its area's layer (announcing it with the killer)
// and tells it who defeated it.
void destroyWorldObject(const rt::Ref<world::Object>& object, const rt::Ref<Player>& killer) {
  // The object leaves its layer before it hears who defeated it. An object without an area skips
  // the first step, and without a killer it is still removed but defeatedBy is not called.
  if (auto a = rt::as<world::Area>(object->get_area()))
    if (a->objects) a->objects->destroyObject(object, killer, nullptr);
  if (killer) object->defeatedBy(rt::Dynamic(killer));
}

}  // namespace

bool NPCEventHandler::_cmdLight(const rt::Xml& x) {
  if (!canAct() || !area) return false;
  const int32_t tx = evaluatedAttr(x, "x", vars).toInt();
  const int32_t ty = evaluatedAttr(x, "y", vars).toInt();
  const int32_t size = evaluatedAttr(x, "size", vars).toInt();
  // A size of zero or less lights nothing. The command never waits, so the script goes on at once.
  if (size > 0) area->lightTiles(tx, ty, size);
  return false;
}

bool NPCEventHandler::_cmdMine(const rt::Xml& x) {
  if (!canAct()) return false;
  world::GenerateEventHandler::doMine(area, viewOf(x, nodePath()), vars);
  return false;
}

// The destination comes from "to", then "structure", then "x" and "y"; the first one present
// decides. A value that is no world object is ignored.
bool NPCEventHandler::_cmdMove(const rt::Xml& x) {
  static const rt::String kTo("to"), kStructure("structure"), kY("y");
  if (!canAct()) return false;
  rt::Ref<world::Object> object = evaluatedAttr(x, "object", vars).as<world::Object>();
  if (!object) return false;
  // Locked before it is moved, because the lock also removes an NPC's walking track, which could
  // otherwise carry it off from its new place.
  checkNPC(rt::Dynamic(object));
  if (x.exists(kTo)) {
    rt::Ref<world::BaseObject> target = evaluated(x.get(kTo), vars).cast<world::BaseObject>();
    if (!target) rt::throwNullReference();
    const int32_t tx = roundHalfUp(target->xPos / static_cast<double>(kTile));
    const int32_t ty = roundHalfUp(target->yTile / static_cast<double>(kTile));
    // Tests the target's own tile, before the sideways shift below. If it cannot be entered the
    // object stays where it is, though an NPC remains locked.
    if (object->canEnterTile(tx, ty)) {
      double nx = target->xPos;
      if (target->renderer) {
        const double facing = target->renderer->get_scaleX();
        if (object->renderer) object->renderer->set_scaleX(-facing);
        // Stands three quarters of a tile beside the target with the opposite horizontal scale.
        // For a target at 100 with scale 1 the object lands at 88 with scale -1; with scale -1 it
        // lands at 112.
        nx = roundHalfUp(nx - kTile * facing * 0.75);
      }
      // The row is snapped to the tile grid: a target at 37 is in row 2, so the object is placed
      // at 32.
      object->setPosition(rt::floatToInt(nx), ty * kTile, true);
    }
  } else if (x.exists(kStructure)) {
    rt::Ref<structure::Structure> s = evaluated(x.get(kStructure), vars).cast<structure::Structure>();
    if (!s) rt::throwNullReference();
    object->setPosition(s->xPos, s->yPos, true);
  } else {
    // Coordinates are in tiles and may be fractions: x="2.5" gives 40. A missing y counts as row
    // -1 and gives -16, while a y that is no number gives 0.
    const int32_t nx = roundHalfUp(evaluatedAttr(x, "x", vars).toFloat() * kTile);
    const double row = x.exists(kY) ? evaluated(x.get(kY), vars).toFloat() : -1;
    const int32_t ny = roundHalfUp(kTile * (std::isnan(row) ? 0 : row));
    // When setPosition answers false for the handler's own player, the change notice is sent from
    // here, so the player's position is still announced.
    if (!object->setPosition(nx, ny, true) && object.get() == player.get()) object->onPositionChanged();
  }
  // Comes after the position is set, and only for the handler's own player.
  if (object.get() == player.get())
    if (auto r = rt::as<renderer::PlayerObjectRenderer>(object->renderer)) r->teleport();
  return false;
}

bool NPCEventHandler::_cmdObject(const rt::Xml& x) {
  static const rt::String kArea("area"), kAreaObject("areaObject");
  if (!canAct()) return false;
  rt::Ref<world::Area> target = x.exists(kArea) ? liveArea(player, evalString(x.get(kArea), vars)) : area;
  // "areaObject" overrides "area". If its value is no area, the command does nothing rather than
  // falling back to the other one.
  if (x.exists(kAreaObject)) target = evaluated(x.get(kAreaObject), vars).as<world::Area>();
  if (!target) return false;
  rt::Ref<rt::Object> made = addObject(rt::Dynamic(viewOf(x, nodePath())), target, vars, 0, 0);
  // An NPC placed by a script is locked straight away and released with the others when the run
  // ends. The call ignores objects that are not NPCs.
  checkNPC(rt::Dynamic(made));
  return false;
}

bool NPCEventHandler::_cmdObjects(const rt::Xml& x) {
  static const rt::String kArea("area");
  if (!canAct()) return false;
  rt::Ref<world::Area> target = x.exists(kArea) ? liveArea(player, evalString(x.get(kArea), vars)) : area;
  if (!target) return false;
  // The offsets come from the script variables "offsetX" and "offsetY", not from attributes of the
  // element.
  world::Generate::placeObjects(rt::Ref<orvexfl::events::EventHandler>(this), target,
                                rt::Dynamic(viewOf(x, nodePath())), nullptr, nullptr, intVar(vars, "offsetX"),
                                intVar(vars, "offsetY"), vars);
  return false;
}

bool NPCEventHandler::_cmdPlace(const rt::Xml& x) {
  static const rt::String kArea("area");
  if (!canAct()) return false;
  // The area id is taken literally here, whereas "object" and "objects" evaluate theirs as an
  // expression.
  rt::Ref<world::Area> target = x.exists(kArea) ? liveArea(player, x.get(kArea)) : area;
  if (!target) return false;
  world::GenerateEventHandler::place(target, rt::Dynamic(viewOf(x, nodePath())), vars);
  return false;
}

bool NPCEventHandler::_cmdRemove(const rt::Xml& x) {
  static const rt::String kObject("object"), kById("objectsById"), kStructure("structure"), kQuest("quest"),
      kKiller("killer"), kArea("area");
  if (!canAct()) return false;
  // Evaluated on demand, so only the branches that destroy objects run the killer's expression. A
  // value that is no Player counts as no killer.
  auto killerOf = [&] { return evaluated(x.get(kKiller), vars).as<Player>(); };

  if (x.exists(kObject)) {
    const rt::Dynamic value = evaluated(x.get(kObject), vars);
    if (value.isNull()) return false;
    rt::Ref<world::Object> object = value.cast<world::Object>();
    const bool modal = flagOn(x, "modal");
    destroyWorldObject(object, killerOf());
    // The object is already out of its layer here, but the local reference keeps it and its
    // renderer reachable. Without a renderer there is nothing to wait for, so even a modal removal
    // lets the script go on.
    if (!object->renderer || !modal) return false;
    // The callback's reference keeps the handler alive while the script waits, until handleNext
    // resumes it.
    rt::Ref<NPCEventHandler> self(this);
    rt::make<orvexfl::transition::LerpModal>(object->renderer, rt::nativeFunction(
                                                                   [self](rt::Args) {
                                                                     self->handleNext();
                                                                     return rt::Dynamic();
                                                                   },
                                                                   -1),
                                             true);
    return true;
  }
  if (x.exists(kById)) {
    // Evaluated once, so every object the walk removes is credited to the same killer.
    rt::Ref<Player> killer = killerOf();
    const rt::String id = evalString(x.get(kById), vars);
    rt::Ref<world::Area> where = x.exists(kArea) ? liveArea(player, x.get(kArea)) : area;
    if (!where) return false;
    // Each pass takes out the object it found; one the layer would not
    // give up ends the walk instead of being found again forever.
    rt::Ref<world::Object> last;
    while (rt::Ref<world::Object> found = where->getObject(id)) {
      if (found == last) break;
      last = found;
      destroyWorldObject(found, killer);
    }
    return false;
  }
  if (x.exists(kStructure)) {
    const rt::Dynamic value = evaluated(x.get(kStructure), vars);
    if (value.isNull()) return false;
    rt::Ref<structure::Structure> s = value.cast<structure::Structure>();
    // The structure refers to its area weakly; if that area is gone, nothing is removed.
    if (auto a = rt::as<world::Area>(s->area.lock())) a->removeStructure(s, player);
    return false;
  }
  if (x.exists(kQuest)) {
    if (auto p = rt::as<Player>(player))
      if (p->state) p->state->removeQuest(x.get(kQuest));
  }
  return false;
}

}  // namespace mining::npc
