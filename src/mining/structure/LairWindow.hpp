#pragma once
// The window a lair opens: a crafting window over the lair's own recipes
// with a row for the housed animal at the top, a food gauge ("feed") and
// feeding. A recipe of the lair that creates nothing is a feeding recipe:
// choosing it feeds the housed animal with the recipe's fuel through the
// fuel window's feeding dialogue, the window itself standing in as the
// fuel holder whose fuel is the animal's food (durability - value).
// Recipes that create items are the crafting window's.
//
// The window follows the lair's "updated" (a new, switched or removed
// animal) from `init` to `destroy`, and the housed animal's "update_value"
// (feeding, item actions, scripts), which it passes on as "update_fuel" for
// the gauge.
//
// Interim: it does not build the crafting window under it (it is made
// blank: nothing is drawn, listed or crafted), so this is the window's
// model: the recipes it lists,
// the animal row (`rows`), what the details pane would show (`details`),
// the food answers, feeding and the listener handover. The gauge is a
// `Fuel` over the window and feeding goes through `FuelWindow.addFuel`.

#include "mining/item/Item.hpp"
#include "mining/structure/IFuelable.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/Fuel.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/Event.hpp"
#include "runtime/Subscription.hpp"

namespace mining::structure {
class Lair;
}

namespace mining::structure::_Lair {

class LairWindow : public ui::CraftingWindow, public IFuelable {
 public:
  RT_CLASS(LairWindow)

  LairWindow(const rt::Dynamic& inventory, const rt::Dynamic& title, const rt::Ref<Lair>& lair,
             const rt::Dynamic& layer, const rt::Ref<rt::Object>& player);

  // ---- fields, in declaration order ----
  // The food gauge; its fuel holder is the window.
  rt::Ref<ui::Fuel> feed;
  // The animal whose "update_value" the window follows, or null.
  rt::Ref<item::Item> item;
  // Above the gauge: the animal's icon and name.
  rt::Ref<platform::display::Sprite> feedLabel;
  rt::Ref<Lair> lair;
  // The lair's recipes available to the player, in list order.
  rt::Ref<rt::DynArray> recipes;
  // The rows added before the recipes: {value, handler, label} records.
  rt::Ref<rt::DynArray> rows;
  // What the details pane shows: a recipe, an item, or null.
  rt::Dynamic details;
  // Whether the player's "coins" storage has a maximum above 0.
  bool coinFlag = false;

  static const rt::Atom UPDATE_FUEL;

  // Joining and leaving the stage (the crafting window's stage hooks).
  void init(const rt::Ref<rt::Event>& event = nullptr);
  void destroy(const rt::Ref<rt::Event>& event = nullptr);
  // The animal row, when the lair accepts any animal.
  void addItems();
  // Moves the watch to the housed animal, shows or hides the gauge, clears
  // the details; refreshes the recipe rows when asked.
  void update(const rt::Dynamic& refresh = rt::Dynamic());
  // "update_fuel" for the gauge.
  void dispatch(const rt::Ref<rt::Event>& event = nullptr);
  // Crafting recipes always; feeding recipes while an animal is housed.
  bool isEnabled(const rt::Dynamic& recipe);
  void onHover(const rt::Dynamic& recipe);
  void onSelect(const rt::Dynamic& recipe);
  // After a feeding: the rows refresh, the details clear, then show the recipe.
  void fuelAdded(const rt::Dynamic& recipe);

  // ---- the fuel holder: the animal's food ----
  int32_t getFuel() override;
  int32_t getUsableFuel() override;
  int32_t getMaxFuel() override;
  // 1 - value / durability; 0 without an animal or without a positive
  // durability.
  double getFuelPercent() override;
  void addFuel(int32_t amount) override;
  void useFuel(int32_t amount = 1) override;
  bool spawnVehicle(const rt::Ref<item::Recipe>& vehicle) override;
  rt::EventDispatcher* fuelDispatcher() override { return this; }
  rt::String getFuelName() override;
  double getMultiplier() override;
  void playFuelSFX() override;

  // Whether a recipe creates something (its "creates" is set).
  static bool createsSomething(const rt::Dynamic& recipe);

 private:
  rt::Ref<rt::Object> player_;
  rt::Subscription lairUpdated_;
  rt::Subscription valueUpdated_;
  void setGaugeVisible(bool visible);
  void refreshRows();
};

}  // namespace mining::structure::_Lair
