#pragma once
// The definition of one kind of vehicle, read once from a "vehicle" element
// and shared by every vehicle of that id: a rideable definition plus the
// kind class to build, speeds, fuel capacity, weight and depth limits,
// flight height, fuel and repair items, a shield, abilities, the regions
// for collecting and operating, the blocking icon and the riding music. It
// is the factory of its vehicles (`create`).
//
// Kind classes are looked up in a fixed list of the vehicle classes by the
// "type" text in any letter case (mining, boat, flying, submarine, jumping,
// spaceship, vehicle); any other text (an ability, a shield, a typo) is
// reported with the definition id and the definition builds plain
// vehicles. Speeds that are not positive finite numbers are reported and
// count as 0 (the vehicle stands still).

#include "mining/enemy/Attack.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/world/RideableInfo.hpp"
#include "mining/world/vehicle/Ability.hpp"
#include "mining/world/vehicle/Shield.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Array.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world::vehicle {

class VehicleInfo : public RideableInfo {
 public:
  explicit VehicleInfo(const rt::Ref<orvexfl::IXml>& xml);
  explicit VehicleInfo(rt::EmptyTag) : RideableInfo(rt::EmptyTag{}) {}

  // ---- fields, in declaration order ----
  // The kind class to construct; null builds plain vehicles.
  const rt::ClassInfo* type = nullptr;
  // The flight ceiling in tiles (an Int), or null.
  rt::Dynamic flight_height;
  // Cargo weight limit as a constant observable Int (0: none; always 0
  // for drones).
  rt::Ref<orvex::common::mutables::Mutable> max_weight;
  double speedX = 1;
  double speedY = 1;
  // Fuel capacity.
  int32_t fuel = 0;
  rt::Ref<rt::Array<rt::Ref<item::ItemCt>>> repairItems;
  rt::Ref<rt::StringMap<int32_t>> repairMap;
  rt::Ref<Shield> shield;
  rt::Ref<rt::Array<rt::Ref<item::Recipe>>> fuelItems;
  rt::Ref<rt::StringMap<int32_t>> fuelMap;
  rt::String block_icon;
  rt::Ref<platform::geom::Rectangle> operateHitbox;
  rt::Ref<rt::IntMap<rt::Ref<Ability>>> abilities;
  int32_t max_depth = 80;
  bool hasDefendAttack = false;
  rt::Ref<platform::geom::Rectangle> collectBounds;
  // Music forced while the local player rides, or null.
  rt::String bgm;

  // A vehicle of this definition (its kind class, else a plain Vehicle) at
  // (x, y) pixels.
  rt::Ref<world::Object> create(rt::Dynamic x, rt::Dynamic y) override;
  // "vehicle".
  rt::String getType() override;
  rt::Ref<Ability> getAbility(int32_t hotkey);
  int32_t getFuelAmount(const rt::String& id);
  int32_t getRepairAmount(const rt::String& id);
  // The fuel recipes and repair stacks, null when none (scripts get
  // iterators over them).
  rt::Ref<rt::Array<rt::Ref<item::Recipe>>> getFuelItems() { return fuelItems; }
  rt::Ref<rt::Array<rt::Ref<item::ItemCt>>> getRepairItems() { return repairItems; }
  // Script views: iterators over the lists (empty when null), the kind's
  // full class name (a name that is no vehicle kind is refused and leaves
  // plain vehicles).
  rt::Dynamic fuelItemIterator();
  rt::Dynamic repairItemIterator();
  rt::String typeName();
  void setTypeName(const rt::String& fullName);
  // `speedX` when moving with a horizontal component, else `speedY`.
  double getSpeed(int32_t dx, int32_t dy);
  double minSpeed();
  // Moves `rect` (the vehicle's box) onto the operating region: mirrored
  // about the box when `facing` is 0 or less.
  void modifyOperateHitbox(const rt::Ref<platform::geom::Rectangle>& rect, int32_t facing);

  // The kind class registered under "com.tamsinvoll.mining.world.vehicle."
  // + the capitalised name when the name is one of the vehicle kinds (any
  // letter case), else null.
  static const rt::ClassInfo* kindClass(const rt::String& name);

  RT_CLASS(VehicleInfo)

 private:
  bool hasChild(const char* name);
};

}  // namespace mining::world::vehicle
