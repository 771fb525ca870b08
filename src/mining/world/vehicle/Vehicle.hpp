#pragma once
// A vehicle: a rideable world object with its own cargo, equipment slots,
// fuel, abilities and a custom name. While parked it stands in its area's
// object list (the vehicle layer) and is saved with the area; while a
// player rides it, its controller sprite (VehicleRenderer) steers it and
// calls `handleSecond` once a second, and a vehicle ridden by the local
// player travels in that player's record instead of the area's.
//
// The class is written by concern: Vehicle.cpp (construction, life in an
// area, names, the per-second tick, script events, animations, music and
// the binding table), vehicle/Record.cpp (the saved record),
// vehicle/Mount.cpp, vehicle/Interaction.cpp, vehicle/Movement.cpp,
// vehicle/Combat.cpp, vehicle/Fuel.cpp and vehicle/Equipment.cpp. Each
// concern keeps its declarations in its own section below and its binding
// lines in the matching section of the binding table.
//
// Saved payload after the world-object record's health (little-endian):
// u24 fuel, the cargo inventory, the equipment slots with states, the name
// (u16 byte length + UTF-8, 0xFFFF for none), the interior; kinds append
// their own fields. Older saves hold less: below version 55 only the
// health, below 61 no interior, below 76 a name only when the definition
// says includeName="true".

#include <cstdint>
#include <vector>

#include "mining/Stats.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/structure/IFuelable.hpp"
#include "mining/world/ILabelled.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/vehicle/Ability.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/common/MutableString.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Function.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/WeakRef.hpp"

namespace mining {
class Player;
}

namespace mining::world::vehicle {

class Vehicle : public RideableObject, public ILabelled, public structure::IFuelable {
 public:
  // Builds a vehicle of the definition at (x, y) pixels. A definition that
  // is not a VehicleInfo leaves `vinfo` null; the vehicle then has the
  // plain defaults and no fuel capacity.
  explicit Vehicle(const rt::Ref<ObjectInfo>& info, int32_t x = 0, int32_t y = 0);
  explicit Vehicle(rt::EmptyTag) : RideableObject(rt::EmptyTag{}) {}

  // Event names: fuel changed (an IntEvent with the change), rider changed,
  // blocking changed.
  static inline const rt::Atom UPDATE_FUEL{"update_fuel"};
  static inline const rt::Atom UPDATE_MOUNT{"update_mount"};
  static inline const rt::Atom BLOCKING{"blocking"};
  static inline const rt::Atom CHANGE_FUEL{"change_fuel"};
  // The most fuel (and the most a fuel capacity) the record's u24 holds.
  static constexpr int32_t kMaxFuel = 0xFFFFFF;

  // ---- fields, in declaration order ----
  // The rider; null while parked.
  rt::Ref<rt::Object> player;
  // What the vehicle's users reach: the cargo while parked (nothing for a
  // drone), the cargo and the rider's inventory while ridden.
  rt::Ref<mining::item::CompoundInventory> fullInventory;
  rt::Ref<mining::item::EquipmentSlots> equipment;
  // Vertical drawing offset in pixels (from what the vehicle stands on).
  int32_t _offsetY = 0;
  // Whether it may move vertically (false for type="car").
  bool vertical = true;
  // The cargo.
  rt::Ref<mining::item::Inventory> inventory;
  // Limits in force, each a Pair (source, value) with a null source for
  // the definition's own value, or an item id when equipment set it.
  // `flight_height` holds null when the vehicle has no ceiling.
  rt::Ref<orvex::common::mutables::Mutable> flight_height;
  rt::Ref<orvex::common::mutables::Mutable> max_depth;
  rt::Ref<orvex::common::mutables::Mutable> efficiency;
  bool horizontal = true;
  // When true, back tiles count as walls for the vehicle.
  bool aboveGround = false;
  // Fuel units in the tank, 0 up to the definition's capacity (which the
  // record's u24 field holds).
  int32_t fuel = 0;
  int32_t offX = 0;
  int32_t offY = 0;
  // Language id of the fuel ("fuel", "power" or the definition's).
  rt::String fuelName;
  // The custom name: item parameters (such as "m", a modifier item), "&",
  // then the shown name; null while it has none. Set through `set_name`.
  rt::String name;
  int32_t hitDamage = 0;
  bool _allowFamiliar = true;
  bool _canDismount = true;
  bool blocking = false;
  bool addExp = true;
  // Drone mode: where the rider's body stays (set through `set_droneArea`),
  // its position there, and the rider's previous location when the drone
  // started.
  rt::Ref<rt::Object> droneArea;
  int32_t droneX = 0;
  int32_t droneY = 0;
  int32_t __drone_area_id = -1;
  rt::String dronePrevArea;
  int32_t dronePrevX = 0;
  int32_t dronePrevY = 0;
  // Decoration tiles of the controller by id or name, or null.
  rt::Ref<rt::StringMap<rt::Ref<rt::Object>>> tileMap;
  // The HUD while the local player rides, or null.
  rt::Ref<rt::Object> gui;
  // The object and the structure the vehicle stands over and can operate.
  rt::Ref<rt::Object> object;
  rt::Ref<rt::Object> structure;
  // Overlap state.
  rt::Ref<rt::Array<rt::Ref<rt::Object>>> overObjects;
  rt::Ref<rt::Object> overStructure;
  rt::Ref<rt::Array<rt::Ref<rt::Object>>> overEnemies;
  // The station sprite in a station area's background, or null.
  rt::Ref<rt::Object> station;
  // The interior backdrop sprite while it exists, or null.
  rt::Ref<rt::Object> bg;
  // Digging: strength (0: no digging), speed, fuel per unit of tile cost.
  int32_t mine_power = 0;
  int32_t mine_speed = 1;
  int32_t mine_fuel = 1;
  // The equipment slot shown while mining, or null.
  rt::String mineSlot;
  // Abilities granted to the vehicle by hotkey, or null.
  rt::Ref<rt::IntMap<rt::Ref<Ability>>> abilities;

  // The definition as a vehicle definition (null for any other kind).
  rt::Ref<VehicleInfo> vinfo;
  // The vehicle's own stat buffs while it lives (its record holds none).
  rt::Ref<mining::Stats> stats;

  // ---- new virtual operations, in slot order ----
  virtual bool canJump();                                                     // movement
  virtual void updateFuel(int32_t change);                                    // fuel
  virtual rt::Ref<orvex::common::MutableString> getDefaultTooltip();  // interaction
  virtual bool canDismount();                                                 // mounting
  virtual void dismountPos(const rt::Ref<rt::Object>& player);                // mounting
  virtual void onDismount(const rt::Ref<rt::Object>& player);                 // mounting
  virtual bool canInteract(const rt::Ref<rt::Object>& object, int32_t layer);  // interaction
  virtual bool canInteractStructure(const rt::Ref<rt::Object>& structure);    // interaction
  virtual bool dismountPriority();                                            // mounting
  virtual rt::Ref<platform::geom::Rectangle> getInteractBounds();             // interaction
  virtual void checkTooltip();                                                // interaction
  virtual void onMount();                                                     // mounting
  virtual bool flyWater();                                                    // movement
  virtual bool isFlying(int32_t x, int32_t y);                                // movement
  virtual bool hitTile(double delta, const rt::Ref<rt::Function>& callback, int32_t pass, int32_t tx,
                       int32_t ty);  // movement
  virtual bool hitTileFall(double delta, const rt::Ref<rt::Function>& callback, int32_t pass, int32_t tx,
                           int32_t ty);  // movement
  virtual bool canFly();                 // movement
  // The inner record: u16 health when `withHealth`, then fuel, cargo,
  // equipment, name and interior (see the top of this header).
  virtual void writeInner(const rt::Ref<rt::io::Output>& out, bool withHealth);
  // Reads what `version` wrote; bad input throws and leaves what was read.
  virtual void readInner(const rt::Ref<rt::io::Input>& in, int32_t version, bool withHealth);

  // ---- the object, its life in an area, names, tick, record ----
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  void addedToArea() override;
  void removedFromArea(const rt::Ref<rt::Object>& area) override;
  // Nothing outside an area; dismounts the rider first (after a fade when
  // the rider is away in drone mode), then leaves the object layer.
  void destroy(const rt::Dynamic& a = rt::Dynamic(), const rt::Dynamic& b = rt::Dynamic());
  bool isPlayer(bool local = false) override;
  // A vehicle goes into its area's record unless a player rides it: in a
  // save file only the local player riding it keeps it out, in a network
  // transfer any rider does.
  bool canSave() override;
  bool isBack() override;
  bool hasPriority(const rt::Ref<rt::Object>& player, bool mode) override;
  rt::String getDefaultBlood() override;
  bool canFlip() override;
  int32_t getLayer() override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version) override;
  void resetShape() override;
  // Runs the definition's script with the action flag set to whether the
  // actor is the local player, restoring it afterwards.
  rt::Dynamic runEvent(const rt::Ref<rt::Object>& player, const rt::String& name,
                       const rt::Ref<rt::Function>& continuation = nullptr, const rt::String& varName = rt::String(),
                       const rt::Dynamic& varValue = rt::Dynamic()) override;
  // The shown part of the name: what follows its first "&" (the whole name
  // without one); null when there is no name or nothing follows.
  rt::String getName() override;
  // The rider, or null.
  rt::Ref<rt::Object> getOwner() override;

  rt::Ref<VehicleInfo> getInfo();
  rt::Ref<orvexfl::IXml> getXml();
  rt::String getId();
  // The title a player sees: the shown part of the custom name, else the
  // definition's title.
  rt::Ref<rt::Object> getTitle(const rt::Ref<rt::Object>& player);
  // The label face of signs and storehouses: the whole name text.
  rt::String getLabel() override;
  void setLabel(const rt::String& text) override;
  // Stores a different name (the controller re-applies its modifiers) and
  // dispatches "change_label"; answers `text`.
  rt::String set_name(const rt::String& text);
  // The definition's "includeName" is "true": the record holds the name
  // even in saves older than names in every record.
  bool hasName();
  static bool isM(const rt::Dynamic& value, const rt::Dynamic& first, const rt::Dynamic& second);
  void resetParams();
  // Whether the size floor of one tile applies.
  bool fixSize();
  // Once a second while ridden (the controller calls it).
  void handleSecond();
  // Plays the state's animation on the controller, then its idle one;
  // `completion` runs at the end (at once without a controller or
  // animation).
  void playAnim(const rt::String& state, const rt::Ref<rt::Function>& completion = nullptr);
  // Lets the music pick its track again while the local player rides.
  void updateMusic();
  // Battery power: a capacity of 1 or more, "useBatteries" not "false", and
  // neither "fuel" nor "recipe" children.
  bool isPowered();
  // Whether the definition has child elements called `name`.
  bool hasEvent(const rt::String& name);

  // Mounting and drones
  // Presented: checks, then (behind a fade from another area, or after the
  // first-ride explanation) `doMount`. The deferred step looks again: when
  // either side left its area or the vehicle was taken, nothing happens.
  void mount(const rt::Ref<rt::Object>& player);
  bool canMount(const rt::Ref<rt::Object>& player, bool warn = true);
  void preMount(const rt::Ref<rt::Object>& player);
  void doMount(const rt::Ref<rt::Object>& player, bool instant = false);
  // Silent mount and dismount: no camera, HUD, transitions or sprite fades
  // (remote riders, saving, disconnecting players).
  void fakeMount(const rt::Ref<rt::Object>& player);
  // Seats `p` (restoring a rider after loading): a different current rider
  // is taken off at once first, then the rider's vehicle becomes this one.
  void setPlayer(const rt::Ref<rt::Object>& p);
  void dismount(bool instant = false);
  void __dismount(bool instant);
  void dismountInterior();
  void doDismount(bool instant = false);
  void fakeDismount();
  void droneDismount(const rt::Ref<rt::Function>& then);
  rt::Ref<rt::Object> set_droneArea(const rt::Ref<rt::Object>& area);
  rt::Ref<rt::Object> getDroneArea() { return droneArea; }
  void checkDroneArea();
  bool isDrone();
  bool hasControl();
  bool isMounted();
  void showDismount();
  void showGUI();
  void destroyGUI();
  // destroyGUI under the name scripts call ("hideGUI").
  void hideGUI() { destroyGUI(); }
  void smoothCamera(double oldX, double oldY);
  rt::Ref<rt::Object> showWarning(const rt::Dynamic& text);
  // Rebuilds `fullInventory` for the current rider: the cargo (not for a
  // drone), then the rider's own inventory.
  void updateFullInventory();
  // Whether the rider could stand in that cell of the vehicle's area (the
  // rider's own movement rules); the rider's area is lent for the question
  // and given back however it ends. False without a rider.
  bool canPlacePlayer(int32_t column, int32_t row);
  // The rider as a game player, or null.
  rt::Ref<mining::Player> seated() const;

 private:
  // Where a drone's rider's body stands and the rider's return point.
  struct DroneRecord {
    rt::Ref<rt::Object> area;
    int32_t x = 0, y = 0;
    rt::String prevArea;
    int32_t prevX = 0, prevY = 0;
  };
  DroneRecord droneRecord() const;
  void applyDroneRecord(const DroneRecord& record);
  // The middle of the fade of a mount from another area.
  void mountFromAfar(const rt::Ref<mining::Player>& player, const DroneRecord& body);
  // A mount that did not happen keeps no drone area counted.
  void abandonMount();
  void familiarOnMount(const rt::Ref<mining::Player>& player);
  // The body is home: its area is no longer held, the return point restored.
  void releaseDrone(const rt::Ref<mining::Player>& player);

 public:

  // Movement and tile contact
  void changePosition(int32_t x, int32_t top) override;
  void onPositionChanged() override;
  void moveRenderer(int32_t oldX, int32_t oldY, bool created = false) override;
  bool canStandOn(const rt::Ref<tiles::Tile>& tile, int32_t tx, int32_t ty) override;
  bool hasBackTile(int32_t tx, int32_t ty) override;
  bool canEnterTile(int32_t tx, int32_t ty) override;
  bool _checkTile(const rt::Ref<rt::Function>& collector, int32_t row, int32_t tx, int32_t ty) override;
  rt::Ref<platform::geom::Rectangle> getHitbox(bool base = false) override;
  bool enterTileWalk(int32_t tx, int32_t ty);
  bool isUnderwater();
  bool isAboveFlightHeight(bool ignoreOffset, int32_t offset);
  bool _isFlying();
  rt::Ref<rt::Object> getTileById(const rt::String& id);
  void runPositionChanged();

  // Overlap, combat and health
  bool projectileKillCollect() override;
  void onDeath(const rt::Dynamic& attacker, const rt::Ref<Element>& element) override;
  int32_t autoHeal(int32_t left) override;
  int32_t getDefense(const rt::Ref<Element>& element, bool fromBehind, bool critical, bool flag) override;
  rt::Ref<Element> getDefenseElement() override;
  int32_t modifyAttack(int32_t damage, const rt::Dynamic& attacker) override;
  int32_t loseHealth(int32_t amount, int32_t flags = 0, const rt::Dynamic& attacker = rt::Dynamic(),
                     const rt::Ref<Element>& element = nullptr, double direction = 0, bool playSound = true) override;
  void knockback(int32_t amount, bool ignoreObjects = false) override;
  bool isBlocking(const rt::Ref<ObjectInfo>& other) override;
  bool canCritical() override;
  int32_t attackPower(const rt::Dynamic& a, const rt::Dynamic& b, const rt::Dynamic& c, const rt::Dynamic& d,
                      const rt::Dynamic& e) override;
  bool canAttack() override;
  bool projectileCanHurt(const rt::Dynamic& projectile) override;
  bool checkObjectStructure();
  void _overStructure(const rt::Ref<rt::Object>& structure);
  rt::Ref<rt::Object> getStructure(int32_t x, int32_t y, const rt::Dynamic& a = rt::Dynamic(),
                                   const rt::Dynamic& b = rt::Dynamic());
  void overObject(const rt::Ref<rt::Object>& object);
  void updateOverlap(int32_t x, int32_t y);
  void clearOverlap();
  void objectOverlapCheck();
  void _objectOverlapCheck(int32_t x, int32_t y);
  bool healthRestoringItem(const rt::Ref<rt::Object>& item);
  bool isCollectable(const rt::Ref<rt::Object>& object);

  // Fuel, weight and cargo
  // Every change of the store keeps it within what the record's u24 field
  // holds; a script writing `fuel` by name is clamped the same way.
  static inline const rt::String INSIDE_ITSELF{"Vehicle cannot be inside itself!"};
  // `value` brought into 0..kMaxFuel.
  static int32_t fuelInRange(int64_t value);
  // Stores `next` (brought into range) when it differs from the store and
  // reports the difference through `updateFuel`.
  void changeFuel(int64_t next);
  void addFuel(int32_t amount) override;
  bool canAddFuel();
  int32_t getFuel() override;
  rt::String getFuelName() override;
  double getFuelPercent() override;
  int32_t getMaxFuel() override;
  double getMultiplier() override;
  int32_t getUsableFuel() override;
  bool hasFuel();
  void playFuelSFX() override;
  void refuel();
  void setFuel(int32_t value);
  void useFuel(int32_t amount = 1) override;
  bool spawnVehicle(const rt::Ref<item::Recipe>& recipe) override;
  rt::EventDispatcher* fuelDispatcher() override { return this; }
  // Whether the vehicle burns fuel (the opposite of battery power
  // for definitions with a capacity).
  bool burnsFuel();
  rt::Dynamic getWeight() override;
  int32_t getAddWeight(const rt::Ref<rt::Object>& leaveOut);
  bool isOverweight();
  rt::Dynamic getInventory();
  rt::Dynamic getBaseInventory() override;
  rt::Dynamic getWatchInventory() override;
  void item_added(const rt::Ref<mining::item::ItemEvent>& event);
  void manageInventory(const rt::Ref<rt::Object>& player = nullptr);
  // What the interior's objects weigh (see getWeight); throws INSIDE_ITSELF
  // when the vehicle stands in its own interior.
  int32_t interiorWeight();
  // The interior's weight as last summed (C++ only). Objects weighing what
  // their definition says are summed into `weightFixed_`; the others
  // (players, storehouses, vehicles) are kept to be asked on every call.
  // Valid while the interior's layer and the object layers' revision are
  // the ones noted; the pointers are only read then, while the layer holds
  // them.
  rt::WeakRef<rt::Object> weightLayer_;
  uint64_t weightObjects_ = 0;
  int32_t weightFixed_ = 0;
  std::vector<Object*> weightLive_;
  // Set while the vehicle is being weighed.
  bool weighing_ = false;

  // Equipment and abilities
  static inline const rt::Atom CHANGE_EQUIP{"change_equip"};
  static inline const rt::Atom CHANGE_EQ_STATE{"change_eq_state"};
  rt::Dynamic getEquipment();
  void changeEquipment(const rt::String& slot);
  void changeEqState(const rt::String& slot);
  void updateEquipment();
  bool useEquipment(const rt::Ref<rt::Object>& item, const rt::Ref<rt::Object>& projectile = nullptr);
  void manageEquipment(const rt::Ref<rt::Object>& player = nullptr);
  void updateModifier();
  void setAbility(const rt::Dynamic& ability);
  void removeAbility(const rt::Dynamic& ability);
  rt::Ref<Ability> getAbility(int32_t hotkey);
  rt::Dynamic getAction(const rt::Ref<rt::Object>& player) override;
  // Whether a definition script (an "available" or "if" test) holds: only
  // the Bool true or a number equal to 1; an error counts as false.
  static bool scriptHolds(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars);
  // Shows a refusal over the rider, when there is one.
  void warnRider(const rt::Dynamic& text);
  // The controller, or null.
  rt::Ref<rt::Object> getRenderer();
  // While a test has set it, `manageEquipment` appends the player asked for.
  static rt::Ref<rt::Array<rt::Ref<rt::Object>>> equipmentCalls;

  // Interaction and station
  void showTooltip(const rt::String& key, const rt::Ref<orvex::common::mutables::Mutable>& text) override;
  void doOperate(const rt::Ref<rt::Object>& player) override;
  rt::String getBGAnim() override;
  void _onOperate(const rt::Ref<rt::Object>& player);
  // Builds the station sprite once and places it at the vehicle's centre.
  rt::Ref<rt::Object> getStation();
  // Puts the station sprite (when there is one) at the centre of a vehicle
  // box with these left and top edges, plus the sprite offsets (`offX`,
  // `offY`) with `withOffsets`: a move passes the new edges, so the station
  // sits at the new centre.
  void placeStationAt(double left, double top, bool withOffsets);

  RT_CLASS(Vehicle)
};

}  // namespace mining::world::vehicle
