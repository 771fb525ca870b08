#pragma once
// A vehicle definition: its interior area, the entry point into it and the
// music played inside.

#include "mining/world/ObjectInfo.hpp"
#include "mining/enemy/Attack.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/Recipe.hpp"
#include "runtime/Array.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/StringMap.hpp"
#include "orvex/common/mutable/Mutable.hpp"

namespace mining::world::vehicle {

class VehicleInfo : public ObjectInfo {
 public:
  // Reads "id", "health", "interior", "x", "y" and "bgm" of the view.
  explicit VehicleInfo(rt::Ref<orvexfl::IXml> xml);
  explicit VehicleInfo(rt::EmptyTag) : ObjectInfo(rt::EmptyTag{}) {}

  rt::String interior;
  int32_t x = 0;
  int32_t y = 0;
  // Music id played inside, or null.
  rt::String bgm;

  // A `Vehicle` of this definition at (x, y) pixels (the player record
  // remounts saved vehicles through it).
  rt::Ref<world::Object> create(rt::Dynamic x, rt::Dynamic y) override;

  // ---- what a rider's hotkeys use: fuel and repairs ----
  // The fuel capacity ("fuel"; 0: the vehicle takes no fuel).
  int32_t fuel = 0;
  // Item id to the fuel or the repair one item gives, from the "fuel" and
  // "repair" child elements ("item" and "amount").
  rt::Ref<rt::StringMap<int32_t>> fuelMap;
  rt::Ref<rt::StringMap<int32_t>> repairMap;
  // The repair items as counted stacks (definition, health one unit
  // restores) and the fuel recipes (one unit of the item for its fuel), in
  // the order of the child elements; ids without an item definition are
  // reported ("No Item found: ") and left out. Resolved on first use, so the
  // items may be defined after the vehicle.
  rt::Ref<rt::Array<rt::Ref<item::ItemCt>>> getRepairItems();
  rt::Ref<rt::Array<rt::Ref<item::Recipe>>> getFuelItems();
  // The flight height ("flight_height", an Int); null when it cannot fly.
  rt::Dynamic flight_height;

  // ---- what the vehicle HUD reads ----
  // The definition's own attacks, from its "attack" child elements
  // ("damage", "type", "animation", "range", "cost", "cooldown" in frames).
  // Interim: the records only; the attack engine does not run them yet.
  rt::Ref<rt::Array<rt::Ref<enemy::Attack>>> attacks;
  // Back and front defence ("defense", 0 without; "front_defense", the
  // back value without).
  int32_t back_defense = 0;
  int32_t front_defense = 0;
  // The tile of the defend button ("block_icon"), or null.
  rt::String block_icon;
  // The definition's own hotkey abilities by slot. Interim: not read from
  // the data yet (empty).
  rt::Ref<rt::IntMap<rt::Ref<rt::Object>>> abilities;

  // ---- what the HUD's load display reads ----
  // The cargo capacity by weight ("max_weight", 0 without one), an
  // observable Int.
  rt::Ref<orvex::common::mutables::Mutable> max_weight;

  RT_CLASS(VehicleInfo)

 private:
  rt::Ref<rt::Array<rt::Ref<item::ItemCt>>> repairItems_;
  rt::Ref<rt::Array<rt::Ref<item::Recipe>>> fuelItems_;
};

}  // namespace mining::world::vehicle
