/*
 * Defines the static storage of `Generate` and the table that binds its operations to names for
 * reflection; no generation work is done here. The driver, fill and placement steps all read the
 * same three statics, so a change to one of them shows in every later lookup, random draw or
 * parsed script. The binding table is filled once per class in three runs of calls on the same
 * builder, one for each concern, and an operation left out of it can be reached from C++ only.
 */
#include "mining/world/Generate.hpp"

#include "ember/Parser.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/Registry.hpp"
#include "mining/enemy/EnemySpawner.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/CompoundShape.hpp"
#include "mining/world/GenerateEventHandler.hpp"
#include "mining/world/generate/Internal.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/RunAction.hpp"
#include "mining/world/Shapes.hpp"
#include "mining/world/BasicObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Node.hpp"
#include "orvex/common/Noise.hpp"
#include "orvex/display/IPoint2D.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/Lib.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Math.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Chunk.hpp"
#include "tiles/Floor.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The generation driver and registry (generate/Registry.cpp), the tile fill,
// ores and mining steps (generate/Fill.cpp) and the object, building and shore
// placement (generate/Placement.cpp) share these statics and one binding table.
namespace mining::world {

// Shared by the whole process rather than held per area. Definitions registered through `set`
// therefore serve every later `create`, and `reset` affects all users at once.
rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> Generate::map;
// Starts as an empty function, the state in which `random` draws from Math.random.
std::function<double()> Generate::randomSource;
// Kept between calls so that one parser serves all of `getExpr`.
rt::Ref<ember::Parser> Generate::exprParser;

}  // namespace mining::world

// The strings are the names callers look up, so renaming a C++ method leaves its bound name alone,
// while changing a string breaks whoever uses it. A function pointer carries no default arguments,
// which is why `setTile` (`empty` 0, `layer` 0) and `mine` (`flood` false) list theirs again here;
// keep them equal to the defaults in the class. `map` is the one static field bound;
// `randomSource` and `exprParser` stay internal to C++.
RT_REGISTER(mining::world::Generate, "com.tamsinvoll.mining.world.Generate", rt::Object)
void mining::world::Generate::__reflect(rt::ClassBuilder<Generate>& b) {
  using C = Generate;
  // ==== reflect registry ====
  b.staticField("map", &C::map)
      .staticMethod("set", &C::set)
      .staticMethod("get", &C::get)
      .staticMethod("_get", &C::_get)
      .staticMethod("exists", &C::exists)
      .staticMethod("reset", &C::reset)
      .staticMethod("create", &C::create)
      .staticMethod("load", &C::load)
      .staticMethod("_load", &C::_load)
      .staticMethod("generate", &C::generate)
      .staticMethod("makeNode", &C::makeNode)
      .staticMethod("getAction", &C::getAction)
      .staticMethod("runAction", &C::runAction)
      .staticMethod("getExpr", &C::getExpr)
      .staticMethod("getBackground", &C::getBackground)
      .staticMethod("getStartPlayer", &C::getStartPlayer)
      .staticMethod("loadPlayer", &C::loadPlayer)
      .staticMethod("isEmpty", &C::isEmpty)
      .staticMethod("hasObject", &C::hasObject)
      .staticMethod("parseLayer", &C::parseLayer)
      .staticMethod("makeShape", &C::makeShape)
      .staticMethod("fixAreaLights", &C::fixAreaLights)
      .staticMethod("fixLights", &C::fixLights)
      .staticMethod("random", &C::random);
  // ==== end reflect registry ====
  // ==== reflect fill ====
  b.staticMethod("setTile", &C::setTile, {rt::opt(0), rt::opt(0)})
      .staticMethod("addTileLayer", &C::addTileLayer)
      .staticMethod("addTileColumn", &C::addTileColumn)
      .staticMethod("addTileTop", &C::addTileTop)
      .staticMethod("addTiles", &C::addTiles)
      .staticMethod("addTileMap", &C::addTileMap)
      .staticMethod("addOre", &C::addOre)
      .staticMethod("addOrePercent", &C::addOrePercent)
      .staticMethod("addUnderground", &C::addUnderground)
      .staticMethod("addUndergroundPercent", &C::addUndergroundPercent)
      .staticMethod("_mine", &C::_mine)
      .staticMethod("mine", &C::mine, {rt::opt(false)})
      .staticMethod("mineColumn", &C::mineColumn)
      .staticMethod("mineLayer", &C::mineLayer);
  // ==== end reflect fill ====
  // ==== reflect placement ====
  b.staticMethod("placeObjects", &C::placeObjects).staticMethod("makeShore", &C::makeShore);
  // ==== end reflect placement ====
}
