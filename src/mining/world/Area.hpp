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
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/pack/AABBObjectList.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/geom/Rectangle.hpp"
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
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/TileMap.hpp"

namespace mining::structure {
class Structure;
}

namespace mining::world {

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

  // The longest custom name a record can carry is 65,534 bytes (a u16 length
  // with 0xFFFF meaning none).
  static constexpr int32_t MAX_NAME_BYTES = 65534;
  static constexpr const char* kNoDefinition = "Area Does Not Exist";

  // The custom name, or for an unnamed vehicle interior the vehicle's name.
  rt::String get_name();
  // Stores a new custom name and dispatches "update_name"; an equal name
  // changes nothing. A name of more than MAX_NAME_BYTES bytes of UTF-8 is
  // refused with a log line (the name stays). Answers the name in force.
  rt::String set_name(const rt::String& v);
  // The observable display name: Area::getName(get_name(), id).
  rt::Ref<orvex::common::mutables::Mutable> getDisplay();
  // A constant text for a given name; else the text that the definition's
  // "name" (or the id) refers to, the "world" text of that key, or the
  // "quests" text "unknown_reqs".
  static rt::Ref<orvex::common::mutables::Mutable> getName(const rt::String& name, const rt::String& id);
  // The definition's "name" attribute, else the id.
  static rt::String getNameFromId(const rt::String& id);
  // The area definition under the id, or null (a miss is logged by Generate).
  static rt::Ref<orvexfl::IXml> getXML(const rt::String& id);

  // Reads the definition into the fields; throws "Area Does Not Exist" when
  // the id has no definition (after setting waterLevel to its default).
  void readXml();
  // readXml for the record reader, which must keep the data it read: a
  // missing definition is logged ("Area Does Not Exist: " + id) and raises
  // the missing-data flag instead of throwing. Answers whether it was found.
  bool readXmlForRecord();

  // Attribute getters: each looks the definition up again.
  bool canFly();
  bool fixedCamera();
  bool isLooping();
  bool isTemporary();
  bool shouldLight();
  bool viewHidden();
  // The definition's "runInit" script run for the player (may be null);
  // true only for a boolean true; a failing script answers false.
  bool shouldRunInit(const rt::Dynamic& player);
  // Binds the player's script variables into a variable map (the game's
  // event handler does it when it is there; else "player" and "area").
  static void bindPlayerVariables(const rt::Ref<rt::DynStringMap>& vars, const rt::Dynamic& player);
  // The area's script variables ("this" is the area), made on first use.
  rt::Ref<rt::DynStringMap> getVars();
  // Whether there is air: an interior asks its vehicle (then the area the
  // vehicle stands in); any other area its own flag, its oxygen generation
  // (1.0 or more) and hasO2Func.
  bool hasOxygen();
  // ==== end definition ====

  // ==== lifecycle ====
  // Starts the area: a first listener of the frame hub, then "init". Only
  // once while started.
  void init();
  // Stops the area: off the frame hub, then "destroy". Only while started.
  void destroy();
  // Attaches the renderer showing the area, then "load".
  void load(const rt::Ref<renderer::AreaRenderer>& renderer);
  // Detaches the renderer, lets go of every projectile ("rem_projectile"
  // each), then "unload".
  void unload();
  // Runs the definition's "init" action on the first showing, "onLoad"
  // after, for the renderer's area, the player and the save-format version.
  void onLoad(const rt::Ref<renderer::AreaRenderer>& renderer, const rt::Dynamic& player, int32_t version);
  // The frame step: tidal clock and temporary countdown (not in a joined
  // game), "tick", the water-flow countdown.
  void enter_frame(double dt);
  // A tidally locked area without a positive width keeps its clock: logged
  // once per area.
  bool tidalWidthLogged = false;
  // ==== end lifecycle ====

  // ==== record ====
  // The save version the writer produces and network transfers read with.
  static constexpr int32_t RECORD_VERSION = 81;
  // The largest body the u24 length in front of a record can announce.
  static constexpr int32_t MAX_RECORD_BODY = 0xFFFFFF;
  // Marks the end of the water frontier in a record.
  static constexpr int32_t FRONTIER_END = -32768;

  // Appends the area's record: a u24 body length, then the tile map, the
  // custom name, the structures and objects (each list ended by u16 0xFFFF),
  // the water frontier (ended by s16 -32768), the spawners and, while
  // `__WRITE_IDS` is set and the area is numbered, its number as u16. A body
  // too long for the u24 length is logged and left out: the record is then
  // the length 0 alone, which a reader skips, and the rest of the save goes on.
  void write(const rt::Ref<rt::io::Output>& out) override;
  // The tile map's one-argument read: a record body of the current version.
  void read(const rt::Ref<rt::io::Input>& in) override;
  // Fills this area from a record body (no u24 length in front) of the given
  // save version. For versions 31 and above the area must carry its `id`.
  void read(const rt::Ref<rt::io::Input>& in, int32_t version);
  // A new area of definition `id` read from the next record of `in`, or null
  // when the record cannot be read (logged as "Failed to load area: " with
  // the id, `Main.error` raised; from version 64 on the input then stands after
  // the record). A missing definition is logged and the data kept. The local
  // action flag is true while it reads and restored on every path; numbers the
  // read gave out (the area's, its objects' and structures') are released
  // again when it fails.
  static rt::Ref<Area> readArea(const rt::String& id, const rt::Ref<rt::io::Input>& in, int32_t version,
                                const rt::Ref<rt::Object>& vehicle);
  // The tile layer a generation script names: "back" 3, "ore" 1, else 0.
  static int32_t parseLayer(const rt::String& name);
  // ==== end record ====

  // ==== id-pool ====
  // The highest number a record or network event can carry (u16).
  static constexpr int32_t MAX_AREA_ID = 0xFFFF;
  static int32_t __current_id;
  static rt::Ref<rt::IntMap<rt::Ref<Area>>> __areas;
  // "add_area" / "remove_area" (ObjectEvent, value: the area); survives resetIds.
  static rt::Ref<rt::EventDispatcher> __area_ids;
  // Gives the area the next number unless it has one. A joined game never
  // hands out numbers (the host does); past MAX_AREA_ID the pool refuses with
  // a log and the area stays unnumbered.
  void __assignId();
  // Gives the area a number received from the host. An area holding that
  // number until now loses it (its `__id` becomes -1, "remove_area" is sent
  // for it); a number outside 0..MAX_AREA_ID is refused with a log.
  void __loadId(int32_t number);
  // Releases the area's number; the map entry goes only when it is this area's.
  void __recycleId();
  // The area numbered `number`, else the fallback.
  static rt::Ref<Area> getById(int32_t number, const rt::Ref<Area>& fallback = nullptr);
  // Empties the area, object and structure pools; areas that held a number
  // are told (their `__id` becomes -1), without events.
  static void resetIds();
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
  // Names and tiles the definition may override (defaults in brackets):
  // crack animation ("crack"), tile-break animation ("tile_break"), ore
  // animation ("ore"), the area's tile animation (none) and tile scale (1.0).
  rt::String getCrack();
  rt::String getTileBreak();
  rt::String getOreAnim();
  rt::String getTileAnim();
  double getTileScale();
  // Tiles and animations: the definition's named entry when it resolves,
  // else the default of that name ("water", "water_block",
  // "invisible_block"); null when the default is not registered either.
  rt::Ref<tiles::Tile> getWaterTile();
  rt::Ref<tiles::TileAnimation> getWaterAnim();
  rt::Ref<tiles::Tile> getWaterBlock();
  rt::Ref<tiles::TileAnimation> getWaterBlockAnim();
  rt::Ref<tiles::Tile> getInvisibleBlock();
  rt::Ref<tiles::TileAnimation> getInvisibleBlockAnim();
  // The definition's "water_alt" tile; else the water tile when the
  // definition names one; else the tile "water_alt".
  rt::Ref<tiles::Tile> getWaterAltTile();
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
  // The loop width of a definition: its "width" when "looping" is "true"
  // (0 without a number), else -1. A width of 0 or less does not loop.
  static int32_t parseLoop(const rt::String& id);
  // The loop width L (of the structure list).
  int32_t getLoop() const;
  // A tile column folded once into 0 .. L-1 (unchanged when not looping).
  int32_t __loopX(int32_t x) const;
  // A horizontal pixel distance taken the shorter way across the seam.
  int32_t adjustDx(int32_t dx) const;
  // Whether a meets b, or b moved by one loop width towards the other side
  // (the move stays on the caller's b); with a fraction > 0 the seam test
  // asks for that share of the smaller sides' area.
  bool intersectsLoop(const rt::Ref<platform::geom::Rectangle>& a, const rt::Ref<platform::geom::Rectangle>& b,
                      double fraction = 0);
  // The playable columns: from the left exit (0 without one) to the right
  // exit (definedWidth without one).
  int32_t getStartX() const;
  int32_t getEndX() const;
  int32_t getWidth() const;
  // ==== end loop ====

  // ==== structures ====
  // ==== end structures ====

  // ==== objects ====
  // ==== end objects ====
};

}  // namespace mining::world
