#pragma once
// The player object, local or remote: its type, stats, skills and game
// state, where it stands, what it rides, its looks and storages, and the
// player-wide option flags.
//
// This is the part of the player the game shell and the player model use;
// the player's sprite, control, inventory and experience rules come with
// the player code. Members whose classes are not built yet (areas, familiar,
// renderer, the structure overlapped) are typed as plain objects: read them
// through rt::cast<T>(...), which keeps compiling when they get their own
// types.
//
// The player record (`write`/`read`) holds, in order: the stats record
// (with the save version) and the skills record; records of versions 11 to
// 65 also hold the quests, variables and contacts of the player's state
// before them.

#include "mining/DifficultyMode.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/Skills.hpp"
#include "mining/State.hpp"
#include "mining/Stats.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Storage.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/TooltipObject.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/LayerManager.hpp"
#include "runtime/Mutex.hpp"

namespace mining {

class Player : public world::TooltipObject {
 public:
  // ==== core ====
  // A player of type `info` with `state` (a new game state when null); a
  // and b are the object-creation arguments (x, y pixels).
  Player(rt::Ref<State> state, rt::Ref<PlayerInfo> info, rt::Dynamic a, rt::Dynamic b);
  explicit Player(rt::EmptyTag) : world::TooltipObject(rt::EmptyTag{}) {}

  rt::Ref<PlayerInfo> info;
  rt::Ref<Stats> stats;
  rt::Ref<Skills> skills;
  rt::Ref<State> state;
  // The registry of the live areas this player belongs to.
  rt::Ref<rt::Object> areas;
  rt::String location;
  rt::String prevLocation;
  double prevX = 0;
  double prevY = 0;
  rt::String __location_id;
  rt::Dynamic __ban_data;
  double __x = 0;
  double __y = 0;
  // Bit 0: facing; bit 1: riding.
  int32_t __flags = 0;
  // The vehicle ridden, null on foot.
  rt::Ref<world::RideableObject> vehicle;
  rt::Ref<rt::StringMap<bool>> seen_items;
  rt::Ref<rt::StringMap<int32_t>> colors;
  rt::Ref<orvexfl::LayerManager::Offsets> offsets;
  rt::Dynamic entry;
  rt::Ref<rt::Object> familiar;
  rt::Ref<item::EquipmentSlots> equipment;
  rt::Ref<item::Inventory> inventory;
  // Named storages ("coins", ...).
  rt::Ref<rt::StringMap<rt::Ref<item::Storage>>> storages;
  rt::Ref<rt::Mutex> mutex;
  rt::Ref<DifficultyMode> difficulty;
  // True while this player has a window open.
  rt::Ref<orvex::common::mutables::Mutable> paused;
  // Experience total.
  int32_t exp = 0;
  // Carrying limit on foot, from the difficulty mode (`update_weight`).
  double capacity = 0;
  // The structure the player overlaps now, or null.
  rt::Ref<rt::Object> overlap;

  // Stamina now; the most is `getMaxStamina`.
  int32_t stamina = 0;
  // The oxygen the worn equipment adds (an observable Int).
  rt::Ref<orvex::common::mutables::Mutable> eq_oxygen;
  // The equipment slot whose running cost is not paid (an observable text;
  // null value: none).
  rt::Ref<orvex::common::mutables::Mutable> hidden;
  static inline const rt::Atom CHANGE_STAMINA{"change_stamina"};
  // Player-wide options.
  static bool AUTO_HEAL;
  static bool AUTO_STAMINA;
  static bool MOVE_ALL;
  static bool WARN_TOSS;
  static bool ITEM_DISCOVER;
  static bool BLUEPRINT_PLACE;
  static bool TALK_QUEST;
  static bool HOTKEY_SWITCH;
  static bool STOREHOUSE_PRIORITY;
  static int32_t AUTO_COLLECT;
  // Players may hurt each other.
  static bool PVP;

  static inline const rt::Atom MOUNT{"mount"};
  static inline const rt::Atom TELEPORT{"teleport"};
  static inline const rt::Atom ADD_STORAGE{"add_storage"};
  static inline const rt::Atom WARNING{"warning"};

  // After loading: the init event, item hooks and quest checks. These come
  // with the player code; until then it does nothing.
  void init();
  // A red warning over the player: dispatched as an ObjectEvent "warning"
  // with the text, for the player's sprite to show.
  void showWarning(const rt::String& text);
  void onOverlap(const rt::Ref<rt::Object>& structure, const rt::Dynamic& b);
  void update_weight();
  // The ridden vehicle changes: "mount" is dispatched; the vehicle's
  // `rider` follows.
  void setVehicle(const rt::Ref<world::RideableObject>& v);

  // Movement and position, as the world objects reach them; the player code
  // overrides the interim bodies.
  // Moves the player (and the vehicle ridden) to (x, y) of the area `area`,
  // else of the area with that id in `areas`; "Cannot teleport! Area not
  // defined!" and false when there is none. True when it moved.
  virtual bool doTeleport(const rt::String& areaId, double x, double y, bool flag,
                          const rt::Ref<rt::Object>& area, const rt::Dynamic& last = rt::Dynamic());
  // Takes an exit of the area when the move crosses its edge line; false
  // when it did. Interim: no exit is taken (true).
  virtual bool checkConnections(double x, double y, double dx, double dy);
  // The ridden vehicle can jump, or, on foot, an equipped item has canJump="true".
  virtual bool canJump();
  // The equipped item definition that gives flight now (an Equipment with
  // a flight record), or null; interim: the area is not asked whether it
  // allows flying.
  virtual rt::Dynamic getFlight();
  // The recipe id a jump between systems costs; "false" when none can jump
  // (interim: the vehicle's or item's "jumpCost", else "default_jump_cost").
  virtual rt::String getJumpCost(const rt::Dynamic& planet);
  // Plays the jump, then calls `then` (interim: at once).
  virtual void onJump(const rt::Dynamic& planet, const rt::Ref<rt::Function>& then);

  // The area the player is in now: its vehicle's area when it rides one,
  // else its own.
  rt::Ref<rt::Object> currentArea() const;

  // Players are on the player layer and block nothing.
  int32_t getLayer() override;
  bool isBlocking(const rt::Ref<world::ObjectInfo>& other) override;
  // True; with `local` only for the running game's own player.
  bool isPlayer(bool local = false) override;

  // ==== end core ====

  // ==== appearance ====
  // ==== end appearance ====

  // ==== names ====
  // ==== end names ====

  // ==== vitals ====
  // Adds stamina up to the most; "change_stamina" when it changed.
  void addStamina(int32_t amount);
  // Takes stamina, not below 0; "change_stamina" when it changed.
  void loseStamina(int32_t amount);
  // The type's stamina plus the "stamina" stat.
  int32_t getMaxStamina();
  // The type's oxygen plus the "oxygen" stat plus `eq_oxygen`.
  int32_t getMaxOxygen();
  // ==== end vitals ====

  // ==== damage ====
  // ==== end damage ====

  // ==== eating ====
  // ==== end eating ====

  // ==== tick ====
  // Once a second: the stats' timers, then the running cost of every worn
  // item that has one (tested with `canRun`, then paid with `run`, with the
  // slot id), except the item in the `hidden` slot.
  void handleSecond();

  // ==== end tick ====

  // ==== progression ====
  void addExp(int32_t amount);
  // ==== end progression ====

  // ==== storage ====
  // The storage under `name`; "coins" is made on demand (then
  // "add_storage" is dispatched with it).
  rt::Ref<item::Storage> getStorage(const rt::String& name);
  // ==== end storage ====

  // ==== death ====
  // ==== end death ====

  // ==== record ====
  // The player record inside its object record.
  void write(const rt::Ref<rt::io::Output>& out);
  // `grant`: the record is the local player's own save (achievements found
  // in the state's parts are granted on this machine).
  void read(const rt::Ref<rt::io::Input>& in, int32_t version, bool grant = false);

  // The position record: the ridden vehicle's when riding, else the
  // player's own (x then y as Int32).
  void writePosition(const rt::Ref<rt::io::Output>& out) override;
  // The colour record: every colour (str name, Int32 value), 0xFFFF, then
  // every offset (str name; Int32 0xFFFFFF alone when hidden, else Int32
  // offset and str tile), 0xFFFF. A part whose offset is null is left out.
  static void writeColors(const rt::Ref<rt::io::Output>& out, const rt::Ref<rt::StringMap<int32_t>>& colors,
                          const rt::Ref<orvexfl::LayerManager::Offsets>& offsets);
  // Reads a colour record of save `version` into the maps (either may be
  // null: its entries are read past); parts it does not name keep theirs.
  // Offsets exist from version 53 on; before 71 they are one Int32 counted
  // from 477, 0xFFFFFF hiding the part.
  static void readColors(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Ref<rt::StringMap<int32_t>>& colors,
                         const rt::Ref<orvexfl::LayerManager::Offsets>& offsets);

  // Places the player, after reading, into `area` (null: nowhere, and
  // `__location_id` becomes -1): the return point is cleared where the area
  // asks for it, then the player, or the vehicle it rides with the player
  // seated, joins the area's objects. A vehicle whose own interior is `area`
  // is refused with "Vehicle cannot be inside itself!" before it moves.
  void load(const rt::Ref<rt::Object>& area);
  // ==== end record ====

  RT_CLASS(Player)
};

}  // namespace mining
