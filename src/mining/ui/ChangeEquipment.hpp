#pragma once
// The window of an equipment station: the player swaps what the equipment
// slots and the matching vanity slots hold for items the station's
// equipment recipes make, and may craft the station's ordinary recipes.
//
// Areas, side by side on one background: the slot list (one row per
// equipment slot the station offers something for; the left cell the
// equipment slot, the right cell the vanity slot of the same id, both
// compact slot rows; then the station's "selfItem" rows), the recipe list
// (only with a crafting title and "recipe" children: a crafting list of
// those recipes and the "otherItem" rows) and the recipe details pane.
//
// An equipment cell opens a recipe list of the station's recipes for that
// slot with a remove entry; a chosen recipe is paid and its item goes
// straight into the slot (the recipe making the item already there is
// dimmed). A vanity cell opens a list of the item types those recipes make,
// with an empty entry; the chosen type goes into the vanity slot for free.
// A replaced equipment item comes back to the inventory when its definition
// has an "equip" action, else it is destroyed. A replaced vanity item comes
// back under the same rule, except when the station offers its type for
// that slot: such a look was had for free, and giving it back would hand
// out an item nobody paid for. A vanity cell the player's vanity slots do
// not have warns "vanity_fail" (section "equipment").
//
// Construction (player, container, title, craftTitle, recipes, xml,
// structure = null): title and craftTitle are observable texts (craftTitle
// may be null); recipes are the equipment recipes (an array or an iterator,
// kept as an array); xml is the station's element view; structure is handed
// to the XML-described rows. A player without a "coins" storage gets one
// (announced with "add_storage"). The window stands at 0 (with a recipe
// list) or 0.25 (without) horizontally and 0.6 vertically; the opener adds
// it on layer 2.
//
// The window, its handlers and its rows hold the player and the window
// weakly. While a test has set `opened`, every window made is appended.

#include <cstdint>

#include "controls/ClickableWindow.hpp"
#include "controls/ItemHandler.hpp"
#include "controls/ScrollList.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"
#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/EquipmentSlotRenderer.hpp"
#include "mining/ui/VanityEquip.hpp"
#include "mining/ui/details/RecipeDetails.hpp"

namespace mining::ui {

class ChangeEquipment;

namespace _ChangeEquipment {

// The handler of the recipe list: shows a hovered recipe, crafts a chosen one.
class RecipeHandler : public rt::Object, public controls::ItemHandler {
 public:
  RT_CLASS(RecipeHandler)

  explicit RecipeHandler(const rt::Ref<ChangeEquipment>& eq);
  explicit RecipeHandler(rt::EmptyTag) {}

  rt::Ref<ChangeEquipment> get_eq() const { return eq_.lock(); }
  void set_eq(const rt::Ref<ChangeEquipment>& eq) { eq_ = eq; }

  void onSelect(const rt::Dynamic& recipe) override;
  void onHover(const rt::Dynamic& recipe) override;
  bool isEnabled(const rt::Dynamic& recipe) override;
  // After a craft: the pane shows the recipe again with the new amounts.
  void handleCraft(const rt::Ref<item::BaseInventory>& inventory, const rt::Ref<item::Recipe>& recipe);

 private:
  rt::WeakRef<ChangeEquipment> eq_;
};

// The handler and renderer of the vanity column.
class VanitySlots : public rt::Object, public controls::ItemHandler {
 public:
  RT_CLASS(VanitySlots)

  VanitySlots(const rt::Ref<ChangeEquipment>& equipment, const rt::Ref<Player>& player);
  explicit VanitySlots(rt::EmptyTag) {}

  rt::Ref<EquipmentSlotRenderer> renderer;
  rt::Ref<ChangeEquipment> get_equipment() const { return equipment_.lock(); }
  void set_equipment(const rt::Ref<ChangeEquipment>& w) { equipment_ = w; }
  rt::Ref<VanityEquip> object;

  void onSelect(const rt::Dynamic& slot) override;
  void onHover(const rt::Dynamic& slot) override;
  bool isEnabled(const rt::Dynamic& slot) override;
  // Puts a new item of `info` (null: nothing) into the vanity slot.
  void select(const rt::String& slot, const rt::Ref<item::ItemInfo>& info);

  // The player's vanity slots, or null.
  rt::Ref<item::EquipmentSlots> vanitySlots() const;
  // Whether the vanity slots have a holder for the slot id.
  bool hasSlot(const rt::String& slot) const;

 private:
  rt::WeakRef<ChangeEquipment> equipment_;
};

}  // namespace _ChangeEquipment

class ChangeEquipment : public controls::ClickableWindow, public controls::ItemHandler {
 public:
  RT_CLASS(ChangeEquipment)

  ChangeEquipment(const rt::Dynamic& player, const rt::Dynamic& container, const rt::Dynamic& title,
                  const rt::Dynamic& craftTitle, const rt::Dynamic& recipes, const rt::Dynamic& xml,
                  const rt::Dynamic& structure = rt::Dynamic());

  // ---- fields, in declaration order ----
  rt::Ref<details::RecipeDetails> details;
  rt::Ref<Player> get_player() const { return player_.lock(); }
  rt::Ref<rt::Array<rt::Ref<item::Recipe>>> recipes;
  rt::Ref<controls::ScrollList> slots;
  rt::Ref<CraftingList> recipeList;
  rt::Ref<_ChangeEquipment::VanitySlots> vanity;
  // What the station was opened with, kept for the event window command.
  rt::Dynamic craftTitle;
  rt::Ref<orvexfl::IXml> xml;

  rt::Ref<controls::ClickableColumns> createClickables() override;

  bool hasSlot(const rt::String& slot);
  bool filter(const rt::String& slot, const rt::Ref<item::Recipe>& recipe);
  bool isEquipped(const rt::String& slot, const rt::Ref<item::Recipe>& recipe);
  void changeEquip(const rt::String& slot, const rt::Ref<item::Recipe>& recipe);

  void onSelect(const rt::Dynamic& slot) override;
  void onHover(const rt::Dynamic& slot) override;
  bool isEnabled(const rt::Dynamic& slot) override;
  void updateDetails();

  // The item types the station's recipes make for a slot, in recipe order
  // (duplicates kept).
  rt::Ref<rt::DynArray> offeredFor(const rt::String& slot);
  // The slot a recipe's item names in its "slot" attribute, or null.
  static rt::String slotOf(const rt::Ref<item::Recipe>& recipe);
  // Gives a replaced item back to the player's inventory.
  void giveBack(const rt::Ref<item::Item>& old);
  // Puts `item` (or nothing) into `slot` of `slots` without the equip checks
  // and returns every item that left them: the slot's own item first, then
  // those pushed out of other slots (the new item's extra slots, or a slot
  // whose item also covered this one), each with the slot it left.
  static std::vector<std::pair<rt::String, rt::Ref<item::Item>>> swap(const rt::Ref<item::EquipmentSlots>& slots,
                                                                      const rt::String& slot, const rt::Dynamic& owner,
                                                                      const rt::Ref<item::Item>& item);

  static rt::Ref<rt::Array<rt::Ref<ChangeEquipment>>> opened;

 private:
  friend class _ChangeEquipment::VanitySlots;
  rt::WeakRef<Player> player_;
  rt::WeakRef<rt::Object> container_;
  // Owned here: the lists' renderers hold their handlers weakly.
  rt::Ref<_ChangeEquipment::RecipeHandler> recipeHandler_;
  // The slot list's width with its scroll bar.
  double S_ = 0;
};

}  // namespace mining::ui
