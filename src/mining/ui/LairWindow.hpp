#pragma once
// The window a lair opens: a crafting window over the lair's own recipes
// with a row for the housed animal at the top of the list, a food gauge
// ("feed") with the animal's icon and name above it, and feeding.
//
// The animal row is an item-value row over the lair (captioned with the
// lair definition's "slot" text, else "familiar" of section "equipment"),
// present when the lair accepts any animal; it is reached like any row, by
// pointer, keys or gamepad. Hovering or focusing it shows the housed animal
// in the details pane (an empty lair clears it); choosing it runs the
// lair's `selectAnimal` (the animal's actions, the lair's options, "switch"
// and "remove", or the picker at once; with Shift the animal comes back).
//
// A recipe of the lair that creates nothing is a feeding recipe: enabled
// only while an animal is housed, choosing it feeds the animal with the
// recipe's fuel through the fuel window's feeding dialogue, the window
// itself standing in as the fuel holder whose fuel is the animal's food
// (durability - value). Recipes that create items are crafted as in any
// crafting window, with the lair's "craft" event.
//
// The window follows the lair's "updated" (a new, switched or removed
// animal) from `init` to `destroy`, and the housed animal's "update_value"
// (feeding, item actions, scripts), which it passes on as "update_fuel" for
// the gauge. The gauge stands on its panel right of the list, its lower
// edge level with the list's; it is hidden while no animal is housed.
//
// Built in two steps (rt::create: a blank window, then `construct`), so the
// crafting window's construction reaches this window's `addItems`.

#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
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

namespace mining::ui::_Lair {

class Handler;

class LairWindow : public CraftingWindow, public structure::IFuelable {
 public:
  RT_CLASS(LairWindow)

  // A blank window; `construct` builds it.
  LairWindow();
  explicit LairWindow(rt::EmptyTag);
  ~LairWindow() override;
  // (the inventory that pays, title, the lair, the UI layer, the player).
  void construct(const rt::Dynamic& inventory, const rt::Dynamic& title, const rt::Ref<structure::Lair>& lair,
                 const rt::Dynamic& layer, const rt::Ref<rt::Object>& player);

  // ---- fields, in declaration order ----
  // The food gauge; its fuel holder is the window.
  rt::Ref<ui::Fuel> feed;
  // The animal whose "update_value" the window follows, or null.
  rt::Ref<item::Item> item;
  // Above the gauge: the animal's icon and name.
  rt::Ref<platform::display::Sprite> feedLabel;
  rt::Ref<structure::Lair> lair;

  static const rt::Atom UPDATE_FUEL;

  // The animal row in the list, or null (a lair that accepts nothing).
  rt::Ref<platform::display::DisplayObject> animalRow() const { return row_; }

  // Joining and leaving the stage (the crafting window's stage hooks).
  void init(const rt::Ref<rt::Event>& event = nullptr) override;
  void destroy(const rt::Ref<rt::Event>& event = nullptr) override;
  // The animal row, when the lair accepts any animal.
  void addItems() override;
  // Moves the watch to the housed animal, shows or hides the gauge, clears
  // the details; refreshes the recipe rows when asked.
  void update(const rt::Dynamic& refresh = rt::Dynamic());
  // "update_fuel" for the gauge.
  void dispatch(const rt::Ref<rt::Event>& event = nullptr);
  // Crafting recipes always; feeding recipes while an animal is housed.
  bool isEnabled(const rt::Dynamic& recipe) override;
  // The pane shows the recipe with the fuel name "feed".
  void onHover(const rt::Dynamic& recipe) override;
  // Crafts a recipe that creates something; feeds with one that does not.
  void onSelect(const rt::Dynamic& recipe) override;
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

  // The food gauge's width and its panel's.
  static constexpr int32_t FEED_WIDTH = 92;
  static constexpr int32_t PANEL_WIDTH = 100;

 private:
  void makeFeed();
  rt::Ref<Handler> handler_;
  rt::Ref<platform::display::DisplayObject> row_;
  rt::Subscription lairUpdated_;
  rt::Subscription valueUpdated_;
};

}  // namespace mining::ui::_Lair
