// The area removal, return, teleport and area-load commands of the game's
// event scripts: "removeObjects" and "removeStructures" clear a rectangle
// of the area, "teleport" and "return" move the player, "runAreaLoad" runs
// the shown area's load script again. None of them makes the script wait.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/npc/npceventhandler/CommandSupportC.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/RunAction.hpp"
#include "mining/world/BasicObjectInfo.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Event.hpp"
#include "runtime/Trace.hpp"

namespace mining::npc {

using namespace commands_c;

namespace {

constexpr int32_t kAreasTile = 16;
// The data version the load scripts of a live area are run for.
constexpr int32_t kDataVersion = 81;

}  // namespace

bool NPCEventHandler::_cmdRemoveObjects(const rt::Xml& x) {
  static const rt::String kLayer("layer");
  if (!canAct() || !area) return false;
  // The element's rectangle is in tiles; the area's queries take pixels.
  rt::Ref<platform::geom::Rectangle> rect = getRect(rt::Dynamic(viewOf(x, nodePath())), vars, kAreasTile);
  const int32_t layer = x.exists(kLayer) ? world::BasicObjectInfo::parseLayer(x.get(kLayer)) : -1;
  area->removeObjects(rect, layer);
  return false;
}

bool NPCEventHandler::_cmdRemoveStructures(const rt::Xml& x) {
  if (!canAct() || !area) return false;
  rt::Ref<platform::geom::Rectangle> rect = getRect(rt::Dynamic(viewOf(x, nodePath())), vars, kAreasTile);
  area->removeStructures(rect, player);
  return false;
}

bool NPCEventHandler::_cmdReturn(const rt::Xml&) {
  if (!canAct()) return false;
  auto p = rt::as<Player>(player);
  if (!p) return false;
  if (!p->prevLocation.isNull()) {
    const rt::String id = p->prevLocation;
    p->prevLocation = rt::String();
    p->doTeleport(id, p->prevX, p->prevY, false, nullptr);
  } else {
    RT_TRACE(rt::Dynamic(rt::String("No place to return to!")));
  }
  updateArea();
  return false;
}

bool NPCEventHandler::_cmdTeleport(const rt::Xml& x) {
  static const rt::String kArea("area"), kX("x"), kY("y");
  const bool fireRemote = flagOn(x, "fireRemote");
  if (!fireRemote && !canAct()) return false;
  const rt::String id = evalString(x.get(kArea), vars);
  if (id.isNull() || !world::Generate::map || !world::Generate::map->exists(id)) return false;
  auto p = rt::as<Player>(player);
  if (!p) return false;
  const double tx = evalFloat(x.get(kX), vars);
  const double ty = x.exists(kY) ? evalFloat(x.get(kY), vars) : -1;
  const double px = std::floor(kAreasTile * tx + 0.5), py = std::floor(kAreasTile * ty + 0.5);
  rt::Ref<world::Area> target;
  if (flagOn(x, "temporary")) target = world::Generate::create(id, rt::Dynamic(p->areas), nullptr);
  p->doTeleport(id, px, py, flagOn(x, "allowReturn"), target);
  if (flagOn(x, "clearReturn")) p->prevLocation = rt::String();
  updateArea();
  return false;
}

bool NPCEventHandler::_cmdRunAreaLoad(const rt::Xml&) {
  if (!area || !area->renderer) return false;
  rt::Ref<world::Area> shown = area;
  {
    // The load script runs as the local player's action; the flag is put
    // back however the script ends.
    orvexfl::transition::ActionKeyScope flag(true);
    rt::make<world::RunAction>(rt::String("onLoad"), shown->renderer, Main::getLocalPlayer(), kDataVersion)
        ->run(rt::Dynamic(), nullptr);
  }
  static const rt::Atom kRunLoad(world::Area::RUN_LOAD);
  shown->dispatchEvent(rt::make<rt::Event>(kRunLoad));
  return false;
}

}  // namespace mining::npc
