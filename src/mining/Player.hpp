#pragma once
// The player object, local or remote: its type, stats, skills and game
// state, where it stands, what it rides, its looks and storages, and the
// player-wide option flags.
//
// The fields are declared in the order scripts list them. `mutex` guards
// the position snapshot (`__x`, `__y`, `__flags`, the familiar's three) and
// changes of `vehicle`, which the network thread reads; holders keep it
// only for a short copy or assignment.
//
// The player record (`write`/`read`) holds, in order: the stats record
// (with the save version) and the skills record; records of versions 11 to
// 65 also hold the quests, variables and contacts of the player's state
// before them.
//
// The class keeps this one header, in sections, and one source per concern:
// Player.cpp (the option flags, the registration and the one binding table),
// player/Core.cpp (construction, slots, teleport, overlaps, the vehicle),
// player/Appearance.cpp (looks and names), player/Vitals.cpp, player/Damage.cpp,
// player/Eating.cpp, player/Tick.cpp, player/Progression.cpp (experience,
// levels, skills), player/Storage.cpp, player/Death.cpp, player/Record.cpp (the
// player record), player/Rules.cpp, player/Position.cpp,
// player/Surroundings.cpp, player/Items.cpp, player/Equip.cpp, player/Combat.cpp
// and player/Actions.cpp. Helpers several of them share are in
// player/Internal.hpp.

#include "mining/ColorInfo.hpp"
#include "mining/DifficultyMode.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/Skills.hpp"
#include "mining/State.hpp"
#include "mining/Stats.hpp"
#include "mining/familiar/FamiliarHandler.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Identify.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Storage.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/vehicle/Ability.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/TooltipObject.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/LayerManager.hpp"
#include "orvexfl/media/SoundChannel.hpp"
#include "platform/media/SoundChannel.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/ui/ItemPopup.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "mining/world/LightInfo.hpp"
#include "tiles/Frame.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"
#include "orvexfl/transition/Modal.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/Array.hpp"
#include "runtime/IntMap.hpp"
#include "orvex/common/Random.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Mutex.hpp"
#include "runtime/Xml.hpp"

namespace mining {

class Player : public world::TooltipObject {
 public:
  // ==== core ====
  // A player of type `info` at (a, b) pixels with `state` (a new game state
  // when null). A null type is taken as a type with no values and no XML
  // (tests and blank fixtures); creation by name refuses it.
  Player(rt::Ref<State> state, rt::Ref<PlayerInfo> info, rt::Dynamic a, rt::Dynamic b);
  // A blank player (creation by name without construction): every field
  // null, 0 or false.
  explicit Player(rt::EmptyTag);

  using Observable = orvex::common::mutables::Mutable;

  // ---- fields, in the order scripts list them ----
  // The registry of the live areas that holds this player's world.
  rt::Ref<world::Areas> areas;
  // Id of the area the player is in.
  rt::String location;
  // The vehicle ridden, null on foot; `set_vehicle` changes it under `mutex`.
  rt::Ref<world::vehicle::Vehicle> vehicle;
  // The return point; `prevLocation` is set while in a dungeon.
  rt::String prevLocation;
  int32_t prevX = 0;
  int32_t prevY = 0;
  rt::Ref<familiar::FamiliarHandler> familiar;
  // Step of a slide in progress (the local controller moves by it each frame).
  int32_t slideX = 0;
  int32_t slideY = 0;
  int32_t _offsetY = 0;
  // Id of the new-game entry this game started from.
  rt::String entry;
  // Position snapshot read by the network thread, guarded by `mutex`.
  // Bit 0 of `__flags`: the sprite's horizontal scale is positive; bit 1:
  // riding.
  int32_t __flags = 1;
  int32_t __x = 0;
  int32_t __y = 0;
  int32_t __familiar_flags = 1;
  int32_t __familiar_x = 0;
  int32_t __familiar_y = 0;
  int32_t stamina = 0;
  rt::Ref<Stats> stats;
  // Carrying capacity by weight (an observable Int).
  rt::Ref<Observable> capacity;
  // The oxygen the worn equipment adds (an observable Int).
  rt::Ref<Observable> eq_oxygen;
  int32_t experience = 0;
  rt::Ref<Skills> skills;
  int32_t oxygen = 0;
  rt::Ref<item::Inventory> inventory;
  rt::Ref<item::EquipmentSlots> equipment;
  // The item held up as a shield (observable; null value: none).
  rt::Ref<Observable> shield;
  // Item ids marked sticky.
  rt::Ref<rt::StringMap<bool>> stickyItems;
  // The inventory joined with the storehouse in reach.
  rt::Ref<item::CompoundInventory> storehouseInventory;
  // Pooled storages by name ("coins", ...).
  rt::Ref<rt::StringMap<rt::Ref<item::Storage>>> storage;
  // Flight capabilities of the equipped items.
  rt::Ref<rt::DynArray> flight;
  rt::Ref<item::Identify> identify;
  // Items worn for looks only.
  rt::Ref<item::EquipmentSlots> vanity;
  // The hidden state sent to the other players (an observable String).
  rt::Ref<Observable> hidden;
  // Whether hidden things are seen, from the area and from equipment
  // (observable Bools).
  rt::Ref<Observable> viewHidden;
  rt::Ref<Observable> viewHiddenEq;
  rt::Ref<rt::StringMap<bool>> seen_items;
  // How deep the player may go (an observable Int).
  rt::Ref<Observable> max_depth;
  // Appearance: colours (24-bit RGB) and tile choices by part name.
  rt::Ref<rt::StringMap<int32_t>> colors;
  rt::Ref<orvexfl::LayerManager::Offsets> offsets;
  // How much of the hair the head item hides: SHOW_HAIR (0) to NO_HAIR (100).
  int32_t showHair = 0;
  rt::Ref<DifficultyMode> difficulty;
  rt::Ref<State> state;
  // Id of the NPC the locator arrow points to.
  rt::String locateNPC;
  // For a remote player on the hosting game: what bans are recorded against.
  rt::String __ban_data;
  // What the coin display shows: its icon and the storage whose value.
  rt::String currencyIcon;
  rt::String currencyValue;
  rt::Ref<orvexfl::transition::Modal> modal;
  // True only while a maximum update is dispatched.
  bool __adjust_max = false;
  // Quests whose completion script runs now.
  rt::Ref<rt::StringMap<bool>> firingQuestComplete;
  rt::Ref<item::Equipment> _flight;
  rt::Ref<item::Equipment> _pump;
  bool staminaWarning = true;
  bool oxygenWarning = true;
  rt::Ref<item::BaseInventory> currentStorehouse;
  // The player's HUD, made on demand (its class comes with the HUD).
  rt::Ref<rt::Object> gui;
  // What each hotkey holds (an item id with optional fields, or null).
  rt::Ref<rt::Array<rt::String>> hotkeys;
  // Abilities placed on hotkeys.
  rt::Ref<rt::IntMap<rt::Ref<world::vehicle::Ability>>> abilities;
  // The warning popup on screen.
  rt::Ref<orvexfl::ui::Popup> warning;
  // The structure whose enter and exit handlers `onOverlap` runs.
  rt::Ref<structure::Structure> structure;
  // The object or structure the player can act on now.
  rt::Ref<world::Object> object;
  // The objects that overlap the player.
  rt::Ref<rt::DynArray> overObjects;
  // The structure under the player.
  rt::Ref<structure::Structure> overStructure;
  // Guards the snapshots and changes of `vehicle`.
  rt::Ref<rt::Mutex> mutex;
  // Takes any number of item stacks.
  rt::Dynamic addMultipleItems;
  // Whether this player's game is paused because a window is open (an
  // observable Bool).
  rt::Ref<Observable> paused;
  // The looping sound effect playing for the player, or null.
  rt::Ref<platform::media::SoundChannel> channel;
  // Numeric id of the area the player is in, -1 when none.
  int32_t __location_id = -1;
  // ---- end of the fields ----

  // The definition, as a player type.
  rt::Ref<PlayerInfo> info;

  // Event names.
  static inline const rt::Atom CHANGE_STAMINA{"change_stamina"};
  static inline const rt::Atom ADD_EXP{"add_exp"};
  static inline const rt::Atom ITEM_ANIM{"item_anim"};
  static inline const rt::Atom PLAY_SOUND{"play_sound"};
  static inline const rt::Atom HOTKEY_CHANGED{"hotkey_changed"};
  static inline const rt::Atom STICKY_CHANGED{"sticky_changed"};
  static inline const rt::Atom PLAY{"play"};
  static inline const rt::Atom CHANGE_OXYGEN{"change_oxygen"};
  static inline const rt::Atom MOUNT{"mount"};
  static inline const rt::Atom TELEPORT{"teleport"};
  // Dispatched by doTeleport (data: the area) once the player has left its
  // area and before the new one is shown: the new area's load may already
  // make the game send events of its objects, and a session tells the other
  // games of the move first.
  static inline const rt::Atom ARRIVING{"arriving"};
  static inline const rt::Atom SEEN_ITEM{"seen_item"};
  static inline const rt::Atom USE_TOOL{"use_tool"};
  static inline const rt::Atom END_TOOL{"end_tool"};
  static inline const rt::Atom DIG{"dig"};
  static inline const rt::Atom LOSE_HEALTH{"lose_health"};
  static inline const rt::Atom CHANGE_EQUIP{"change_equip"};
  static inline const rt::Atom CHANGE_EQ_STATE{"change_eq_state"};
  static inline const rt::Atom CHANGE_VANITY{"change_vanity"};
  static inline const rt::Atom ADD_STORAGE{"add_storage"};
  static inline const rt::Atom UPDATE_COLORS{"update_colors"};
  // The warning text event (`showWarning`).
  static inline const rt::Atom WARNING{"warning"};

  // Numeric constants (not reachable by name).
  static constexpr int32_t HOTKEYS = 8;
  static constexpr int32_t NO_HAIR = 100;
  static constexpr int32_t SHOW_HAIR = 0;
  static constexpr int32_t DEFAULT_WEIGHT = 50;
  static constexpr int32_t OXYGEN_TO_HEALTH = 20;
  static constexpr double EXP_GROWTH = 1.5;
  static constexpr int32_t EXP_BASE = 40;
  static constexpr int32_t WALL = 999999;
  static constexpr int32_t HIT_EFFECT_COOLDOWN = 30;
  static constexpr int32_t CRUSH_TO_HEALTH = 5;

  // Player-wide settings, readable and writable by name.
  static bool AUTO_HEAL;
  static bool AUTO_STAMINA;
  static bool MOVE_ALL;
  static bool WARN_TOSS;
  static bool ITEM_DISCOVER;
  static bool BLUEPRINT_PLACE;
  static bool TALK_QUEST;
  static int32_t AUTO_COLLECT;
  static bool HOTKEY_SWITCH;
  static bool STOREHOUSE_PRIORITY;
  // Players may hurt each other.
  static bool PVP;
  // The single objects standing for a fishing spot and a water exit
  // (`_Player.FishingSpot`, `_Player.WaterExit`) among the player's action
  // objects; they live in no area.
  static rt::Ref<rt::Object> FISHING_SPOT;
  static rt::Ref<rt::Object> WATER_EXIT;

  // ---- construction's helpers ----
  // The value of a stat, 0 when `stats` holds no such stat (none is made).
  int32_t statOrZero(const rt::String& name) const;
  // The carrying capacity: 15 while a storm is in progress, else the
  // difficulty's curve over DEFAULT_WEIGHT plus the "weight" stat.
  int32_t getCarryWeight();

  // After loading or joining: the init event, item hooks and quest checks.
  void init();
  // ---- identity ----
  // The player type's XML.
  rt::Ref<orvexfl::IXml> getXml();
  rt::Ref<PlayerInfo> getInfo();
  // The player itself (the owner of its slots).
  rt::Ref<Player> getOwner();
  // The name shown for this player: the local user's name, the key of this
  // player among the remote players, else the "unknown" text.
  rt::Ref<orvex::common::mutables::Mutable> getUsername();
  rt::Dynamic getInventory();
  rt::Dynamic getEquipment();

  // ---- the least of the movement, item and equipment members others call ----
  // The local player's red warning line (an observable text or a plain
  // value) on the interface layer, fading in 20 frames, holding 60 and
  // fading out 20; it becomes `warning` and is also dispatched as
  // "warning". Null, and nothing shown, for a remote player or while the
  // last warning is still on the stage.
  rt::Ref<orvexfl::ui::Popup> showWarning(const rt::Dynamic& text);
  // Makes the pair the action target (local player): exits of the old
  // target before enters of the new one; with both, the structure wins only
  // when the object has no priority and the structure offers a tooltip; the
  // same structure again refreshes its tooltip.
  void onOverlap(const rt::Ref<rt::Object>& structure, const rt::Dynamic& b);
  // Recomputes `capacity` (`getCarryWeight`); also the "weight" stat's listener.
  void update_weight(const rt::Dynamic& event = rt::Dynamic());
  // The vehicle property's setter: when the value changes it is stored and
  // the snapshot refreshed under `mutex`; "mount" is dispatched after the
  // lock is released. The vehicle's `rider` follows. Gives the vehicle.
  rt::Ref<world::vehicle::Vehicle> set_vehicle(const rt::Ref<world::vehicle::Vehicle>& v);
  // Refreshes the position snapshot (`__x`, `__y`, `__flags`) under `mutex`
  // from the vehicle ridden or the player.
  void __updatePos();
  // The reaction to a changed inventory stack: ignored while `equipment` is
  // null (the record is still being read); otherwise the storages fed by
  // the stack's definition recompute.
  void item_added(const rt::Ref<rt::Event>& e);
  // The slot listeners: "change_equip" / "change_eq_state" / "change_vanity"
  // with the slot id.
  void changeEquipment(const rt::Dynamic& slotId, const rt::Dynamic& slot = rt::Dynamic());
  void changeEqState(const rt::Dynamic& slotId, const rt::Dynamic& slot = rt::Dynamic());
  void change_equipment_vanity(const rt::Dynamic& slotId, const rt::Dynamic& slot = rt::Dynamic());
  // The ridden vehicle's inventory while riding, else `inventory`.
  rt::Dynamic currentInventory();
  // The `Item` to mine with, or null: a locked "pickaxe" slot (unequip
  // "false") decides alone; otherwise the candidate of greatest modified
  // "mine" (at least 1) belonging in the "pickaxe" slot, the first wins ties.
  rt::Dynamic getPickaxe();
  // How much the worn items hide the hair, 0 to 100, from their "hair"
  // attributes (`parseShowHair`): equipment not covered by a vanity item,
  // then the vanity items; while dead (`alive` false) head gear counts only
  // with "includeDeath" "true". Callers store it in `showHair`.
  int32_t getShowHair(bool alive = false);
  // Dispatches "update_colors" (IntEvent): 1 when the colours or offsets
  // were replaced (sent to the other players), 0 for a local rebuild.
  void updateColors(bool all = true);
  // The stat "light"'s listener: the sprite rebuilds its light.
  void updateLight(const rt::Dynamic& event = rt::Dynamic());
  // The type's first "respawn" element when it has no "if" or its "if"
  // holds for this player, else the entry data element of `entry`.
  rt::Ref<rt::Xml> getEntry();
  // 100 for "false", the larger of an integer text and `current`, else
  // `current` (also for a null text).
  static int32_t parseShowHair(const rt::String& text, int32_t current);
  // Whether `entry`'s colour differs in luminance from `lum` by more than 0.1.
  static bool filterLum(double lum, const rt::Ref<ColorInfo>& entry);
  // 0.299 R + 0.587 G + 0.114 B, each channel over 255.
  static double luminance(int32_t color);

 private:
  // The inventory's and the storages' and game state's event names heard.
  static inline const rt::Atom ITEM_ADDED_EVENT{"item_added"};
  static inline const rt::Atom STORAGE_UPDATED{"updated"};
  static inline const rt::Atom STATE_CHANGED{"state_changed"};
  static inline const rt::Atom ADD_QUEST{"add_quest"};
  static constexpr int32_t kWarningColor = 0xFF2222;
  static constexpr int32_t kWarningOutline = static_cast<int32_t>(0xFF000000u);
  // Construction's steps: the sticky ids, the equipment and vanity slots.
  void fillStickyPreset();
  void makeSlots();
  bool stormInProgress();
  // Refreshes the snapshot; the caller holds `mutex`.
  void snapshot();

 public:

  // Movement and position, as the world objects reach them.
  // Moves the player (the vehicle ridden, within its area) to pixel (x, y)
  // of `area`, else of the area with id `areaId`, optionally taking the
  // return point first; "arriving" (before the new area is shown) and
  // "teleport" (after) are dispatched unless `fireEvent` is false. A dead player, an area that is not defined or cannot be had, or
  // a second return point change nothing (logged) and give false; true when
  // the player moved or the area was shown.
  virtual bool doTeleport(const rt::String& areaId, double x, double y, bool flag,
                          const rt::Ref<rt::Object>& area, const rt::Dynamic& last = rt::Dynamic());
  // Takes the area's connection in the direction of (dx, dy) when (x, y)
  // has reached its edge line (horizontal ones first); false when one did.
  virtual bool checkConnections(double x, double y, double dx, double dy);
  // Whether an interstellar jump is possible: the ridden vehicle's answer,
  // else whether an equipped item has canJump="true".
  virtual bool canJump();
  // The usable flight item (an `item::Equipment`) with the greatest
  // height, the first of equal ones, stored in `_flight`; null, leaving
  // `_flight` as it was, where the area's definition says canFly="false".
  virtual rt::Dynamic getFlight();
  // The recipe id an interstellar jump costs: "false" when nothing can
  // jump; the "jumpCost" expression of the first equipped jump item (else
  // of the ridden vehicle) evaluated with the player's variables, or
  // "default_jump_cost" when it names none.
  virtual rt::String getJumpCost();
  // The interstellar jump: the ship (the vehicle ridden, else the player)
  // rises out of view, a flash (another system, flashes allowed) or a fade
  // covers the move `then` makes, and the ship comes down at the new place.
  virtual void onJump(const rt::Dynamic& planet, const rt::Ref<rt::Function>& then);

  // The area the player is in now: its vehicle's area when it rides one,
  // else its own.
  rt::Ref<rt::Object> currentArea() const;

  // Players are on the player layer.
  int32_t getLayer() override;
  // Whether the player stands in the way of an object of definition `other`
  // (null: any): a paused player blocks nothing; a spirit object is blocked
  // only while the player sees spirits; a hidden player blocks only objects
  // that see hidden ones.
  bool isBlocking(const rt::Ref<world::ObjectInfo>& other) override;
  // True; with `local` only for the running game's own player.
  bool isPlayer(bool local = false) override;

  // ==== end core ====

  // ==== appearance ====
  // The default looks of a definition's XML: an object whose `colors` maps
  // part names to 0xRRGGBB and whose `offsets` maps part names to tile
  // offsets (or null), drawn from the registered colour and offset lists
  // with `generator` (required: the same seed gives the same looks).
  static rt::Ref<rt::Anon> getDefaults(const rt::Ref<world::ObjectInfo>& definition,
                                       const rt::Ref<orvex::common::Random>& generator);
  // ==== end appearance ====

  // ==== names ====
  // Every field and method is reachable by name through the class's table;
  // fields list in declaration order, then the bases'. Creation by name
  // takes (state, player type, x, y): an argument of another class counts
  // as null, a missing or null x or y as 0; without a player type it
  // throws "Cannot create a Player without a player type (PlayerInfo)".
  static rt::Ref<rt::Object> createByName(rt::Args args);
  // ==== end names ====

  // ==== vitals ====
  // Health lives in the world object; the maximum is the type's health plus
  // the "health" stat.
  int32_t getMaxHealth() override;
  // Only the local player's own game raises its health; on a remote player
  // this does nothing (its health follows its own game).
  void addHealth(int32_t amount) override;
  // Coming back to life (health 0, value above 0) recomputes the hair first.
  void setHealth(int32_t value, bool kill = true, const rt::Dynamic& attacker = rt::Dynamic()) override;
  // Listener of the "health" stat: health is cut to a lowered maximum, then
  // "change_health" (no attacker, delta 0) is dispatched with `__adjust_max` set.
  void updateMaxHealth(const rt::Dynamic& event);

  int32_t getStamina();
  // The type's stamina plus the "stamina" stat.
  int32_t getMaxStamina();
  // stamina / maximum; 0 for a maximum of 0 or less.
  double getStaminaPercent();
  // Raises (or, for a negative amount, lowers without a floor) stamina up to
  // the maximum; a change re-arms the warning and dispatches "change_stamina".
  void addStamina(int32_t amount);
  // Takes stamina; a shortfall is first offered to automatic eating, then
  // becomes health damage with a one-shot warning.
  void loseStamina(int32_t amount);
  void setStamina(int32_t value);
  // Raises stamina to floor(maximum * fraction + 0.5); never lowers it.
  void restoreStamina(double fraction = 1.0);
  void updateMaxStamina(const rt::Dynamic& event);

  int32_t getOxygen();
  // The type's oxygen plus the "oxygen" stat plus `eq_oxygen`.
  int32_t getMaxOxygen();
  // oxygen / maximum; 0 for a maximum of 0 or less.
  double getOxygenPercent();
  void addOxygen(int32_t amount);
  // Takes oxygen; below the maximum the state's "show_oxygen" flag is set; a
  // shortfall is offered to automatic eating, then drowns the player (20
  // health per missing point) with a one-shot warning.
  void loseOxygen(int32_t amount);
  void setOxygen(int32_t value);
  void restoreOxygen();
  void updateMaxOxygen(const rt::Dynamic& event);

  // The "power" storage; without one the getters answer 0 and the others do nothing.
  int32_t getPower();
  int32_t getMaxPower();
  double getPowerPercent();
  void losePower(int32_t amount);
  void restorePower(bool showText = true);
  // Fills the power storage from a fuel source (`getUsableFuel`, `useFuel`,
  // reached by name) at `rate` power per fuel unit; a rate below 1 gives no
  // power and uses no fuel.
  void restorePowerFrom(const rt::Dynamic& source, int32_t rate);
  // ==== end vitals ====

  // ==== damage ====
  // Every health loss of the player. A remote player's blow is dispatched as
  // "lose_health" for its own game (0 returned); a paused or invulnerable
  // player takes nothing; with an attacker a raised shield may absorb the
  // blow and the armor reacts; the rest goes to the world object's rules.
  int32_t loseHealth(int32_t amount, int32_t flags = 0, const rt::Dynamic& attacker = rt::Dynamic(),
                     const rt::Ref<world::Element>& element = nullptr, double scaleX = 0,
                     bool playSFX = true) override;
  // ==== end damage ====

  // ==== eating ====
  // Eats `count` items of the stack and shows what changed; false when
  // nothing was eaten.
  bool eat(const rt::Ref<item::ItemValueCt>& stack, int32_t count = 1);
  // The eating itself: cooldown and count checks, gains, stat buffs, the
  // no-effect offer to drop, losses, the items leave the inventory.
  bool __eat(const rt::Ref<item::ItemValueCt>& stack, int32_t count);
  // How many items of the stack are useful to eat now, at most its count.
  int32_t getMaxEat(const rt::Ref<item::ItemValueCt>& stack);
  // Starts the eating cooldown (the "full" stat) for the difficulty's seconds.
  void onEat();
  bool healthRestoringItem(const rt::Ref<item::ItemInfo>& info);
  bool staminaRestoringItem(bool critical, const rt::Ref<item::ItemInfo>& info);
  bool oxygenRestoringItem(const rt::Ref<item::ItemInfo>& info);
  // Order of automatic eating for health: "autoEat" priority, then heal.
  int32_t healPriority(const rt::Ref<item::ItemData>& a, const rt::Ref<item::ItemData>& b);
  // Asked when a blow would leave `newHealth` (0 or less): eats one healing
  // item when that saves the player; 0 when nothing was eaten.
  int32_t autoHeal(int32_t newHealth) override;
  int32_t autoStamina(int32_t newStamina, bool critical);
  int32_t autoOxygen(int32_t newOxygen);
  // Fills health and stamina.
  void fullRestore();
  // ==== end eating ====

  // ==== tick ====
  // Once a second, with the local-change flag raised: stat timers, the
  // overlapping objects, the worn items' scripts, running costs and hiding,
  // the flight cost, the music and the player type's "handleSecond".
  void handleSecond();

 private:
  // The snapshot of `overObjects` the tick walks, kept between ticks so that
  // a second allocates nothing (a nested tick, or one after a script threw
  // through it, finds it taken and makes its own).
  std::vector<rt::Ref<world::Object>> overSnapshot_;
  // The same for the slot ids the tick walks.
  std::vector<rt::String> slotSnapshot_;

 public:
  // Wears one item of a player or vehicle by `amount` (negative repairs):
  // through the equipment when it is equipped, else in the owner's inventory.
  static void _increaseValue(const rt::Dynamic& owner, const rt::Ref<item::Item>& item, int32_t amount);
  void increaseValue(const rt::Ref<item::Item>& item, int32_t amount);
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
  rt::Ref<world::vehicle::Ability> getAbility(int32_t hotkey);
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
  // for an unknown id; false for a broken quest). A null inventory lets the requirements count in the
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
  // Writes nothing else and changes nothing. Vitals outside 0..65,535 are
  // written clamped; the vehicle block holds the vehicle's definition id,
  // its own record and, while `Area.__WRITE_IDS` is set, its u24 object id
  // (a vehicle without an id is then written as no vehicle).
  void write(const rt::Ref<rt::io::Output>& out) override;
  // Reads a record of save `version` (11 to 81) into this player, converting
  // older layouts. A missing item, object or area definition is reported
  // with its id and sets `Main.error`; the rest loads. A vehicle that cannot
  // be mounted is dropped ("Failed to mount vehicle: "); when its data was
  // inline (versions 54 to 61) nothing after it can be found: from 56 on the
  // rest of the record keeps its defaults, before 56 the read fails.
  void read(const rt::Ref<rt::io::Input>& in, int32_t version) override;
  // `grant`: the record is the local player's own save (achievements found
  // in the state's parts of records before 66 are granted on this machine).
  void read(const rt::Ref<rt::io::Input>& in, int32_t version, bool grant);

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

 private:
  void writeVehicle(const rt::Ref<rt::io::Output>& out);
  void readOldCoins(const rt::Ref<rt::io::Input>& in);
  void readOldWeapon(const rt::Ref<rt::io::Input>& in);
  void readOldStats(const rt::Ref<rt::io::Input>& in, int32_t version);
  // False when the rest of the record cannot be found after the vehicle.
  bool readVehicle(const rt::Ref<rt::io::Input>& in, int32_t version);
  bool inlineVehicleLost(int32_t version, const rt::String& why);
  void mountRead(const rt::Ref<world::ObjectInfo>& def, const rt::Ref<rt::io::Input>& data, int32_t version);
  void markSeen();
  // The id of the first new-game entry the data registered, or null.
  static rt::String firstEntryId();
  void defaultLooks(int32_t version);
  void equipBackSlot();

 public:
  // ==== end record ====

  // ==== rules ====
  // Movement rules: blocking, footing, falls, flight, water, speed and step costs.
  // They are queries asked before a step (by the local controller, vehicles
  // and scripts); none changes the area or the player, except that every
  // flight choice (`getFlight`) leaves its answer in `_flight`.
  //
  // Cells: a front or back entry is the layer's palette index, -1 for an
  // empty layer and for every cell of a missing chunk (whose water byte
  // reads 0); reading never makes a chunk.

  // ---- blocking and footing ----
  // What stands in cell (x, y) for a step from (fromX, fromY): WALL when a
  // room structure refuses the crossing (only asked for a real move between
  // two cells) or the cell is closed to the player, else the front entry
  // (-1: free, else the palette index of the tile to dig). Without an area
  // the cell is WALL.
  static int32_t _getTileBlockId(const rt::Ref<world::Area>& area, int32_t fromX, int32_t fromY, int32_t x,
                                 int32_t y);
  // The block query from the player's own cell in its own area.
  int32_t getTileBlockId(int32_t x, int32_t y);
  // The block query as a tile: the "empty" tile for WALL, null for a free
  // cell (and without an area), else the palette's tile.
  rt::Ref<tiles::Tile> getTileBlock(int32_t x, int32_t y);
  // The player may be in (x, y): the world object's rule, or else walking
  // support of the cell above, that is a front or back tile in (x, y) itself
  // or water just above it (the player climbs along back walls).
  bool canEnterTile(int32_t x, int32_t y) override;
  // The controller's entry test: an upward step (dy < 0) needs the world
  // object's rule alone, every other step the player's.
  bool _canEnterTile(int32_t x, int32_t y, int32_t dy);
  // Walking support of (x, y): water there, or a front or back tile below
  // it (flight does not count). False without an area.
  bool enterTileWalk(int32_t x, int32_t y);
  // Footing on cell (x, y) (the cell below the one entered; `tile` its front
  // tile or null): the flight choice is always made first; then a tile, a
  // usable flight item below its ceiling row (y > -height), or water below
  // a cell that is not open holds the player. False without an area when
  // neither a tile nor flight holds it.
  bool canStandOn(const rt::Ref<tiles::Tile>& tile, int32_t x, int32_t y) override;
  // The player may always go into water.
  bool canGoUnderwater() override;
  // Rows by which row y lies below maxDepth, never negative (area and x
  // are not needed).
  static int32_t _getCrushDepth(const rt::Ref<world::Area>& area, int32_t x, int32_t y, int32_t maxDepth);
  // Position of the vehicle ridden, else of the player: in tile units
  // without rounding, its width, its facing from its sprite's horizontal
  // scale (1, -1, 0 for a zero scale or no sprite) and the centre of its
  // bounds in tile units.
  double _getTileX();
  double _getTileY();
  int32_t _getWidth();
  int32_t _getFacing();
  double getTileCenX();
  double getTileCenY();

  // ---- walking, jumping and falling ----
  // False when the player is in no area or a structure under its bounds
  // takes the step over (the first that does ends the search).
  bool canMove(int32_t dx, int32_t dy, double amount);
  // True when nothing holds the player in its cell (x, y): neither the
  // world object's entry rule (water, footing, flight, a back tile below)
  // nor a structure that takes a standing step over.
  bool canFall(int32_t x, int32_t y);
  // The player type allows it (canJumpIntoWater is not "false") and the
  // state has the flag "jump_water".
  bool canJumpIntoWater();

  // ---- speed and costs ----
  // Time units of a one-tile move: the base speed times 0.8 to the power of
  // the flight item's speed while flying, else of the "speed" stat (1 while
  // the walk key is held); times 1.5 when overweight and not flying.
  double getSpeed();
  // Stamina of one tile: 0.5 x 0.75^endurance plus the difficulty's
  // penalty for the weight above capacity (none for no excess), all times
  // the flight item's cost while flying.
  double getStepCost();
  // The carried weight above the capacity, 0 when not above it.
  double overweight();

  // ---- flight ----
  // Rebuilds `flight` (the equipped flight items, in slot order) and
  // `_pump` (the last equipped item with a pump record), refreshes the
  // choice, and re-evaluates the surroundings when flight gear was put on
  // or taken off in an area.
  void updateFlight();
  // Whether the player flies at pixel row y (default its `yTile`): a usable
  // flight item below its ceiling, not in water, nothing to walk or climb
  // on, and no structure holding the player.
  bool isFlying(const rt::Dynamic& y = rt::Dynamic());
  // Why an upward step from `row` failed: warns about the weight or the
  // empty storage of the highest reaching flight item that is not usable;
  // nothing when a reaching item is usable or none reaches.
  void showFlightWarning(int32_t row);
  // The text `showFlightWarning` shows for `row` (an observable text), or
  // null when it shows none.
  rt::Dynamic flightWarningText(int32_t row);
  // Whether `flight` holds any item, usable or not.
  bool hasFlightEquip();
  // Whether the flight choice holds the player at pixel row y (default
  // `yTile`).
  bool canFly(const rt::Dynamic& y = rt::Dynamic());
  // Whether the definition is equipment (an `item::Equipment`).
  static bool isEquip(const rt::Ref<item::ItemInfo>& info);

  // ---- water ----
  // Whether the cell of the vehicle ridden, else of the player, is water;
  // false without an area.
  bool isUnderwater();
  // Whether the item works: always on land; in water weapons and shields
  // only with underwater="true", everything else unless underwater="false".
  static bool checkUnderwater(const rt::Ref<item::ItemInfo>& info, bool underwater);

 private:
  // The usable flight items' checks of `getFlight` for one item.
  bool usableFlight(const rt::Ref<item::Equipment>& e);
  // The vehicle ridden, else the player.
  world::BaseObject* mover();

 public:
  // ==== end rules ====

  // ==== position ====
  // Position, facing, teleports, connections, structures, vehicles, the jump and water exits.

  // ---- position hooks and the published position ----
  // A remote player's move pushes the structures, then the objects, it
  // stands against (the first that takes the move stops the asking).
  void changePosition(int32_t x, int32_t top) override;
  // Publishes the local player's position, then follows the structure under
  // the player (over/out, `_offsetY`), the action target and the overlapped
  // objects.
  void onPositionChanged() override;
  // Runs the position update again (re-picks the action target and overlaps).
  void overlapChanged();
  // Places the sprite at the centre of the bounds lowered by `_offsetY`
  // (a change of height glides over 5 frames), moves the camera, pumps again
  // and refreshes the music.
  void moveRenderer(int32_t oldX, int32_t oldY, bool stop = false) override;
  // False while the "pickaxe" slot's definition names a state flag that is
  // not set (the camera then keeps the player low in the view).
  bool cameraCentered();
  void addedToArea() override;
  void removedFromArea(const rt::Ref<rt::Object>& area) override;
  // +1 when bit 0 of `__flags` is set, else -1.
  int32_t __getFacing();
  // `__flags` from a horizontal scale and the riding state; the caller
  // holds `mutex`.
  void __setFacing(double x, bool riding = false);

  // ---- teleports and edge connections ----
  // Front ends of `doTeleport`: tiles of the area with id `loc` (no row:
  // row -1), pixels of a known area, the return point.
  void teleport(const rt::String& loc, int32_t tx, const rt::Dynamic& ty = rt::Dynamic(), bool setReturn = false);
  void teleportTo(const rt::Ref<rt::Object>& area, int32_t x, int32_t y);
  void returnTeleport();
  // The vehicle's area while riding, else the player's.
  rt::Ref<rt::Object> getCurrentArea();
  // The area the player respawns in: the respawn element's "area", else "start".
  rt::Ref<rt::Object> getDefaultArea();
  bool inTempArea();
  // True while a return point exists.
  bool inDungeon();

  // ---- structures and vehicles ----
  // Prepares the structure under the player to be operated, unless the
  // player can fly there, something holds it, the structure is entered only
  // by selecting, or the cell is closed or water.
  void enterStructure();
  rt::Ref<structure::Structure> getCurrentStructure(bool useVehicle = false);
  // True when a structure in the player's bounds takes over its movement.
  bool willConsumePlayerMove();
  // Dismounts a drone whose home is in `rect` and the player when its rider
  // is in `rect`; true when the player (or its vehicle) is in the region.
  bool inAreaBoundsDismount(const rt::Ref<rt::Object>& area, const rt::Ref<platform::geom::Rectangle>& rect);

  // ---- the interstellar jump ----
  // The stages after take-off, each started by the end of the one before.
  void ftlAnim(const rt::Ref<rt::Function>& cb, const rt::Ref<rt::Object>& ship);
  void ftlAnimEnd(const rt::Ref<rt::Function>& cb, const rt::Ref<rt::Object>& ship);
  void doMoveFade(const rt::Ref<rt::Function>& cb, const rt::Ref<rt::Object>& ship);
  void doMove(const rt::Ref<rt::Function>& cb, const rt::Ref<rt::Object>& ship);

 private:
  // The sprite of the ship the player is in now (its vehicle's, else its own).
  rt::Ref<lerps::LerpSpriteBase> shipSprite();
  // Runs the take-off animation `name` through `playAnimVehicle` by name.
  void playShipAnim(const rt::String& name);
  // Moves `ship` to y `y` at 1/128 frames a pixel inside a modal transition,
  // then runs `next`.
  void modalMove(const rt::Ref<rt::Object>& ship, int32_t y, const rt::Ref<rt::Function>& next);
  // The area definition of `id`, logging "No Area found: " for a missing
  // non-empty id.
  static rt::Ref<orvexfl::IXml> areaDefinition(const rt::String& id);
  // Shows the area a teleport leads to (the shell's `setArea`).
  void showArea(double scale, const rt::Ref<world::Area>& to, const rt::Ref<lerps::LerpSpriteBase>& vehicleSprite);
  // The listener of the area's structure changes (`updateStorehouse`).
  rt::Ref<rt::Function> storehouseListener_;

 public:
  // ==== end position ====

  // ==== surroundings ====
  // Overlaps and the action target, looks, light, sounds and talk, popups and warnings.

  // ---- the item and equipment members the surroundings ask ----
  // The object the player can act on now, or null: a person (another
  // player, an NPC, a vehicle, an attackable object right ahead), else an
  // object the player stands at, else the fishing spot in fishable water
  // ahead or the water exit onto a free ledge. With `checkBusy`, nothing
  // while an equipment use still plays.
  virtual rt::Dynamic getActionObject(bool checkBusy = true);
  // Joins the storehouse serving the player's area (else the interior's
  // vehicle inventory) with the own inventory in `storehouseInventory`,
  // in the order `STOREHOUSE_PRIORITY` asks.
  virtual void updateStorehouse(const rt::Dynamic& event = rt::Dynamic());
  // The select key: operates the remembered structure when it must be
  // operated by select, else the remembered action object (shift sends it
  // behind the others instead).
  virtual void onSelect();
  // Whether a vanity item is in use for `slot` or for any of the other
  // slots the item occupies (`def->slots`); a vanity slot covers the slot
  // of its own id and the one it is named for ("vanity_<slot>").
  virtual bool hasVanity(const rt::Ref<item::ItemInfo>& def, const rt::String& slot);
  // The cancel key: the player type's (or the ridden vehicle's) "onCancel"
  // event, with `showOptions` when none is defined.
  virtual void onCancel();

  // ---- overlaps and the action target (local player only) ----
  // Recomputes `overObjects` from the area's object index at the player's
  // bounds (overlap ratio 0.5, hit box meeting the bounds): "over" for each
  // newcomer in the index's order, then "out" for each one left behind, in
  // the old list's order.
  void _objectOverlapCheck();
  // Re-picks the action target when `getActionObject(true)` differs from
  // `object`, then runs `_objectOverlapCheck`; nothing without an area.
  void objectOverlapCheck();
  // Drops the action target (exits) and fades the ridden vehicle's tooltip.
  void clearOverlap();
  // A player never takes the action target from a structure.
  bool hasPriority(const rt::Ref<rt::Object>& player, bool flag) override;
  // The first object of `area` (or, depth first, of the interiors of its
  // rideable objects other than the player's own area) whose definition id
  // is `id`; null when none.
  rt::Ref<world::Object> checkAreaForNPC(const rt::Ref<rt::Object>& area, const rt::String& id);
  // checkAreaForNPC over the player's area, then every other live area.
  rt::Ref<world::Object> getNPC(const rt::String& id);
  // Calls `fn` for every object of `area` and of the interiors reached from
  // it; an area `filter` answers false for is skipped with its interiors.
  void checkAreaForObjects(const rt::Ref<rt::Object>& area, const rt::Ref<rt::Function>& fn,
                           const rt::Ref<rt::Function>& filter = nullptr);
  // checkAreaForObjects over the player's area, then every other live area.
  void getAllObjects(const rt::Ref<rt::Function>& fn, const rt::Ref<rt::Function>& filter = nullptr);

  // ---- looks ----
  // The local player's sprite (`PlayerRenderer`) or another player's
  // (`RemotePlayerRenderer`); its removal from the stage stops the looping
  // sound; then the equip scripts, the familiar and the type's
  // "createRenderer" event run.
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  // The layered tile of `colors` and `offsets` with the hair hidden or
  // clipped by `showHair`; the "hair" entry is restored afterwards.
  rt::Ref<orvexfl::AutoTileBitmap> makeTile();
  // A self-running, centred animation of the player (no hair rule) with its
  // beard, tinted by the "hair" colour, as a child.
  rt::Ref<tiles::render::StaticPlayAnimation> createSimpleSprite(const rt::String& name);
  // The type's "<name>_anim", else its "animation" prefix (or "player") and
  // "." before the name.
  rt::String getAnim(const rt::String& name);
  // The beard's tile (a TileOffsetRenderer when drawn at an offset), or null.
  rt::Dynamic getBeardTile();
  // The beard animation for `name`, else its "idle", else "single".
  rt::String getBeardAnim(const rt::String& name);
  // The colour of the arms: `colors` at the type's "armColor" (or "skin"),
  // grey 0xA3A3A3 without it.
  int32_t getArmColor();
  // 0: no arm layer, 1: arm layer, 2: arm layer with the idle pose in place
  // of the swimming one.
  int32_t showArms();
  // Stores both maps and announces a full looks change.
  void updateSprite(const rt::Ref<rt::StringMap<int32_t>>& colors,
                    const rt::Ref<orvexfl::LayerManager::Offsets>& offsets);
  // Recomputes `viewHiddenEq` (equipment) and `viewHidden` (equipment or the
  // area's definition); each announces only a change.
  void updateHidden();
  // Whether a held item shows: always when its "unequip" is "false", else
  // when it works at this depth (`underwater`).
  bool isVisible(const rt::Ref<item::ItemInfo>& def, bool underwater);
  // Every player but the local one is drawn behind the others.
  bool isBack() override;
  // The frame of "player.idle".
  rt::Ref<tiles::Frame> getIconFrame() override;
  // The centre of the vehicle ridden, else of the player, in pixels, and its
  // tile cell.
  double getVCenterX();
  double getVCenterY();
  int32_t getVTileX();
  int32_t getVTileY();

  // ---- light, sounds and talk ----
  // The type's sight plus the "sight" stat.
  int32_t getLightRange();
  // The type's modifier light of the current "light" stat, or null.
  rt::Ref<world::LightInfo> getModLight();
  // Local player only: stops the looping sound and, while the sprite of the
  // vehicle ridden (else of the player) is on the stage, loops the sound
  // registered as `name` in `channel` (null when none is registered).
  void playSFX(const rt::String& name);
  void stopSFX(const rt::Dynamic& event = rt::Dynamic());
  // The voice (`talkSfx`) while text is revealed gradually; endSpeak stops it.
  void beginSpeak();
  void endSpeak();
  // The sprite's animation, or `onComplete` at once without a sprite.
  void playAnimation(const rt::String& name, const rt::Ref<rt::Function>& onComplete, bool loop = false) override;
  // Shows the animation on the player's sprite, or the vehicle's own
  // animation for `name` on the ridden vehicle's sprite.
  void playAnimVehicle(const rt::String& name);
  // Local player in an area, no storm: the music in charge re-picks its track.
  void updateMusic();

  // ---- popups and the HUD ----
  // The HUD (made once): first every storage entry still missing is made
  // and announced ("add_storage"), every storage recomputes.
  rt::Ref<ui::PlayerGUI> getGUI();
  // Makes the player's HUD current again while no HUD is.
  void refreshGUI();
  // Tears the HUD down; the object is kept for a later refresh.
  void destroyGUI();
  // Local player only: the popup of an obtained item (with a custom name as
  // an item of it), the "item" sound unless `sound` is false.
  rt::Ref<ui::ItemPopup> itemPopup(const rt::Ref<item::ItemInfo>& def, int32_t count = 1,
                                   const rt::String& name = rt::String(), bool sound = true);
  // The same for a list of item stacks side by side; the last popup.
  rt::Ref<ui::ItemPopup> multiItemPopup(const rt::Ref<rt::Array<rt::Ref<item::ItemCt>>>& items, bool sound = true);
  // The options menu on layer 2 of the application's container.
  void showOptions();

 private:
  // Plays the "item" sound effect once.
  static void playItemSound();
  // Whether the cell at the centre of the vehicle ridden, else of the
  // player, is water.
  bool centreUnderwater();

 public:
  // ==== end surroundings ====

  // ==== items ====
  // Which inventory an item operation works on, gaining, counting and
  // dropping items, seen and sticky items, carrying weight, hotkeys and the
  // script-facing item lookup. Popups, sounds and warnings come only for the
  // local player; on any other player the same operations change state
  // silently.
 public:
  // ---- inventory in use and gaining items ----
  // The inventory network watchers follow: `inventory`.
  rt::Dynamic getWatchInventory() override;
  // Same as `currentInventory`.
  rt::Dynamic getCurrentInventory();
  // The inventory for item operations at the player's position: the ridden
  // vehicle's full inventory, else `storehouseInventory` (with
  // `storehouse`) or `inventory`, joined with the containers the area
  // offers within 3 tiles around the player's bounds.
  rt::Ref<item::BaseInventory> getInv(bool storehouse = false);
  // Looks the id up ("No Item found: ") and adds `count` of it.
  void addItem(const rt::String& id, int32_t count = 1);
  // Adds `count` (a negative count removes) to `storehouseInventory` when
  // `storehouse` is set, else to the inventory in use; the local player gets
  // the item popup (and the "item" sound with `sound`) and the weight check.
  // A removal the inventory refuses shows nothing. Gives the popup, or null.
  rt::Ref<ui::ItemPopup> addItems(const rt::Ref<item::ItemInfo>& item, int32_t count = 1, int32_t value = 0,
                                  const rt::String& name = rt::String(), bool sound = true, bool storehouse = false);
  // Adds every stack to the inventory in use; one popup listing them for the
  // local player, then the weight check.
  rt::Ref<ui::ItemPopup> addMultiItems(const rt::Ref<rt::Array<rt::Ref<item::ItemCt>>>& stacks, bool sound = true);
  // Drains an iterator of item stacks ("hasNext"/"next") into addMultiItems.
  rt::Ref<ui::ItemPopup> addLoot(const rt::Dynamic& loot);
  // Pairs of item id and count (an array); ids without a definition are
  // skipped; null when no pair was valid.
  rt::Ref<ui::ItemPopup> _addMultipleItems(const rt::Dynamic& list);

  // ---- counts and holding tests, by item id ----
  int32_t getItemCount(const rt::String& id);
  int32_t getItemCountIncEquipment(const rt::String& id);
  int32_t getItemCountStorehouse(const rt::String& id);
  bool hasItem(const rt::String& id);
  bool hasItemStorehouse(const rt::String& id);
  // Whether the own inventory holds an item of the category named `type`
  // ("none": the built-in category; unknown or null: the default one).
  bool hasItemType(const rt::String& type);
  // Brings the count in the inventory in use to `count`, silently.
  void setItemCount(const rt::String& id, int32_t count);
  // Removes `count` of the stack from the own inventory; the local player
  // hears the "drop" sound. Nothing is placed in the world.
  void drop(const rt::Ref<item::ItemValueCt>& stack, int32_t count);
  // Whether the player holds anything that stores coins.
  bool includeCost();
  // The share of the price a sale gives: 0.7 ^ (2 / (b + 2)) with b the
  // "bargaining" stat, a stat below 0 counting as 0.
  double getSalePercent();

  // ---- seen and sticky items ----
  // Records a first sight of the definition, showing the found-item popup
  // (local player, the type's "foundItemPopup" "true", ITEM_DISCOVER).
  void checkSeenItem(const rt::Ref<item::ItemInfo>& item);
  bool hasSeenItem(const rt::String& id);
  // Records the id and dispatches "seen_item".
  void setSeenItem(const rt::String& id);
  bool isItemSticky(const rt::String& id);
  // Changes the pin; a change dispatches "sticky_changed".
  void setItemSticky(const rt::String& id, bool sticky);

  // ---- carrying weight ----
  // The weight carried (`inventory`'s), as an Int.
  rt::Dynamic getWeight() override;
  // The weight (plus `extra`) above the capacity, never below 0.
  int32_t getOverweight(int32_t extra = 0);
  // Local player: warns ("weight") and flashes the sprite when the weight
  // plus `extra` is above the capacity.
  void weightCheck(int32_t extra = 0);
  // A walking sprite restarts its walk so its pace follows the weight,
  // keeping its body frame.
  void updateWeight();

  // ---- hotkeys and item selection ----
  // Hotkey slots hold an item's id, optionally "|" and its parameter text;
  // several items (an outfit) are joined with "&". Indexes run 0 to
  // MAX_HOTKEY; others are refused (logged) so the record's count fits.
  static constexpr int32_t MAX_HOTKEY = 254;
  rt::String itemToHotkey(const rt::Ref<item::Item>& item);
  rt::Ref<item::Item> hotkeyToItem(const rt::String& text);
  // Encodes the item into the slot; the same text elsewhere is cleared.
  void setHotkey(int32_t index, const rt::Ref<item::Item>& item);
  void _setHotkey(int32_t index, const rt::String& text);
  // The decoded items of a slot, null for an empty slot.
  rt::Ref<rt::Array<rt::Ref<item::Item>>> getHotkey(int32_t index);
  // Uses the slot's item (repair or fuel into the ridden vehicle, else its
  // first action), or equips the outfit; false when nothing applied.
  rt::Dynamic useHotkey(int32_t index);
  // `text` with the codes of what equipping `def` would take off in front.
  rt::String getReplacedSlots(const rt::Ref<item::ItemInfo>& def, const rt::String& text);
  // A reference (an `ItemValue`: `EquipmentSlot` or `InventoryValue`) to
  // the equipped item of that id, else to one held item; null when none.
  rt::Dynamic selectItem(const rt::String& id);

 private:
  // False (logged) for an index outside 0..MAX_HOTKEY.
  static bool validHotkey(int32_t index);
  // Grows `hotkeys` to take `index`.
  void storeHotkey(int32_t index, const rt::String& text);
  // Whether pickups while riding run the weight check (not riding, or a drone).
  bool pickupWeightCheck();

 public:
  // ==== end items ====

  // ==== equip ====
  // Tool choice, equipment and vanity changes, and using equipment. None of
  // the choosers changes the inventory or the equipment. The modified value
  // of a stat is the definition's base value plus the modifier's attribute
  // of the same name (custom name parameter "m"; 0 when absent or no number).
 public:
  // ---- tool choice ----
  // (`getPickaxe` itself is declared with the core members above.)
  // Modified "mine" of the item in use in the "pickaxe" slot, 0 when empty.
  int32_t getMine();
  // The pickaxe's break power plus the "mine_speed" stat; with `useFamiliar`
  // a summoned familiar is told its mining boost was used.
  double getBreakPower(const rt::Ref<item::Equipment>& pickaxe, bool useFamiliar = false);
  // The item to strike `target` with (a weapon of range 0 in the "weapon"
  // slot's kind, best score), or null.
  rt::Ref<item::Item> getMeleeWeapon(const rt::Ref<rt::Object>& target);
  // The power used to rank weapons against `target`: 0 for an item that
  // consumes another ("u"), else the target's attack power adjusted by one
  // for a critical or resisted element, never below 0.
  static int32_t getSortAttackPower(const rt::Ref<rt::Object>& target, int32_t attack, int32_t cut, int32_t spirit,
                                    const rt::Ref<world::Element>& element, bool flag,
                                    const rt::String& customName);
  // The item to fish with, or null.
  rt::Ref<item::Item> getFishingRod();
  // What using `item` consumes: the item itself when it needs nothing ("u"),
  // else the needed item (equipped or from the inventory) or null, with a
  // "use_missing" warning when `warn` is set.
  rt::Ref<item::Item> getUseItem(const rt::Ref<item::Item>& item, bool warn = false);

  // ---- equipment and vanity changes ----
  // (`changeEquipment`, `changeEqState`, `change_equipment_vanity` and
  // `hasVanity` are declared above with the core and surroundings members.)
  // Settles the look after vanity changes: the stage's one-shot
  // "enterFrame" listener, also called directly for a loaded player.
  void change_vanity(const rt::Dynamic& event = rt::Dynamic());
  // Equips one item of definition `id` from the inventory.
  void equipItem(const rt::String& id, bool onlyIfEmpty = true);
  bool isEquipped(const rt::String& id);
  // The "no_equip" warning naming `item` (placeholder unfilled for null).
  void noEquip(const rt::Ref<item::Item>& item);
  // Iterator (hasNext/next) over the equipment items: the worn ones passing
  // `isEquip` in slot order, then the inventory's.
  rt::Dynamic _getEquipment();
  // The item's definition as equipment, null otherwise (also for null).
  static rt::Ref<item::Equipment> asEquipment(const rt::Ref<item::Item>& item);

  // ---- using equipment ----
  // Whether `item` could be used now (durability, equipment, underwater,
  // ammunition when `checkProjectile`, storage); no side effects.
  bool canUseEquipment(const rt::Ref<item::Item>& item, bool checkProjectile = true);
  // One use of `item`: equip test, durability, ammunition (taken first),
  // "canAttack" conditions, storage and stamina costs, sound, "use" event.
  // `projectile` null lets the item choose; `source` null means `item`.
  bool useEquipment(const rt::Ref<item::Item>& item, const rt::Ref<item::ItemInfo>& projectile = nullptr,
                    const rt::Ref<item::Item>& source = nullptr);
  // ceil(cost / e) with e the modifier's "efficiency" of `customName`; the
  // cost unchanged unless e is a finite number above 0.
  static int32_t applyEfficiency(int32_t cost, const rt::String& customName);

 private:
  // The equipment candidates of the choosers: worn items (slot order), then
  // the inventory's, both filtered by `isEquip`.
  std::vector<rt::Ref<item::Item>> equipmentCandidates();
  // The item in use in a tool slot when that slot is locked (unequip="false"
  // with `checkUnequip`), else null.
  rt::Ref<item::Item> lockedTool(const rt::String& slot);
  // "[color=ff2222]" + icon + " " + shown name + "[/color]".
  static rt::String warningLabel(const rt::Ref<item::ItemInfo>& info, const rt::String& customName);
  // Set while `change_vanity` waits for the stage's next frame.
  rt::Ref<rt::Function> vanityFrameListener_;

 public:
  // ==== end equip ====

  // ==== combat ====
 public:
  // ---- mining a tile and pumping ----
  // Whether `tool` (the pickaxe's definition) can pay its storage cost now;
  // false after the storage type's "warning" text. The tile, its cell and
  // its mine cost are not consulted.
  bool canMineTile(const rt::Ref<item::Equipment>& tool, const rt::Dynamic& tile, int32_t tx, int32_t ty,
                   int32_t cost);
  // What breaking the tile at (tx, ty) of mine cost `cost` does to the
  // player: the loot arrives (through the loot-collect effect while the area
  // is shown, else at once), the tool wears, its storage pool and the
  // player's stamina are spent and the player gains cost + 1 experience.
  // The tool's modifier "efficiency" divides wear, storage and stamina
  // (rounded up), only when it is a finite number above 0.
  void mineTile(const rt::Ref<item::Item>& tool, const rt::Dynamic& tile, int32_t tx, int32_t ty,
                const rt::Ref<item::ItemCt>& loot, int32_t cost);
  // Whether the equipped pump (`_pump`) can run now; false without one.
  bool canPump();
  // Pays one use of the equipped pump and gives its slot name (null without
  // a pump).
  rt::String doPump();

  // ---- attacks ----
  // A hit that `player` lands with the weapon `item` on `target`, swung by
  // `attacker` (the player itself, or a vehicle or familiar for it): the
  // weapon's "onAttack" script (local player; it may cancel), the damage
  // kinds with the player's stats, the critical roll, the target's health
  // change, knockback, health steal, hit effect, hit sound and experience.
  // False when the hit was cancelled or the weapon has no damage kind.
  static bool attackObject(const rt::Ref<world::Object>& attacker, const rt::Ref<Player>& player,
                           const rt::Ref<item::Item>& item, const rt::Ref<world::Object>& target);
  // Makes the local player's controller use the weapon (with the
  // projectile); nothing for another player, without a sprite or an item.
  void useWeapon(const rt::Ref<item::Item>& item, const rt::Ref<item::ItemInfo>& projectile = nullptr);
  // The "miss" popup one tile above the player.
  void miss();
  // The random source of the critical roll: a uniform number in [0, 1).
  // Null uses the runtime's uniform random; tests set their own.
  static double (*criticalRoll)();
  static double rollCritical();
  // Whether a roll r makes a hit critical for the "critical" stat c (below 0
  // counts as 0): r^(5 / (c + 4)) > 0.9.
  static bool isCriticalRoll(double r, int32_t critical);

  // ---- defence ----
  // Only the blunt part counts against a player, none from a player while
  // PvP is off.
  int32_t attackPower(const rt::Dynamic& attack, const rt::Dynamic& cut, const rt::Dynamic& spirit,
                      const rt::Dynamic& element, const rt::Dynamic& fromPlayer) override;
  // False while the player's game is paused.
  bool canAttack() override;
  // The local player who has moved for more than 15 frames dodges ("dodged").
  bool canHit() override;
  bool canDodge() override;
  // The "evasion" stat.
  rt::Dynamic getEvasion() override;
  // The worn equipment's defence (the shield slot aside): pieces that work
  // at this depth and are not worn out, with the element defence for a hit
  // with an element; the "defense" stat is added to a total of 1 or more.
  // With `wear`, each counting piece wears by 1.
  int32_t getDefense(const rt::Ref<world::Element>& element, bool fromBehind, bool critical, bool wear) override;
  // The element of the armour, else of the head item, else the type's.
  rt::Ref<world::Element> getDefenseElement() override;
  // The difficulty's damage curve, rounded half up, at least 1.
  int32_t modifyAttack(int32_t power, const rt::Dynamic& attacker) override;
  // The local player is stunned for 40 + 10 x "stun_resist" and pushed;
  // a knockback while an earlier stun runs is ignored.
  void knockback(int32_t amount, bool ignoreObjects = false) override;
  // At most one hit effect per HIT_EFFECT_COOLDOWN time units on the sprite.
  void hitEffect(const rt::Ref<world::HitEffect>& effect, const rt::Dynamic& x, const rt::Dynamic& y,
                 bool runWhilePaused = false, bool flip = false, double scale = 1.0) override;
  // False for the player's own vehicle; players hurt each other only with PvP.
  bool projectileCanHurt(const rt::Dynamic& owner) override;
  bool projectileKillCollect() override;
  // The reaction of a worn item (the raised shield before it blocks, the
  // armour) to a hit by `attacker`: its "onBlock" script, its hit effect
  // and "reflect" damage on an attacker that stands against the player.
  void handleHit(const rt::Ref<item::Item>& shield, const rt::Dynamic& attacker);
  // ==== end combat ====

  // ==== actions ====
 public:
  // Acting on what is around the player: the action target, the give
  // window other players open on this one, the select and cancel keys (their
  // bodies stand with the surroundings) and the familiar.

  // Search filter of `getActionObject`'s first pass: other players,
  // vehicles (layer 3), NPCs and attackable objects right ahead; nothing
  // invisible.
  bool isPerson(const rt::Ref<rt::Object>& obj, int32_t layer);
  // Search filter of the second pass: visible objects that cannot be
  // damaged and are not on the vehicle layer.
  bool notPerson(const rt::Ref<rt::Object>& obj, int32_t layer);
  // Whether `obj`'s hit box meets the 8-pixel strip just ahead of the
  // player (loop-aware).
  bool inRange(const rt::Ref<rt::Object>& obj);
  // The "multiplayer" text "give_items" for the local player standing at
  // another player; null otherwise.
  rt::Dynamic getAction(const rt::Ref<rt::Object>& player) override;
  // `player` gives items to this player: opens the two-sided give window.
  void onOperate(const rt::Ref<rt::Object>& player) override;
  // Reports every other object (with its bounds) to `callback`; false.
  bool checkObject(const rt::Ref<rt::Function>& callback, const rt::Ref<world::Object>& other) override;
  // Whether the area of the ridden vehicle, else the player's own, lets a
  // familiar be summoned (it is external).
  bool canSummonFamiliar();
  // The local player's familiar is changed (summoned) again; false for
  // every other player.
  bool summonFamiliar();

 private:
  // `isPerson` and `notPerson` of the player `context` as the area's native
  // search filters.
  static bool personFilter(void* context, const rt::Ref<world::Object>& obj, int32_t layer);
  static bool notPersonFilter(void* context, const rt::Ref<world::Object>& obj, int32_t layer);
  // The "give_items" text of `getAction` and the text table it was taken
  // from (held, so a replaced table is told apart).
  rt::Ref<rt::Object> giveItemsText_;
  rt::Ref<rt::Object> giveItemsTable_;
  // The search box of `getActionObject`, reused every frame.
  rt::Ref<platform::geom::Rectangle> actionBox_;

 public:
  // ==== end actions ====

  // Scratch for the movement paths, which run every frame: a copy of the
  // bounds handed to the structure queries of `onPositionChanged`.
 private:
  rt::Ref<platform::geom::Rectangle> moveBounds_;
  const rt::Ref<platform::geom::Rectangle>& moveBounds();

 public:
  RT_CLASS(Player)
};

}  // namespace mining
