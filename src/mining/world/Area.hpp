#pragma once
// One place of the world: a planet's surface, an underground, an orbit, a
// station or a vehicle's interior. An area is a tile map whose cells carry four
// one-byte layers (front tile, ore, flag byte, back tile) and everything that
// lives in the place: structures, world objects, projectiles, lights, the water
// frontier and the enemy spawners. Every change is announced as a named event
// on the area (or on one of its lists).
//
// The class is written in sections, one per concern; each concern's fields,
// methods and reflection lines stay inside its own section here and in
// Area.cpp (`// ==== <name> ====` ... `// ==== end <name> ====`).

#include <cstdint>

#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/RideableObject.hpp"
#include "orvex/common/Node.hpp"
#include "orvex/pack/AABBObjectList.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/String.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"
#include "tiles/TileMap.hpp"

namespace mining::structure {
class Structure;
}

namespace mining::world {

class AreaCodec;

class Area : public tiles::TileMap {
 public:
  RT_CLASS(Area)

  // ==== definition ====
  // Event names (the literal is what listeners register for).
  static constexpr const char* ADD_STRUCTURE = "add_structure";
  static constexpr const char* REM_STRUCTURE = "rem_structure";
  static constexpr const char* RUN_LOAD = "run_load";
  static constexpr const char* ADD_PROJECTILE = "add_projectile";
  static constexpr const char* REM_PROJECTILE = "rem_projectile";
  static constexpr const char* TICK = "tick";
  static constexpr const char* LOAD = "load";
  static constexpr const char* UNLOAD = "unload";
  static constexpr const char* INIT = "init";
  static constexpr const char* DESTROY = "destroy";
  static constexpr const char* SET_TILE = "set_tile";
  static constexpr const char* UPDATE_CABLES = "update_cables";
  static constexpr const char* UPDATE_NAME = "update_name";
  static constexpr const char* FIRE_PROJECTILE = "fire_projectile";
  static constexpr const char* START_STORM = "start_storm";
  static constexpr const char* STOP_STORM = "stop_storm";
  static constexpr const char* CHANGE_VEHICLE = "change_vehicle";

  // Byte layers of a cell.
  static constexpr int32_t BASE_LAYER = 0;
  static constexpr int32_t ORE_LAYER = 1;
  static constexpr int32_t FLAG_LAYER = 2;
  static constexpr int32_t BACK_LAYER = 3;
  // Bits of the flag byte.
  static constexpr int32_t FLAG_LIT = 1;
  static constexpr int32_t FLAG_INVIS_BLOCK = 2;
  static constexpr int32_t FLAG_WATER = 4;
  static constexpr int32_t FLAG_WATER_BLOCK = 8;
  static constexpr int32_t FLAG_BLOCK_NPC = 16;
  static constexpr int32_t FLAG_BLOCK_VEHICLE = 32;
  static constexpr int32_t FLAG_BLOCK_PLAYER = 64;
  static constexpr int32_t FLAG_TRUE_WATER = 128;
  // Interval of the water-flow step, in time units.
  static constexpr int32_t FLOOD_SPEED = 20;
  static constexpr double DROPOFF = 0.002;

  // A new idle area for the definition id (null: no definition is read and no
  // spawner made) with the loop width in tiles (-1: none given).
  explicit Area(const rt::String& id, int32_t loop = -1);
  explicit Area(rt::EmptyTag) {}
  ~Area() override;

  rt::String id;
  rt::Ref<orvex::pack::AABBObjectList> structures;
  rt::Ref<ObjectLayer> objects;
  rt::Ref<enemy::EnemySpawnerHandler> spawner;
  rt::Ref<rt::Array<rt::Ref<Projectile>>> projectiles;
  bool runInit = true;
  rt::String __name;
  rt::String external;
  rt::Ref<orvex::pack::AABBObjectList> lights;
  // The water frontier; null when nothing flows.
  rt::Ref<rt::Array<rt::Ref<orvex::common::Node>>> openTiles;
  int32_t waterLevel = 2147483647;
  rt::Ref<Connection> left;
  rt::Ref<Connection> right;
  // The vehicle whose interior this area is, null for an ordinary area.
  rt::Ref<RideableObject> vehicle;
  rt::Ref<Connection> up;
  rt::Ref<Connection> down;
  rt::Ref<Planet> planet;
  bool hasO2 = true;
  bool tidallyLocked = false;
  // Optional extra oxygen test (a function of no arguments), or null.
  rt::Dynamic hasO2Func;
  int32_t definedWidth = 0;
  rt::Ref<renderer::AreaRenderer> renderer;
  bool isInit = false;
  double flood_time = 20.0;
  int32_t dronePlayers = 0;
  double temporaryTime = 60.0;
  double dropoff = DROPOFF;
  // Script variables, made on first use by getVars.
  rt::Ref<rt::DynStringMap> vars;
  double generateO2 = 0.0;
  int32_t __id = -1;

  // Whether a save writes this area (cleared for scratch areas).
  bool savable = true;

  static bool __WRITE_IDS;
  static bool MINE_WALKWAYS;

  // The vehicle as a value (null when none).
  rt::Dynamic get_vehicle() const;
  // Sets the vehicle from a value (anything but a rideable object clears it).
  void set_vehicle(const rt::Dynamic& v);
  // The custom name, or for an unnamed vehicle interior the vehicle's name.
  rt::String get_name();
  // ==== end definition ====

  // ==== lifecycle ====
  // ==== end lifecycle ====

  // ==== record ====
  static constexpr const char* kNoCodec = "No area record codec installed.";
  static rt::Ref<AreaCodec> codec;
  void write(const rt::Ref<rt::io::Output>& out) override;
  static rt::Ref<Area> readArea(const rt::String& id, const rt::Ref<rt::io::Input>& in,
                                const rt::Ref<rt::Object>& vehicle, int32_t version);
  // ==== end record ====

  // ==== id-pool ====
  static int32_t __current_id;
  static rt::Ref<rt::IntMap<rt::Ref<Area>>> __areas;
  static rt::Ref<rt::EventDispatcher> __area_ids;
  // The live area with that numeric id, or null.
  static rt::Ref<Area> byNumericId(int32_t id);
  static void reset();
  // ==== end id-pool ====

  // ==== connections ====
  // Where the area sits in the world. An orbit is an area whose definition
  // element is named "orbit"; its station interior has the id + ".station".
  bool isOrbit();
  // An orbit, or the interior of a vehicle standing in an orbit.
  bool isOrbitInterior();
  // The station interior of an orbit when the player's registry holds it.
  rt::Ref<Area> getInterior(const rt::Ref<rt::Object>& player);
  // The planet: the vehicle's area's for an interior, else the own one, else
  // (with followExternal) the one of the registered area named by `external`.
  rt::Ref<Planet> getPlanet(bool followExternal = true);
  // The solar system of getPlanet(), or null.
  rt::Ref<rt::Object> getSystem();
  // Whether the player may go here: no planet, an orbit, a planet without an
  // orbit or an orbit without an "enterPlanet" condition; else the condition
  // (with the player's variables) must give true; a failure gives false.
  bool isVisitable(const rt::Ref<rt::Object>& player);
  // The first "exit" child of the definition as {x, y, area}, or null.
  rt::Ref<rt::Anon> getExit();
  double getDropoff() const;
  // The definition's "clearReturn" == "true" when it has one; else whether
  // the area has both a left and a right exit.
  bool clearReturn();
  // Moves this interior from its vehicle to v (v joins the old vehicle's
  // area, the old vehicle leaves it). Nothing happens for the same vehicle,
  // without an old vehicle, or when the old vehicle stands in no area.
  void setVehicle(const rt::Ref<RideableObject>& v);
  // Called with (zoom, area, version, vehicle renderer) to show the interior
  // again when the shell has no `setArea` of its own; null: nothing shown.
  static rt::Ref<rt::Function> onSetArea;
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
  // ==== end power ====

  // ==== loop ====
  // ==== end loop ====

  // ==== structures ====
  // ==== end structures ====

  // ==== objects ====
  // ==== end objects ====
};

}  // namespace mining::world
