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
#include "mining/world/Ability.hpp"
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
  // Experience makes the level through a fixed curve: level L begins at
  // floor(EXP_BASE * EXP_GROWTH^L) - EXP_BASE experience, and the level never
  // passes the type's maxLevel. Skill points follow the level, shaped by the
  // difficulty mode; abilities sit on hotkey indices; stat modifiers come
  // from "stat" child elements of a definition.

  // The level of an experience total, bounded by the type's maxLevel.
  int32_t levelFromExperience(int32_t exp);
  // The experience total at which level + 1 begins.
  static int32_t experienceToNextLevel(int32_t level);
  int32_t getLevel();
  // Progress through the current level, 0 <= p < 1.
  double getExpPercent();
  // Adds experience (negative amounts take it away), kept within 0 and one
  // less than the total at which the level after the type's maximum would
  // begin; the sum is taken in 64 bits, so huge amounts clamp instead of
  // wrapping. A level-up announces itself (local player) and refills health
  // and stamina; any change dispatches "add_exp".
  void addExp(int32_t amount);
  // amount * (factor + 1) experience, at least 1 for a negative product.
  void addAttackExp(const rt::Dynamic& target, int32_t amount, int32_t factor);
  // The level-up popup and the "level" score, for the local player only.
  void levelUp(int32_t newLevel);
  // Refills health and stamina.
  void onLevelUp();
  // The skill points a level is worth in total.
  int32_t getPointsForLevel(int32_t level);
  int32_t getMaxSkillPoints();
  // The summed costs of the player's skill levels (skills of the type's
  // list that the registry knows).
  int32_t getUsedSkillPoints();
  // Runs the type's "adjustSkills" event.
  void adjustSkills();
  // Binds the ability at its hotkey index; the HUD rebuilds its hotkeys.
  void setAbility(const rt::Dynamic& ability);
  // Unbinds it when its hotkey index holds this very ability; the HUD
  // rebuilds its hotkeys either way. Before any setAbility it changes
  // nothing.
  void removeAbility(const rt::Dynamic& ability);
  rt::Ref<world::Ability> getAbility(int32_t hotkey);
  // Applies the "stat" child elements of the definition's xml, count times
  // for permanent buffs; true when anything was applied.
  bool applyMod(const rt::Dynamic& definition, int32_t count = 1);
  rt::Ref<DifficultyMode> getDifficulty();
  // A new mode recomputes the carrying capacity.
  void setDifficulty(const rt::Ref<DifficultyMode>& mode);
  // ==== end progression ====

  // ==== storage ====
  // Pooled storages by name (made on first lookup over the inventory and
  // announced with "add_storage"), the coin purse "coins", the player's face
  // of its game state (quests, flags, variables, texts, contacts, counters)
  // and the player toggles kept in the "settings" store.

  // The storage of that name, made and announced when missing.
  rt::Ref<item::Storage> getStorage(const rt::String& name);
  // These never make a storage: a null name, or one not made yet, gives
  // false or 0.
  bool hasStorage(const rt::String& name);
  int32_t getStorageValue(const rt::String& name);
  bool addStorage(const rt::String& name, int32_t amount);
  bool loseStorage(const rt::String& name, int32_t amount);
  int32_t getCoins();
  int32_t getMaxCoins();
  // Adds to the coins; a change submits the new total as the score "coins".
  bool addCoins(int32_t amount);
  // Lifts the HUD's coin counter (the vehicle's while riding without a HUD
  // of its own) to the top of layer 3, above windows.
  void showCoins();

  void addQuest(const rt::Ref<npc::Quest>& quest);
  void removeQuest(const rt::String& id);
  void removeQuestsByGiver(const rt::String& giver);
  bool completeQuest(const rt::Ref<npc::Quest>& quest, bool consume = true,
                     const rt::Ref<item::BaseInventory>& inventory = nullptr, int32_t mode = 0);
  bool canCompleteQuest(const rt::String& id, const rt::Ref<item::BaseInventory>& inventory = nullptr);
  // The quest's coins and requirements alone ("No Quest found: " and false
  // for an unknown id). A null inventory lets the requirements count in the
  // player's storehouse inventory.
  bool questRequirementsMet(const rt::String& id, const rt::Ref<item::BaseInventory>& inventory = nullptr);
  bool hasQuest(const rt::String& id);
  bool questComplete(const rt::String& id);
  rt::Ref<rt::Object> getQuests();
  rt::Ref<rt::Object> getCompleteQuests();
  int32_t getQuestCount(bool includeComplete);
  // Local player in an area: starts the "canComplete" script of every
  // active quest that is ready, once while its script runs.
  void checkQuestComplete(const rt::Dynamic& event = rt::Dynamic());

  bool getFlag(const rt::String& name);
  void setFlag(const rt::String& name, bool value);
  int32_t getVar(const rt::String& name);
  void setVar(const rt::String& name, int32_t value);
  void addVar(const rt::String& name, int32_t amount);
  bool hasVar(const rt::String& name);
  int32_t getTmpVar(const rt::String& name);
  void setTmpVar(const rt::String& name, int32_t value);
  void addTmpVar(const rt::String& name, int32_t amount);
  bool hasTmpVar(const rt::String& name);
  rt::String getString(const rt::String& name);
  void setString(const rt::String& name, const rt::String& value);
  bool hasString(const rt::String& name);
  rt::Ref<orvex::common::Pair> getContact(const rt::String& name);
  bool hasContact(const rt::String& name);
  bool setContact(const rt::String& name, const rt::String& value, bool quiet = false);
  void removeContact(const rt::String& name);

  int32_t getDigCount(const rt::String& tile);
  void setDigCount(const rt::String& tile, int32_t n);
  void addDigCount(const rt::String& tile, int32_t n);
  int32_t getKillCount(const rt::String& enemy);
  void setKillCount(const rt::String& enemy, int32_t n);
  // Runs the type's "onKill" event (local player), then adds the kills.
  void addKillCount(const rt::String& enemy, int32_t count);

  // Toggle setters: a changed value goes to the static and to the
  // "settings" store under the toggle's key; the same value writes nothing.
  static void setAutoCollect(int32_t value);
  static void setBlueprintPlace(bool value);
  static void setHotkeySwitch(bool value);
  static void setItemDiscover(bool value);
  static void setMoveAll(bool value);
  // Also clears the local player's storehouse and rebinds it.
  static void setStorehousePriority(bool value);
  static void setTalkQuest(bool value);
  static void setWarnToss(bool value);
  // Whether items are collected automatically (AUTO_COLLECT: below 0 never,
  // 0 while the local player's weight plus extraWeight fits, above 0 always).
  static bool isAutoCollect(int32_t extraWeight = 0);
  // ==== end storage ====

  // ==== death ====
  // Death of the local player: the base death, then the type's "onDeath"
  // script, then _onDeath, all with the local-change flag raised.
  // Other players: nothing.
  void onDeath(const rt::Dynamic& attacker, const rt::Ref<world::Element>& cause) override;
  // The death itself: off the vehicle, the familiar hidden, full stamina, to
  // the respawn entry and out of the area (the local player's sprite then
  // plays its death, or the game-over fade starts at once without one). The
  // local-change flag is raised for its length, so a death script that ends
  // late still sends what it changes.
  void _onDeath(const rt::Dynamic& attacker, const rt::Dynamic& cause);
  // The game-over fade, delayed while a window is open; it ends in
  // Main.gameOver.
  void gameOver();
  // Health 1 and 20 seconds of invulnerability.
  void onRespawn();
  // ==== end death ====

  // ==== record ====
  // The player record inside its object record.
  void write(const rt::Ref<rt::io::Output>& out);
  // `grant`: the record is the local player's own save (achievements found
  // in the state's parts are granted on this machine).
  void read(const rt::Ref<rt::io::Input>& in, int32_t version, bool grant = false);

  // Places the loaded player into `area` and remounts its vehicle.
  void load(const rt::Ref<rt::Object>& area);
  // ==== end record ====

  RT_CLASS(Player)
};

}  // namespace mining
