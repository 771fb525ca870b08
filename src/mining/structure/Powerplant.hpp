#pragma once
// A power plant: a fuel-burning structure that powers what is linked to it
// (by cable tiles, which it follows like every source, and by power lines
// standing left of it). It burns one fuel unit every 200 time units while it
// is in an area, whether or not anything draws power, and answers "powered"
// from its own stock alone: it never asks its links.
//
// It may house one animal: an item from the player's inventory whose id the
// definition lists in an "animal" child. The animal's "durability" D is its
// food capacity and the item's value the food eaten (0: full, D: empty).
// Food is spent before fuel, ANIMAL_CT (10) food units for one fuel unit,
// and a housed animal with food left powers the plant on its own. The plant
// is the animal's item-value holder (item actions feed and rename it
// through the plant) and exposes its one slot to the structure watcher.
//
// Definition: "animal" children (id), "maxFuel" (else 2000), "fuelName",
// "recipe" children (its fuel recipes). Events: "updated" whenever the
// housed animal changes (the slot's, dispatched again on the plant),
// "update_value" of the animal item when it eats or is fed, and the fuel
// holder's "update_fuel".
//
// Record: the fuel holder's payload, then (from save version 40) the housed
// animal as an item record (0xFFFF for none). The burn count is not saved.

#include <cstdint>

#include "mining/item/Item.hpp"
#include "mining/item/ItemValue.hpp"
#include "mining/structure/Fuelable.hpp"
#include "mining/structure/Slot.hpp"
#include "mining/structure/SlotList.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"

namespace mining::item {
class ItemParent;
}

namespace mining::structure {

class Powerplant : public Fuelable, public item::ItemValue, public SlotList {
 public:
  RT_CLASS(Powerplant)
  Powerplant() = default;
  Powerplant(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit Powerplant(rt::EmptyTag) : Fuelable(rt::EmptyTag{}) {}
  void construct(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);

  // The slot holding the animal (an empty slot: no animal); never replaced.
  rt::Ref<Slot> __animal;
  // The animal ids it accepts.
  rt::Ref<rt::StringMap<bool>> house;
  // Time units gathered toward the next burn; not saved.
  double frames = 0;

  // Food units for one fuel unit.
  static int32_t ANIMAL_CT;
  // The plant's capacity when the definition gives no "maxFuel".
  static constexpr int32_t PLANT_MAX_FUEL = 2000;
  // Time units per burn.
  static constexpr int32_t BURN_FRAMES = 200;
  // The save version from which the record carries the animal.
  static constexpr int32_t ANIMAL_VERSION = 40;

  rt::Ref<item::Item> get_animal() const;
  // Holds item (compared by reference; nothing happens for the one held).
  rt::Ref<item::Item> set_animal(const rt::Ref<item::Item>& item);
  // The animal's food capacity (its definition's "durability"); 0 without one.
  int32_t foodCapacity() const;

  // ---- SlotList ----
  rt::Ref<Slot> getSlot(int32_t index) override;

  // ---- ItemValue: the housed animal ----
  void setName(const rt::Dynamic& player, const rt::String& name) override;
  // The eaten food moves by amount within 0..D ("update_value" on a change);
  // nothing without an animal.
  void increaseValue(const rt::Dynamic& player, int32_t amount) override;
  // The animal goes back to the player.
  void remove(const rt::Dynamic& player) override;
  rt::Ref<item::Item> getItem(const rt::Dynamic& player) override;

  // ---- Structure and fuel holder ----
  bool canConnectPower() override;
  void addedToArea(const rt::Ref<rt::Object>& area, bool built) override;
  void removedFromArea(const rt::Ref<rt::Object>& area) override;
  bool isPowered(const rt::Ref<rt::DynArray>& visited = nullptr) override;
  void onOperate(const rt::Ref<rt::Object>& player) override;
  rt::String getIdle() override;
  rt::Ref<platform::display::DisplayObject> createRenderer() override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra = rt::Dynamic()) override;
  void _removeBy(const rt::Ref<rt::Object>& player) override;
  rt::String getAnimation() override;
  // Food first (up to ANIMAL_CT a unit), then the stock for what is left.
  void useFuel(int32_t amount = 1) override;
  // The stock plus the whole fuel units the animal's food makes.
  int32_t getUsableFuel() override;

  // ---- the plant ----
  // The area's "tick": one burn each BURN_FRAMES time units (at most one per
  // tick); nothing on a joined game, where the host burns.
  void handleTick(const rt::Ref<rt::Event>& event);
  bool acceptAnimal(const rt::Ref<item::ItemInfo>& info);
  // Choosing the animal row of the plant's window: the picker without an
  // animal; with shift, the animal back to the player; else a choice of the
  // animal's item actions, "switch" and "common.remove" (the picker at once
  // when the animal has no action).
  void selectAnimal(const rt::Dynamic& window, const rt::Ref<rt::Object>& player);
  // The animal picker over the player's inventory.
  void _onSelect(const rt::Ref<rt::Object>& player);
  // The housed animal back to the player, then one unit of source (when it
  // counts at least 1) taken from its inventory and housed.
  void setAnimal(const rt::Ref<rt::Object>& player, const rt::Ref<item::ItemParent>& source);

 private:
  void slotUpdated(const rt::Ref<rt::Event>& event);
  rt::Subscription slot_;
  rt::Subscription tick_;
};

}  // namespace mining::structure
