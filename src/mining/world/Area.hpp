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
#include <unordered_map>

#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/Steps.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/TileEvent.hpp"
#include "orvex/common/Dequeue.hpp"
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
#include "runtime/MapBase.hpp"
#include "runtime/String.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/TileMap.hpp"

namespace mining {
class Player;
}

namespace mining::structure {
class Structure;
}

namespace tiles {
class Tile;
class TileData;
}  // namespace tiles

namespace mining::world {

class Object;
class ObjectInfo;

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
  // Dispatched by `read` once every structure of the record is in the area.
  static constexpr const char* STRUCTURES_LOADED = "structures_loaded";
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
  // Forgets the loaded dig and ore definitions and the spawners' cache (the
  // game's reset of its loaded entries does the same).
  static void reset();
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
  // Holds `__WRITE_IDS` true while it lives (records for a joined game carry
  // their numbers) and puts back the value it had.
  class WritingIds {
   public:
    WritingIds() : saved_(__WRITE_IDS) { __WRITE_IDS = true; }
    ~WritingIds() { __WRITE_IDS = saved_; }
    WritingIds(const WritingIds&) = delete;
    WritingIds& operator=(const WritingIds&) = delete;

   private:
    bool saved_;
  };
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
  // The record's body (everything after its u24 length).
  void writeBody(const rt::Ref<rt::io::Output>& out);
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
  // read and readArea as reads that pause after each structure and each
  // object record (mining::Steps); readAreaSteps leaves the area, or null,
  // in `*read` (which must outlive it).
  Steps readSteps(rt::Ref<rt::io::Input> in, int32_t version);
  static Steps readAreaSteps(rt::String id, rt::Ref<rt::io::Input> in, int32_t version, rt::Ref<rt::Object> vehicle,
                             rt::Ref<Area>* read);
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
  rt::Ref<SolarSystem> getSystem();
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
  // The dig and ore definitions by tile / ore id, shared by every area; null
  // until the first definition is registered.
  static rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> dig_map;
  static rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> ore_map;

  // Every tile write of an area: the base write, "set_tile" when the cell
  // changed, the seam copy of a looping area, the water consequences of a
  // live area (at the real column of a seam-copy cell) and "update_cables"
  // when the ore-layer tile turned from a cable into none or the reverse.
  bool setTile(int32_t x, int32_t y, int32_t layer, int32_t tile) override;
  // The same writes over a list of cells, in list order. When the writes
  // are silent (`silentTileWrites`) the base bulk write does them, finding
  // each chunk once; otherwise each goes through `setTile`.
  int64_t setTiles(std::span<const CellPos> cells, int32_t layer, int32_t tile) override;
  // Whether a tile write only changes its cell (and makes its chunk): nobody
  // listens for "set_tile", "update_cables" or "chunk_update", the area does
  // not loop (no seam copies) and is not live (no water consequences). Then
  // the order of writes to distinct cells makes no difference.
  bool silentTileWrites() const;
  // Autotiling: on the ore layer the ore tile decides; on the front and back
  // layers the back tile, else the front tile (one whose dig definition has
  // back="null" counts as none), else an empty cell; never on the flag layer.
  bool isNeighbor(const rt::Ref<tiles::Tile>& tile, const rt::Ref<tiles::TileData>& data, int32_t x, int32_t y,
                  int32_t layer) override;
  // Neighbouring chunks refresh only for ore-layer writes and flag writes
  // that carry water.
  bool update_autotile(int32_t x, int32_t y, int32_t layer, int32_t tile) override;

  // The id of the cell's tile on the layer, null when none.
  rt::String getTileString(int32_t x, int32_t y, int32_t layer) const;
  // The front palette index, else the back one; -1 when neither.
  int32_t getBaseTile(int32_t x, int32_t y) const;
  bool hasTile(int32_t x, int32_t y) const;
  bool emptyTile(int32_t x, int32_t y) const;
  static bool isEmpty(const rt::Ref<tiles::Tile>& tile);
  bool isEmptyTile(int32_t x, int32_t y) const;
  bool isGrass(int32_t x, int32_t y) const;

  // Register a definition under its "id" ("Overwrite Dig: " / "Overwrite
  // Ore: " when the id is taken; the later one wins).
  static void setDig(const rt::Ref<orvexfl::IXml>& xml);
  static void setOre(const rt::Ref<orvexfl::IXml>& xml);
  static rt::Ref<orvexfl::IXml> getDig(const rt::Ref<tiles::Tile>& tile);
  static rt::Ref<orvexfl::IXml> _getDig(const rt::String& id);
  static rt::Ref<orvexfl::IXml> getOre(const rt::String& id);
  // Whether a tile lying on the ore layer is a cable: an item of its id has
  // powered="true", else its ore definition has. The power network's cable
  // test and the cable check of setTile share it.
  static bool isCableTile(const tiles::Tile* tile);
  // ==== end tiles ====

  // ==== defined-tiles ====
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
  // ==== end defined-tiles ====

  // ==== digging ====
  // The mining cost of a tile: 100 without a dig definition or "cost"; a
  // negative cost is a walkway's (its absolute value, or 100 for a caller
  // asking for the walkway rule while walkways are not mined).
  static int32_t getMineCost(const rt::Ref<tiles::Tile>& tile, bool walkwayRule = false);
  // Whether the tile of that palette index may be dug with a shovel.
  bool canShovel(int32_t index) const;
  // Takes the front tile of the cell (palette index `tile`), leaves its back
  // wall, takes the ore, lights around it and dispatches "mine". The id of
  // the ore taken, or null.
  rt::String mine(int32_t x, int32_t y, int32_t tile, int32_t light, const rt::Ref<world::Object>& object);
  // One hit on the cell: damage above the tile's cost accumulates until the
  // crack's length is reached, then the tile is mined and an ore that is an
  // item is dropped. True when the tile broke.
  bool breakBrick(int32_t x, int32_t y, int32_t power, int32_t mult = 1, bool flat = false,
                  const rt::Ref<world::Object>& object = nullptr);
  // Bookkeeping after a player dug a tile: the mined-tiles counter and the
  // dig definition's "onDig" event.
  static void onDig(const rt::Ref<Player>& player, const rt::Ref<tiles::Tile>& tile);

  // The damage each cell has taken, and the crack it was shown on (a new
  // crack, after the old one healed away, starts from nothing).
  rt::Ref<rt::IntMap<double>> __crackDamage;
  rt::Ref<rt::IntMap<rt::Ref<rt::Object>>> __crackSprite;
  // ==== end digging ====

  // ==== water ====
  // Water lives in the flag byte of each cell: FLAG_WATER shows water,
  // FLAG_TRUE_WATER keeps it and lets it feed its neighbours (water without it
  // drains at the next flow step that reaches it), FLAG_WATER_BLOCK is a wall.
  // Open water is never stored: a cell at or below `waterLevel` with neither a
  // front nor a back tile. `openTiles` lists the cells where water may move at
  // the next flow step.

  // One flow step over the whole frontier (nothing without a frontier, and
  // nothing but dropping it in a joined game).
  void flood();
  // Whether water may move into the cell.
  bool __flood(int32_t x, int32_t y);

  bool isOpenWater(int32_t x, int32_t y) const;
  bool isWater(int32_t x, int32_t y) const;
  bool isTrueWater(int32_t x, int32_t y) const;
  // y - waterLevel (32-bit wrap) for a water cell, else 0.
  int32_t getWaterDepth(int32_t x, int32_t y) const;
  bool isWaterBlock(int32_t x, int32_t y) const;
  // Whether both (x0, y) and (x1, y) are walls for water (front tile or block).
  bool isSurrounded(int32_t x0, int32_t x1, int32_t y) const;

  void setWater(int32_t x, int32_t y);
  void removeWater(int32_t x, int32_t y);
  void removeWaterLater(int32_t x, int32_t y);
  void removeWaterTile(int32_t x, int32_t y);
  void setWaterBlock(int32_t x, int32_t y);
  void removeWaterBlock(int32_t x, int32_t y);

  // Frontier admission; with a loop width L > 0 only columns 0..L-1 enter.
  void addToOpen(int32_t x, int32_t y, bool force = false);
  bool hasOpenTile(int32_t x, int32_t y);
  // Admits the true-water neighbours: up, left, right, down.
  void addAdjacentOpen(int32_t x, int32_t y);

  // Fills the empty cells (no front, no back tile) connected to (x, y) with
  // `tile` in `layer`, expanding at most maxDepth steps of pushes.
  void floodFill(int32_t x, int32_t y, int32_t layer, int32_t tile, int32_t maxDepth = 100);
  // One push step of the fill onto `list` (an array of nodes or of values).
  void insertFill(const rt::Dynamic& list, int32_t x, int32_t y, int32_t layer, int32_t tile, int32_t depth);
  // One step of a light walk: a cell not yet in `visited` is marked, lit when
  // it has a tile, and queued as a node under `parent`.
  void insertNode(const rt::Ref<orvex::common::Dequeue>& queue, int32_t x, int32_t y,
                  const rt::Ref<orvex::common::Node>& parent, const rt::Ref<rt::MapBase>& visited);

  // Rebuilds water state from the flag bytes of every chunk (records before
  // version 42: converts their flag bytes instead).
  void updateChunks(int32_t version);
  void updateChunk(const rt::Ref<tiles::Chunk>& chunk, int32_t version);

  // -1: the cell has a front tile; 0: no water below or no fishing here; 1: fishable.
  int32_t isFishable(int32_t x, int32_t y);

  // The packed key of a cell in the walks' visited sets.
  static int32_t walkKey(int32_t x, int32_t y) {
    return static_cast<int32_t>(static_cast<uint32_t>(x) + 32768u * static_cast<uint32_t>(y) + 0x20004000u);
  }

 private:
  // Whether exactly one of the two palette indices names a cable tile (-1
  // and unknown indices do not). Answers are kept per palette index with the
  // tile they were asked of, and all of them are dropped when any definition
  // registry changed (`mining::Registry::changes`) or the item or ore table
  // was replaced, so a reload or a mod's new definition is seen at the next
  // write. The cache is checked once for both indices.
  bool cablesDiffer(int32_t a, int32_t b);
  // The cached answer for a palette index (-1: not a cable), asking when
  // there is none yet.
  bool knownCable(int32_t index);
  // Drops the cached answers when a registry, the item or ore table or the
  // palette changed since they were given.
  void checkCableAnswers();
  void resetCableAnswers();
  bool cableAnswer(int32_t index);
  struct CableAnswer {
    rt::Ref<tiles::Tile> tile;  // held, so that its address is not reused
    bool known = false;
    bool cable = false;
  };
  std::vector<CableAnswer> cableAnswers_;
  // The "set_tile" event of the last write, kept for the next one when no
  // listener kept it (it then holds no reference); a write during a
  // dispatch makes its own.
  rt::Ref<TileEvent> spareTileEvent_;
  rt::Ref<TileEvent> tileEvent(int32_t x, int32_t y, int32_t layer, int32_t tile);
  void keepTileEvent(rt::Ref<TileEvent>&& e);
  uint64_t cableChanges_ = 0;
  const void* cableItems_ = nullptr;
  const void* cableOres_ = nullptr;
  const void* cablePalette_ = nullptr;
  uint64_t cablePaletteVersion_ = 0;

  int32_t waterFlags(int32_t x, int32_t y) const { return (cellAt(x, y) >> 16) & 0xFF; }
  bool waterHasFront(int32_t x, int32_t y) const { return (cellAt(x, y) & 0xFF) != 0; }
  bool waterHasBack(int32_t x, int32_t y) const { return ((cellAt(x, y) >> 24) & 0xFF) != 0; }
  int32_t waterLoopWidth() const;
  // Flag writes go through the area's tile setter (events, seam copies).
  void waterWriteFlags(int32_t x, int32_t y, int32_t b) { setTile(x, y, FLAG_LAYER, b - 1); }
  // Fills one cell for floodFill when it is empty; whether it was.
  bool waterFillCell(int32_t x, int32_t y, int32_t layer, int32_t tile);
  // A count per cell of the nodes in `openTiles`, so that the duplicate test
  // is not a walk of the whole frontier. It belongs to the array it holds and
  // is rebuilt whenever the field holds another array or one of another
  // length (the field is writable by name; a script that moves a node in
  // place without changing the length is not seen).
  void waterSyncIndex();
  void waterIndexAdd(int32_t x, int32_t y);
  void waterIndexRemove(int32_t x, int32_t y);
  static uint64_t waterCellKey(int32_t x, int32_t y) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
  }
  std::unordered_map<uint64_t, int32_t> waterIndex_;
  rt::Ref<rt::Array<rt::Ref<orvex::common::Node>>> waterIndexOf_;
  size_t waterIndexSize_ = 0;

 public:
  // ==== end water ====

  // ==== light-tiles ====
  // The lit flag (FLAG_LIT) marks cells the player has seen.
  bool isLit(int32_t x, int32_t y) const;
  void setLit(int32_t x, int32_t y);
  void setUnlit(int32_t x, int32_t y);
  // Lights the cell when it has a front or a back tile.
  void setLightTile(int32_t x, int32_t y);
  // Lights every cell with a tile within walking distance r - 1 of the
  // w x h rectangle at (x, y); walls do not stop the walk.
  void lightTiles(int32_t x, int32_t y, int32_t r, int32_t w = 1, int32_t h = 1);
  // Whether the definition shows unseen cells dark (unless "lightTiles" is "false").
  bool showLightTiles();
  // The definition's "backDarkness" (0.5 without one).
  double getBackDarkness();
  // ==== end light-tiles ====

  // ==== lights ====
  // ==== end lights ====

  // ==== people ====
  // The object a player would act on in `rect`: highest layer, then the
  // latest-drawn sprite; `filter`(object, layer) may veto; `size` is the
  // overlap fraction of the query.
  rt::Ref<world::Object> getActionObject(const rt::Ref<platform::geom::Rectangle>& rect, const rt::Ref<rt::Object>& player,
                                  const rt::Dynamic& filter, double size = 0.5);
  // A native veto for the search: called with the candidate and its layer,
  // it keeps the candidate by returning true. `context` is handed through.
  using ActionFilter = bool (*)(void* context, const rt::Ref<world::Object>& obj, int32_t layer);
  // `getActionObject` with a native veto (null keeps every candidate): the
  // same choice without going through a function value per candidate.
  rt::Ref<world::Object> getActionObject(const rt::Ref<platform::geom::Rectangle>& rect, const rt::Ref<rt::Object>& player,
                                  ActionFilter filter, void* context, double size = 0.5);
  // The unpaused player in this area nearest to (x, y) pixels, or null.
  rt::Ref<rt::Object> getClosestPlayer(double x, double y);
  // Whether anyone is here: drones, remote players by location, player
  // objects, or players inside an interior standing here.
  bool hasPlayer();
  // Whether a player is here now (remote players by their current area; no
  // interiors).
  bool hasActivePlayer();
  // `hasActivePlayer` as its listeners see it during one "tick" sent by
  // `dispatchTick`: asked at most once for all of them (every NPC of the area
  // asks); outside such a tick it asks afresh.
  bool activePlayerForTick();
  // Sends one "tick" of dt to the area's listeners (the area's frame step
  // does; tests and benchmarks may too).
  void dispatchTick(double dt);
  // -1 while no tick is being sent, else the tick's answer (0/1) or 2 when not asked yet.
  int8_t tickActivePlayer_ = -1;
  // Whether this game runs the area's shared behaviour.
  bool isActivePlayer();
  // Whether o is a rideable object whose interior (not this area) has a player.
  bool objectHasPlayer(const rt::Ref<rt::Object>& o);
  // Whether a hostile enemy is here.
  bool hasHostile();
  // The first object of definition id, whatever its class.
  rt::Ref<world::Object> getNPC(const rt::String& id);
  // Whether that object is an NPC talking with nobody.
  bool canGetNPC(const rt::String& id);
  // The definition's forceNPCWander="true".
  bool forceNPCWander();
  // Every inventory usable from `rect`: the given one (a compound is
  // flattened), the vehicle's, its storehouse's, storehouse objects' and
  // structures'. One member is returned itself, else a compound destroyed on
  // the next frame.
  rt::Ref<item::BaseInventory> getInventory(const rt::Ref<platform::geom::Rectangle>& rect,
                                            const rt::Ref<item::BaseInventory>& inventory);
  // The area's main storehouse (main="true"), else its first one; with
  // `follow`, the external area's, at most `depth` areas away, when that
  // area is live.
  rt::Ref<structure::Storehouse> getMainStorehouse(bool follow = false, int32_t depth = 2);
  // ==== end people ====

  // ==== flags ====
  // The flag byte of a cell (0 where no chunk is).
  int32_t getFlags(int32_t x, int32_t y) const;
  bool hasFlags(int32_t x, int32_t y, int32_t flags) const;
  // Replace the byte / add bits to it (low eight bits stored).
  void setFlags(int32_t x, int32_t y, int32_t flags);
  void addFlags(int32_t x, int32_t y, int32_t flags);
  bool isBlockNPC(int32_t x, int32_t y) const;
  bool isBlockPlayer(int32_t x, int32_t y) const;
  // Closed to vehicles, or to the player (and thereby to vehicles).
  bool isBlockVehicle(int32_t x, int32_t y) const;
  void setBlockNPC(int32_t x, int32_t y);
  void setBlockPlayer(int32_t x, int32_t y);
  void setBlockVehicle(int32_t x, int32_t y);
  void unsetBlockNPC(int32_t x, int32_t y);
  void unsetBlockPlayer(int32_t x, int32_t y);
  void unsetBlockVehicle(int32_t x, int32_t y);
  // Whether an object that blocks objects of `info` covers at least half of
  // the pixel rectangle's smaller box.
  bool hasBlocker(int32_t x, int32_t y, int32_t width, int32_t height, const rt::Ref<ObjectInfo>& info);
  // A yes/no attribute of the area's definition: true only for "true".
  bool getCustomFlag(const rt::String& name);
  // ==== end flags ====

  // ==== power ====
  // The area-wide power condition: the definition's "powered" script run
  // against the area's script variables (getVars); true only for the Boolean true. No definition, no script or a
  // failing script (reported as "Script Error: ...") gives false.
  bool isPowered();
  // ==== end power ====

  // ==== loop ====
  // The loop width of a definition: its "width" when "looping" is "true"
  // (0 without a number), else -1. A width of 0 or less does not loop.
  static int32_t parseLoop(const rt::String& id);
  // The loop width L (of the structure list).
  int32_t getLoop() const;
  // A tile column folded once into 0 .. L-1 (unchanged when not looping).
  int32_t __loopX(int32_t x) const;
  // A tile column folded into 0 .. L-1 however far past the seam it lies, L
  // the loop width of `getLoop` (unchanged when not looping).
  int32_t foldX(int32_t x) const;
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
  // Places a structure as a player does: replaces the front structures under
  // it (merging storage inventories; what does not fit goes to the placer),
  // clears removable bushes and adds it. Null, with nothing changed, when
  // the merged items fit nowhere.
  rt::Ref<structure::Structure> addStructure(const rt::Ref<structure::Structure>& s, const rt::Ref<rt::Object>& by);
  // Indexes it, calls its `addedToArea`(this, added), dispatches "add_structure".
  void __addStructure(const rt::Ref<structure::Structure>& s, bool added);
  // Indexes it only, and makes this its re-shaping area.
  void _addStructure(const rt::Ref<structure::Structure>& s);
  void removeStructure(const rt::Ref<structure::Structure>& s, const rt::Ref<rt::Object>& by = nullptr);
  void removeStructures(const rt::Ref<platform::geom::Rectangle>& rect, const rt::Ref<rt::Object>& by = nullptr);
  // An iterator over the structure list.
  rt::Ref<rt::Object> getStructures();
  // The structure the rectangle is on, by rank (see the source).
  rt::Ref<structure::Structure> getStructure(const rt::Ref<platform::geom::Rectangle>& rect, bool hit = true,
                                             const rt::Dynamic& filter = rt::Dynamic(), double overlap = 0);
  // The standing offset on the rectangle: the `playerY` of the definition of
  // getStructure(rect) with its defaults, 0 when it finds none.
  int32_t getStandingOffset(const rt::Ref<platform::geom::Rectangle>& rect);
  rt::Ref<structure::Structure> getStructureInTile(int32_t x, int32_t y);
  rt::Ref<rt::Array<rt::Ref<structure::Structure>>> getStructuresInBounds(
      const rt::Ref<platform::geom::Rectangle>& rect);
  // Whether a front, replaceable structure's full inner bounds meet the tiles.
  bool overlapsStructure(int32_t x, int32_t y, int32_t w = 1, int32_t h = 1);
  rt::Ref<structure::Structure> getStructureById(const rt::String& id);
  rt::Ref<rt::Array<rt::Ref<structure::Structure>>> getStructuresById(const rt::String& id);
  // The first structure that is an instance of the class (a class value).
  rt::Ref<structure::Structure> getStructureByClass(const rt::Dynamic& cls);
  // `BaseObject.rectangle` set to the tiles' pixel box.
  static rt::Ref<platform::geom::Rectangle> getTileRect(int32_t x, int32_t y, int32_t w = 1, int32_t h = 1);
  static bool isSleep(const rt::Ref<structure::Structure>& s);
  // ==== end structures ====

  // ==== objects ====
  // Indexes the object (leaving the area it is indexed in first).
  void addObject(const rt::Ref<BaseObject>& o);
  void removeObject(const rt::Ref<BaseObject>& o, const rt::Ref<rt::Object>& killer = nullptr,
                    const rt::Ref<rt::Object>& element = nullptr);
  // Destroys the removable non-player objects of the layer (-1: any) in rect.
  void removeObjects(const rt::Ref<platform::geom::Rectangle>& rect, int32_t layer = -1, double overlap = 0);
  void removeObjectsInLayer(int32_t layer = -1);
  void moveObject(const rt::Ref<BaseObject>& o, double x, double y);
  rt::Ref<world::Object> getObject(const rt::String& id);
  rt::Ref<rt::Array<rt::Ref<world::Object>>> getObjectsById(const rt::String& id);
  // The layer's query with overlap 0.5 by default: onObject(object, rect),
  // onTile(x, y); true when a callback ended it.
  bool getObjects(const rt::Ref<platform::geom::Rectangle>& rect, const rt::Dynamic& onObject,
                  const rt::Dynamic& onTile = rt::Dynamic(), double overlap = 0.5);
  rt::Ref<rt::Array<rt::Ref<BaseObject>>> getObjectsInBounds(const rt::Ref<platform::geom::Rectangle>& rect);
  rt::Ref<rt::Object> getObjectsInTile(int32_t x, int32_t y);
  rt::Ref<rt::Object> getAllObjects();
  bool hasObject(int32_t x, int32_t y, int32_t w, int32_t h, int32_t layer = -1);
  bool hasObjectInBounds(const rt::Ref<platform::geom::Rectangle>& rect, int32_t layer = -1);
  bool hasObjectInLayer(int32_t layer);
  // Layer -1 means any layer, also with an excepted object.
  bool hasObjectInTile(int32_t x, int32_t y, int32_t layer = -1, const rt::Ref<rt::Object>& except = nullptr);
  bool hasObjectIdInTile(const rt::String& id, int32_t x, int32_t y);
  int32_t getLiveCount(const rt::String& id);
  void addProjectile(const rt::Ref<Projectile>& p);
  void removeProjectile(const rt::Ref<Projectile>& p);
  rt::Ref<rt::Object> getProjectiles();
  // ==== end objects ====
};

}  // namespace mining::world
