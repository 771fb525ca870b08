#pragma once
// The enchanting station: the player puts items into its slots (the first
// takes any item, the others only the ids the definition's "item" children
// list), the station finds the enchant recipe whose item requirements the
// slot contents match exactly, and crafting it consumes the slot items and
// gives the recipe's result (to the storehouse) and 2 experience points.
//
// The recipes a player has learned for the station live in the local
// player's state under `getRecipeId()` ("recipeList", else the definition's
// id), so stations sharing a list show the same recipes.
//
// Definition: "slots" (the slots besides the first, 0..254; a negative
// count gives none), "item" children with "id", "recipeList", and the
// "enchant" children that list the station's recipes by type or id.
//
// Record payload after the base's: u8 slot count, then one item record per
// slot (an empty slot is the u16 0xFFFF). Records before save version 66
// then carry learned recipe ids (u16 length + UTF-8 each, ended by 0xFFFF),
// which go to the local player's state.

#include <cstdint>
#include <vector>

#include "mining/structure/SlotList.hpp"
#include "mining/structure/Slot.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/structure/Structure.hpp"
#include "runtime/Array.hpp"
#include "runtime/StringMap.hpp"

namespace mining::structure {

class Enchant : public Structure, public SlotList {
 public:
  RT_CLASS(Enchant)
  Enchant() = default;
  Enchant(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit Enchant(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}
  void construct(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);

  // The record keeps the slot count in one byte.
  static constexpr int32_t MAX_SLOTS = 255;
  // Records before this save version carry the station's learned recipes.
  static constexpr int32_t RECIPES_IN_STATE_VERSION = 66;

  rt::Ref<rt::Array<rt::Ref<Slot>>> slots = rt::make<rt::Array<rt::Ref<Slot>>>();
  // The ids the definition's "item" children list.
  rt::Ref<rt::StringMap<bool>> slot_items = rt::make<rt::StringMap<bool>>();

  rt::Ref<Slot> getSlot(int32_t index) override;
  // "recipeList", else the definition's id.
  rt::String getRecipeId();
  // Records the recipe in the local player's state under getRecipeId().
  bool addRecipe(const rt::Ref<item::Recipe>& recipe);
  // The recipes of the local player's state under getRecipeId().
  rt::Ref<rt::Object> iterator();
  // Makes the recipe the first of the list (adding it when new); false when
  // it already leads the list.
  bool setFirstRecipe(const rt::Ref<item::Recipe>& recipe);
  // True for null or an id listed by the definition's "item" children.
  bool filterSlot(const rt::Ref<item::ItemInfo>& info);
  // The first of the station's recipes offered to the player whose item
  // requirements the slot contents match exactly, or null.
  rt::Ref<item::Recipe> slotCreates(const rt::Ref<rt::Object>& player);
  // The first of the offered recipes whose item requirements the slot
  // contents match exactly (each item id with its count, and no other
  // item), or null. Slot order does not matter; empty slots match a
  // recipe that needs no items.
  rt::Ref<item::Recipe> matchSlots(const std::vector<rt::Ref<item::Recipe>>& offered);
  // Crafts recipe from the slots: only when it is the one slotCreates
  // gives; consumes the slot items, grants the recipe's achievement, puts
  // its result into the player's storehouse and gives 2 experience.
  bool craft(const rt::Ref<rt::Object>& player, const rt::Ref<item::Recipe>& recipe);

  void onOperate(const rt::Ref<rt::Object>& player) override;
  void onDismantle(const rt::Ref<rt::Object>& player) override;
  void upgradeFrom(const rt::Ref<Structure>& old) override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra = rt::Dynamic()) override;

  // ---- shared by the stations that hold items in slots ----
  // Takes over the items of old's slots, index by index; the items past
  // the new slot count go back to the player who replaced the station (the
  // local player), so that an upgrade loses none.
  static void takeOverSlots(const rt::Ref<rt::Array<rt::Ref<Slot>>>& now,
                            const rt::Ref<rt::Array<rt::Ref<Slot>>>& old, const rt::String& what);
  // Empties every slot into the player's inventory.
  static void returnSlots(const rt::Ref<rt::Array<rt::Ref<Slot>>>& slots, const rt::Ref<rt::Object>& player);
  // Consumes every held item (each slot dispatches "updated").
  static void consumeSlots(const rt::Ref<rt::Array<rt::Ref<Slot>>>& slots);
  static void writeSlots(const rt::Ref<rt::io::Output>& out, const rt::Ref<rt::Array<rt::Ref<Slot>>>& slots);
  // Reads the count and that many item records; the first go into the
  // slots, the rest are dropped. A record that ends early changes nothing
  // (a warning naming `what`) and gives false.
  static bool readSlots(const rt::Ref<rt::io::Input>& in, int32_t version,
                        const rt::Ref<rt::Array<rt::Ref<Slot>>>& slots, const rt::String& what);
  static rt::Ref<rt::Array<rt::Ref<Slot>>> makeSlots(int32_t count);
};

}  // namespace mining::structure
