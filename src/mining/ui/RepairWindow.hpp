#pragma once
// The repair window: every worn item the player wears or carries that can
// be repaired, one recipe row per item variant (the cost its definition
// names), a details pane with the hovered repair's cost, and a close button.
// Choosing a row pays the cost once and sets that item's wear to 0.
//
// Built in two steps (rt::create: a blank window, then `construct`):
//   construct(title, inventory, equipment, layer, player, xml, owner,
//             fx = 0.2, fy = 0.5)
// `equipment` (may be null) offers the worn items, `inventory` the carried
// ones and pays; `xml` is the element that opened the window (its
// "listItem" children add rows; its "craft" script runs through the owner's
// craft hook once, for the first repair, when the window closes).
//
// Paying is safe: each row remembers where its item was listed from (the
// equipment slot, or the inventory with its value and custom name). Before
// anything is taken the item must still be there with that wear; an item
// moved, swapped or repaired meanwhile costs nothing and the list is
// refreshed. A carried item whose cost names its own kind must be paid with
// other units of it, never with itself. A repaired item's wear is
// exactly 0. Not enough of the cost: the "ingredients" warning, nothing
// taken.
//
// While a test has set `opened`, every window built is appended to it.

#include <vector>

#include "controls/ClickableWindow.hpp"
#include "controls/ItemHandler.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace orvexfl {
class IXml;
}
namespace mining::item {
class BaseInventory;
class EquipmentSlots;
class ItemInfo;
class Recipe;
}  // namespace mining::item

namespace mining::ui {

class CraftingList;
namespace details {
class RecipeDetails;
}

class RepairWindow : public controls::ClickableWindow, public controls::ItemHandler {
 public:
  RT_CLASS(RepairWindow)

  RepairWindow();
  explicit RepairWindow(rt::EmptyTag);
  ~RepairWindow() override;

  void construct(const rt::Dynamic& title, const rt::Ref<item::BaseInventory>& inventory,
                 const rt::Ref<item::EquipmentSlots>& equipment, const rt::Ref<rt::Object>& layer,
                 const rt::Dynamic& player, const rt::Dynamic& xml, const rt::Dynamic& owner, double fx = 0.2,
                 double fy = 0.5);

  rt::Ref<CraftingList> list;
  rt::Ref<details::RecipeDetails> details;
  rt::Ref<item::EquipmentSlots> equipment;
  rt::Ref<item::BaseInventory> inventory;
  // The script hook: (recipe or null) -> Bool; cleared by the first repair.
  rt::Ref<rt::Function> onCraft;

  // What the window was made with.
  rt::Dynamic title;
  rt::Dynamic player;
  rt::Dynamic xml;
  rt::Dynamic item;  // the owner
  // The window's size: the list's width and height with the margins.
  double windowWidth = 0;
  double windowHeight = 0;

  static bool canRepair(const rt::Ref<item::ItemInfo>& info);
  // The current repair recipes (an array), equipment first; remembers where
  // each was listed from.
  rt::Ref<rt::Array<rt::Ref<item::Recipe>>> getRecipes();
  rt::Ref<controls::ClickableColumns> createClickables() override;
  bool isEnabled(const rt::Dynamic& recipe) override;
  void onHover(const rt::Dynamic& recipe) override;
  void onSelect(const rt::Dynamic& recipe) override;

  static rt::Ref<rt::Array<rt::Ref<RepairWindow>>> opened;

 private:
  // Where a listed row's item was: an equipment slot (empty for the
  // inventory), and the wear and custom name it was listed with.
  struct Listed {
    rt::Ref<item::Recipe> recipe;
    rt::String slot;
    int32_t value = 0;
    rt::String name;
  };
  std::vector<Listed> listed_;

  const Listed* find(const rt::Ref<item::Recipe>& recipe) const;
  // Whether the listed item is still there with the wear it was listed with.
  bool present(const Listed& entry);
  void refill();
  // Whether the cost asks for items of the repaired item's own kind, and
  // whether it can be paid without the unit being repaired.
  static bool costsOwnKind(const rt::Ref<item::Recipe>& recipe, const rt::Ref<item::ItemInfo>& info);
  bool enoughBesides(const rt::Ref<item::Recipe>& recipe, const rt::Ref<item::ItemInfo>& info);
  void place(const rt::Ref<rt::Object>& container, double fx, double fy);
};

}  // namespace mining::ui
