/*
 * Gives the static members of Area their storage and starting values, then registers the class and
 * its members for access by name at run time. The statics belong to the class and not to one area,
 * so a write through any path is seen by all areas at once. The registration adds to a single
 * builder in groups set off by begin and end markers, and it ties strings to member pointers
 * without calling the members. Some statics start as null references and others as ready values,
 * which decides what early readers find.
 */
#include "mining/world/Area.hpp"

#include "mining/Player.hpp"
#include "mining/world/Object.hpp"
#include "runtime/Function.hpp"

namespace mining::world {

// The class-wide state of areas: record and digging switches, the number pool,
// the exit hook and the dig and ore definition tables.
bool Area::__WRITE_IDS = false;
// Starts on, unlike __WRITE_IDS above, which starts off. Both are plain variables and not
// constants, and both are registered as static fields, so code that works by name can reach them
// as well as C++ code. There is one value for the whole program: switching it for the sake of one
// area switches it for every other area too, and whoever changes it for a while has to put the old
// value back.
bool Area::MINE_WALKWAYS = true;
// A default-made Ref is null, so at start there is no map at all, which is different from an empty
// map. Code that looks up or adds an area has to be sure a map was assigned first. The values are
// strong references: an area stays alive as long as its entry does, even when nothing else refers
// to it, so dropping an area for good includes taking it out of this map.
rt::Ref<rt::IntMap<rt::Ref<Area>>> Area::__areas;
// Set from a constant, so it is already 0 before any start-up code runs, whatever the order in
// which source files are initialised. It is registered in the same id-pool group as __areas and
// __area_ids. Like them it is shared by the whole class, so a write here affects the numbering
// state of all areas and not that of a single one.
int32_t Area::__current_id = 0;
// The one static here that is built with rt::make. It holds an event dispatcher, not a list of
// numbers as its name might suggest. The object is created during start-up, and the language fixes
// no order between the initialisers of different source files, so an initialiser elsewhere must
// not count on finding it. Once start-up is over, it can be used without first assigning one, in
// contrast to the null map __areas.
rt::Ref<rt::EventDispatcher> Area::__area_ids = rt::make<rt::EventDispatcher>();
// Null until a function is assigned, so a caller has to test it before calling. It is a single
// slot and not a list of listeners: assigning a second function replaces the first, and code that
// wants both must keep the old one and call it from the new. The stored function also keeps alive
// whatever it captured by strong reference, until the slot is overwritten or cleared. It is
// registered with the connections group and can be set by name as well.
rt::Ref<rt::Function> Area::onSetArea;
// Starts as a null reference, so the table has to be created before the first entry goes in, and a
// lookup before that must allow for null. Entries are found by string and hold references to XML
// elements, not copies of them: a change made to an element through the table is seen by every
// other holder of that element. The table is shared by all areas, so a definition cannot differ
// from one area to the next.
rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> Area::dig_map;
// Has the same type as dig_map but is a separate table with its own null start, so creating or
// filling one does nothing for the other. The same string can be a key in both without a clash: an
// entry put under "a" in dig_map is not found under "a" here. Code that clears or replaces the
// definitions has to deal with each table by itself.
rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> Area::ore_map;

}  // namespace mining::world

// The string is the name the class is known by at run time, and the last argument names its base.
// Member strings are likewise separate from the C++ names, so renaming a member does not rename
// its entry. The rt::opt values stand for trailing arguments, because member pointers carry no
// defaults: breakBrick called without its last three gets 1, false and a null object. The casts on
// read and getActionObject pick one exact signature, which an overloaded name needs. "name" is a
// property, so it goes through get_name and set_name, while "__name" reaches the field directly.
RT_REGISTER(mining::world::Area, "com.tamsinvoll.mining.world.Area", tiles::TileMap)
void mining::world::Area::__reflect(rt::ClassBuilder<mining::world::Area>& b) {
  using A = mining::world::Area;
  // ==== reflect definition ====
  b.ctor<rt::String, int32_t>(rt::opt(rt::Dynamic(-1)))
      .field("id", &A::id)
      .field("structures", &A::structures)
      .field("objects", &A::objects)
      .field("spawner", &A::spawner)
      .field("projectiles", &A::projectiles)
      .field("runInit", &A::runInit)
      .field("__name", &A::__name)
      .property("name", &A::get_name, &A::set_name)
      .field("external", &A::external)
      .field("lights", &A::lights)
      .field("openTiles", &A::openTiles)
      .field("waterLevel", &A::waterLevel)
      .field("left", &A::left)
      .field("right", &A::right)
      .field("vehicle", &A::vehicle)
      .field("up", &A::up)
      .field("down", &A::down)
      .field("planet", &A::planet)
      .field("hasO2", &A::hasO2)
      .field("tidallyLocked", &A::tidallyLocked)
      .field("hasO2Func", &A::hasO2Func)
      .field("definedWidth", &A::definedWidth)
      .field("renderer", &A::renderer)
      .field("isInit", &A::isInit)
      .field("flood_time", &A::flood_time)
      .field("dronePlayers", &A::dronePlayers)
      .field("temporaryTime", &A::temporaryTime)
      .field("dropoff", &A::dropoff)
      .field("vars", &A::vars)
      .field("generateO2", &A::generateO2)
      .field("__id", &A::__id)
      .field("savable", &A::savable)
      .staticField("__WRITE_IDS", &A::__WRITE_IDS)
      .staticField("MINE_WALKWAYS", &A::MINE_WALKWAYS)
      .method("readXml", &A::readXml)
      .method("set_name", &A::set_name)
      .method("get_name", &A::get_name)
      .method("shouldLight", &A::shouldLight)
      .method("canFly", &A::canFly)
      .method("isLooping", &A::isLooping)
      .method("viewHidden", &A::viewHidden)
      .method("fixedCamera", &A::fixedCamera)
      .method("shouldRunInit", &A::shouldRunInit)
      .method("getVars", &A::getVars)
      .method("isTemporary", &A::isTemporary)
      .method("hasOxygen", &A::hasOxygen)
      .staticMethod("reset", &A::reset)
      .method("getDisplay", &A::getDisplay)
      .staticMethod("getXML", &A::getXML)
      .staticMethod("getNameFromId", &A::getNameFromId)
      .staticMethod("getName", &A::getName);
  // ==== end reflect definition ====
  // ==== reflect lifecycle ====
  b.method("load", &A::load)
      .method("unload", &A::unload)
      .method("init", &A::init)
      .method("destroy", &A::destroy)
      .method("enter_frame", &A::enter_frame)
      .method("onLoad", &A::onLoad, rt::opt(rt::Dynamic(81)));
  // ==== end reflect lifecycle ====
  // ==== reflect record ====
  b.method("write", &A::write)
      .method("read", static_cast<void (A::*)(const rt::Ref<rt::io::Input>&, int32_t)>(&A::read),
              rt::opt(A::RECORD_VERSION))
      .staticMethod("readArea", &A::readArea)
      .staticMethod("parseLayer", &A::parseLayer);
  // ==== end reflect record ====
  // ==== reflect id-pool ====
  b.method("__assignId", &A::__assignId)
      .method("__loadId", &A::__loadId)
      .method("__recycleId", &A::__recycleId)
      .staticMethod("getById", &A::getById, rt::opt(rt::Dynamic()))
      .staticMethod("resetIds", &A::resetIds)
      .staticField("__areas", &A::__areas)
      .staticField("__current_id", &A::__current_id)
      .staticField("__area_ids", &A::__area_ids);
  // ==== end reflect id-pool ====
  // ==== reflect connections ====
  b.method("isOrbit", &A::isOrbit)
      .method("isOrbitInterior", &A::isOrbitInterior)
      .method("getInterior", &A::getInterior)
      .method("getPlanet", &A::getPlanet, rt::opt(true))
      .method("getSystem", &A::getSystem)
      .method("isVisitable", &A::isVisitable)
      .method("getExit", &A::getExit)
      .method("getDropoff", &A::getDropoff)
      .method("clearReturn", &A::clearReturn)
      .method("setVehicle", &A::setVehicle)
      .staticField("onSetArea", &A::onSetArea);
  // ==== end reflect connections ====
  // ==== reflect tiles ====
  b.staticField("dig_map", &A::dig_map)
      .staticField("ore_map", &A::ore_map)
      .method("getTileString", &A::getTileString)
      .method("getBaseTile", &A::getBaseTile)
      .method("hasTile", &A::hasTile)
      .method("emptyTile", &A::emptyTile)
      .staticMethod("isEmpty", &A::isEmpty)
      .method("isEmptyTile", &A::isEmptyTile)
      .method("isGrass", &A::isGrass)
      .staticMethod("setDig", &A::setDig)
      .staticMethod("setOre", &A::setOre)
      .staticMethod("getDig", &A::getDig)
      .staticMethod("_getDig", &A::_getDig)
      .staticMethod("getOre", &A::getOre);
  // ==== end reflect tiles ====
  // ==== reflect defined-tiles ====
  b.method("getCrack", &A::getCrack)
      .method("getTileBreak", &A::getTileBreak)
      .method("getTileAnim", &A::getTileAnim)
      .method("getTileScale", &A::getTileScale)
      .method("getOreAnim", &A::getOreAnim)
      .method("getWaterTile", &A::getWaterTile)
      .method("getWaterAltTile", &A::getWaterAltTile)
      .method("getWaterAnim", &A::getWaterAnim)
      .method("getWaterBlock", &A::getWaterBlock)
      .method("getWaterBlockAnim", &A::getWaterBlockAnim)
      .method("getInvisibleBlock", &A::getInvisibleBlock)
      .method("getInvisibleBlockAnim", &A::getInvisibleBlockAnim);
  // ==== end reflect defined-tiles ====
  // ==== reflect digging ====
  b.staticMethod("getMineCost", &A::getMineCost, rt::opt(false))
      .method("canShovel", &A::canShovel)
      .method("mine", &A::mine)
      .method("breakBrick", &A::breakBrick, rt::opt(1), rt::opt(false), rt::opt(rt::Ref<world::Object>()))
      .staticMethod("onDig", &A::onDig)
      .field("__crackDamage", &A::__crackDamage)
      .field("__crackSprite", &A::__crackSprite);
  // ==== end reflect digging ====
  // ==== reflect water ====
  b.method("flood", &A::flood)
      .method("__flood", &A::__flood)
      .method("isOpenWater", &A::isOpenWater)
      .method("isWater", &A::isWater)
      .method("isTrueWater", &A::isTrueWater)
      .method("getWaterDepth", &A::getWaterDepth)
      .method("isWaterBlock", &A::isWaterBlock)
      .method("isSurrounded", &A::isSurrounded)
      .method("setWater", &A::setWater)
      .method("removeWater", &A::removeWater)
      .method("removeWaterLater", &A::removeWaterLater)
      .method("removeWaterTile", &A::removeWaterTile)
      .method("setWaterBlock", &A::setWaterBlock)
      .method("removeWaterBlock", &A::removeWaterBlock)
      .method("addToOpen", &A::addToOpen, rt::opt(false))
      .method("hasOpenTile", &A::hasOpenTile)
      .method("addAdjacentOpen", &A::addAdjacentOpen)
      .method("floodFill", &A::floodFill, rt::opt(100))
      .method("insertFill", &A::insertFill)
      .method("insertNode", &A::insertNode)
      .method("updateChunks", &A::updateChunks)
      .method("updateChunk", &A::updateChunk)
      .method("isFishable", &A::isFishable);
  // ==== end reflect water ====
  // ==== reflect light-tiles ====
  b.method("isLit", &A::isLit)
      .method("setLit", &A::setLit)
      .method("setUnlit", &A::setUnlit)
      .method("setLightTile", &A::setLightTile)
      .method("lightTiles", &A::lightTiles, rt::opt(1), rt::opt(1))
      .method("showLightTiles", &A::showLightTiles)
      .method("getBackDarkness", &A::getBackDarkness);
  // ==== end reflect light-tiles ====
  // ==== reflect lights ====
  // ==== end reflect lights ====
  // ==== reflect people ====
  b.method("getActionObject",
           static_cast<rt::Ref<world::Object> (A::*)(const rt::Ref<platform::geom::Rectangle>&, const rt::Ref<rt::Object>&,
                                                     const rt::Dynamic&, double)>(&A::getActionObject),
           rt::opt(0.5))
      .method("getClosestPlayer", &A::getClosestPlayer)
      .method("hasPlayer", &A::hasPlayer)
      .method("hasActivePlayer", &A::hasActivePlayer)
      .method("isActivePlayer", &A::isActivePlayer)
      .method("objectHasPlayer", &A::objectHasPlayer)
      .method("hasHostile", &A::hasHostile)
      .method("getNPC", &A::getNPC)
      .method("canGetNPC", &A::canGetNPC)
      .method("forceNPCWander", &A::forceNPCWander)
      .method("getInventory", &A::getInventory)
      .method("getMainStorehouse", &A::getMainStorehouse, rt::opt(false), rt::opt(2));
  // ==== end reflect people ====
  // ==== reflect flags ====
  b.method("getFlags", &A::getFlags)
      .method("hasFlags", &A::hasFlags)
      .method("setFlags", &A::setFlags)
      .method("addFlags", &A::addFlags)
      .method("isBlockNPC", &A::isBlockNPC)
      .method("isBlockPlayer", &A::isBlockPlayer)
      .method("isBlockVehicle", &A::isBlockVehicle)
      .method("setBlockNPC", &A::setBlockNPC)
      .method("setBlockPlayer", &A::setBlockPlayer)
      .method("setBlockVehicle", &A::setBlockVehicle)
      .method("unsetBlockNPC", &A::unsetBlockNPC)
      .method("unsetBlockPlayer", &A::unsetBlockPlayer)
      .method("unsetBlockVehicle", &A::unsetBlockVehicle)
      .method("hasBlocker", &A::hasBlocker)
      .method("getCustomFlag", &A::getCustomFlag);
  // ==== end reflect flags ====
  // ==== reflect power ====
  b.method("isPowered", &A::isPowered);
  // ==== end reflect power ====
  // ==== reflect loop ====
  b.method("getStartX", &A::getStartX)
      .method("getEndX", &A::getEndX)
      .method("__loopX", &A::__loopX)
      .method("intersectsLoop", &A::intersectsLoop, rt::opt(rt::Dynamic(0.0)))
      .method("getLoop", &A::getLoop)
      .method("getWidth", &A::getWidth)
      .method("adjustDx", &A::adjustDx)
      .staticMethod("parseLoop", &A::parseLoop);
  // ==== end reflect loop ====
  // ==== reflect structures ====
  b.method("addStructure", &A::addStructure)
      .method("__addStructure", &A::__addStructure)
      .method("_addStructure", &A::_addStructure)
      .method("removeStructure", &A::removeStructure, rt::opt(rt::Dynamic()))
      .method("removeStructures", &A::removeStructures, rt::opt(rt::Dynamic()))
      .method("getStructures", &A::getStructures)
      .method("getStructure", &A::getStructure, rt::opt(true), rt::opt(rt::Dynamic()), rt::opt(0))
      .method("getStructureInTile", &A::getStructureInTile)
      .method("getStructuresInBounds", &A::getStructuresInBounds)
      .method("overlapsStructure", &A::overlapsStructure, rt::opt(1), rt::opt(1))
      .method("getStructureById", &A::getStructureById)
      .method("getStructuresById", &A::getStructuresById)
      .method("getStructureByClass", &A::getStructureByClass)
      .staticMethod("getTileRect", &A::getTileRect, rt::opt(1), rt::opt(1))
      .staticMethod("isSleep", &A::isSleep);
  // ==== end reflect structures ====
  // ==== reflect objects ====
  b.method("addObject", &A::addObject)
      .method("removeObject", &A::removeObject, rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()))
      .method("removeObjects", &A::removeObjects, rt::opt(-1), rt::opt(0))
      .method("removeObjectsInLayer", &A::removeObjectsInLayer, rt::opt(-1))
      .method("moveObject", &A::moveObject)
      .method("getObject", &A::getObject)
      .method("getObjectsById", &A::getObjectsById)
      .method("getObjects", &A::getObjects, rt::opt(rt::Dynamic()), rt::opt(0.5))
      .method("getObjectsInBounds", &A::getObjectsInBounds)
      .method("getObjectsInTile", &A::getObjectsInTile)
      .method("getAllObjects", &A::getAllObjects)
      .method("hasObject", &A::hasObject, rt::opt(-1))
      .method("hasObjectInBounds", &A::hasObjectInBounds, rt::opt(-1))
      .method("hasObjectInLayer", &A::hasObjectInLayer)
      .method("hasObjectInTile", &A::hasObjectInTile, rt::opt(-1), rt::opt(rt::Dynamic()))
      .method("hasObjectIdInTile", &A::hasObjectIdInTile)
      .method("getLiveCount", &A::getLiveCount)
      .method("addProjectile", &A::addProjectile)
      .method("removeProjectile", &A::removeProjectile)
      .method("getProjectiles", &A::getProjectiles);
  // ==== end reflect objects ====
}
