#include "mining/world/Area.hpp"

#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/AreaCodec.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/RideableObject.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace mining::world {

// ==== definition ====
bool Area::__WRITE_IDS = false;
bool Area::MINE_WALKWAYS = true;

Area::Area(const rt::String& areaId, int32_t loop) : id(areaId) {
  structures = rt::make<orvex::pack::AABBObjectList>(loop);
  objects = rt::make<ObjectLayer>(rt::Ref<Area>(this), loop);
  if (!id.isNull()) spawner = rt::make<enemy::EnemySpawnerHandler>(rt::Ref<Area>(this));
  projectiles = rt::make<rt::Array<rt::Ref<Projectile>>>();
  lights = rt::make<orvex::pack::AABBObjectList>(loop);
  // Until the id pool numbers areas, every new area takes the next number.
  __id = __current_id++;
  if (!__areas) __areas = rt::make<rt::IntMap<rt::Ref<Area>>>();
  __areas->set(__id, rt::Ref<Area>(this));
}

Area::~Area() = default;

rt::String Area::get_name() {
  if (!__name.isNull() || !vehicle) return __name;
  rt::Dynamic n = rt::Reflect::callField(rt::Dynamic(vehicle), rt::Atom("getName"), {});
  return n.isNull() ? rt::String() : n.toString();
}

rt::Dynamic Area::get_vehicle() const { return rt::Dynamic(vehicle); }

void Area::set_vehicle(const rt::Dynamic& v) { vehicle = v.as<RideableObject>(); }
// ==== end definition ====

// ==== lifecycle ====
// ==== end lifecycle ====

// ==== record ====
rt::Ref<AreaCodec> Area::codec;

void Area::write(const rt::Ref<rt::io::Output>& out) {
  if (!codec) rt::throwString(kNoCodec);
  codec->write(rt::Ref<Area>(this), out);
}

rt::Ref<Area> Area::readArea(const rt::String& areaId, const rt::Ref<rt::io::Input>& in,
                             const rt::Ref<rt::Object>& vehicle, int32_t version) {
  if (!codec) rt::throwString(kNoCodec);
  return codec->readArea(areaId, in, vehicle, version);
}
// ==== end record ====

// ==== id-pool ====
rt::Ref<rt::IntMap<rt::Ref<Area>>> Area::__areas;
int32_t Area::__current_id = 0;
rt::Ref<rt::EventDispatcher> Area::__area_ids;

rt::Ref<Area> Area::byNumericId(int32_t numericId) {
  return __areas && __areas->exists(numericId) ? __areas->get(numericId) : rt::Ref<Area>();
}

void Area::reset() {
  __areas = nullptr;
  __current_id = 0;
}
// ==== end id-pool ====

// ==== connections ====
// ==== end connections ====

// ==== tiles ====
// ==== end tiles ====

// ==== special-tiles ====
// ==== end special-tiles ====

// ==== digging ====
// ==== end digging ====

// ==== water ====
// ==== end water ====

// ==== light-tiles ====
// ==== end light-tiles ====

// ==== lights ====
// ==== end lights ====

// ==== people ====
// ==== end people ====

// ==== flags ====
// ==== end flags ====

// ==== power ====
bool Area::isPowered() {
  rt::Ref<orvexfl::IXml> def = Generate::get(id);
  if (!def) return false;
  const rt::String script = def->get("powered");
  if (!vars) {
    vars = orvexfl::events::EventHandler::createVariables();
    vars->set(rt::String("this"), rt::Dynamic(rt::Ref<Area>(this)));
  }
  try {
    rt::Dynamic r = orvexfl::events::EventHandler::_execute(script, vars);
    return r.isBool() && r.toBool();
  } catch (...) {
    const rt::String failure = rt::currentExceptionValue().toString();
    const rt::String text = orvex::common::Lang::escape(script);
    orvex::common::Utils::printExceptionTrace(rt::Dynamic(
        rt::String("Script Error: " + failure.std() + "\n" + (text.isNull() ? std::string("null") : text.std()))));
    return false;
  }
}
// ==== end power ====

// ==== loop ====
// ==== end loop ====

// ==== structures ====
// ==== end structures ====

// ==== objects ====
// ==== end objects ====

}  // namespace mining::world

RT_REGISTER(mining::world::Area, "com.tamsinvoll.mining.world.Area", tiles::TileMap)
void mining::world::Area::__reflect(rt::ClassBuilder<mining::world::Area>& b) {
  using A = mining::world::Area;
  // ==== reflect definition ====
  b.ctor<rt::String, int32_t>()
      .field("id", &A::id)
      .field("structures", &A::structures)
      .field("objects", &A::objects)
      .field("spawner", &A::spawner)
      .field("projectiles", &A::projectiles)
      .field("runInit", &A::runInit)
      .field("__name", &A::__name)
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
      .method("get_name", &A::get_name);
  // ==== end reflect definition ====
  // ==== reflect lifecycle ====
  // ==== end reflect lifecycle ====
  // ==== reflect record ====
  b.method("write", &A::write).staticMethod("readArea", &A::readArea).staticField("codec", &A::codec);
  // ==== end reflect record ====
  // ==== reflect id-pool ====
  b.staticMethod("reset", &A::reset)
      .staticField("__areas", &A::__areas)
      .staticField("__current_id", &A::__current_id)
      .staticField("__area_ids", &A::__area_ids);
  // ==== end reflect id-pool ====
  // ==== reflect connections ====
  // ==== end reflect connections ====
  // ==== reflect tiles ====
  // ==== end reflect tiles ====
  // ==== reflect special-tiles ====
  // ==== end reflect special-tiles ====
  // ==== reflect digging ====
  // ==== end reflect digging ====
  // ==== reflect water ====
  // ==== end reflect water ====
  // ==== reflect light-tiles ====
  // ==== end reflect light-tiles ====
  // ==== reflect lights ====
  // ==== end reflect lights ====
  // ==== reflect people ====
  // ==== end reflect people ====
  // ==== reflect flags ====
  // ==== end reflect flags ====
  // ==== reflect power ====
  b.method("isPowered", &A::isPowered);
  // ==== end reflect power ====
  // ==== reflect loop ====
  // ==== end reflect loop ====
  // ==== reflect structures ====
  // ==== end reflect structures ====
  // ==== reflect objects ====
  // ==== end reflect objects ====
}
