#pragma once
// The window of an enchanting station: a crafting window over the recipes
// the player learned for the station (its recipe list in the game state)
// followed by the station definition's own recipes, with a second panel on
// the right holding the station's slots: the item to enchant on top (a
// captioned row, filled from the tabbed chooser), the other slots in a grid
// of 5 icon cells per row (filled from the plain chooser, restricted to the
// ids the station lists), and the "creates" row showing what the slot
// contents make.
//
// The result follows the slots: whenever a slot changes, the station's
// matching enchant recipe fills the window's own result slot, and a
// recipe that is not marked enchantOnly="true" is learned (added to the
// station's recipe list; the list refreshes keeping the selection).
// Selecting the result row crafts it through the station (the slot items are
// consumed and the result given); nothing happens when the slots make
// nothing, nor for a matched recipe that makes no item (logged: the slot
// items would be taken for nothing).
//
// Set-first mode: the "quest" key hint (or the "quest" control while the
// pane shows a recipe) pins a listed recipe to the front of the station's
// list; the hint toggles a banner above the window, and while it shows,
// choosing a recipe pins it instead of crafting.
//
// Made with rt::create<EnchantWindow>(inventory, container, player, station)
// (the inventory crafted from and filling the slots). The slots and their
// items belong to the station and stay there when the window closes; only
// the result slot is the window's. The window holds its station and
// player; rows and listeners hold the window weakly.
//
// While a test has set `opened`, every window made is appended to it.

#include <cstdint>

#include "controls/ListSprite.hpp"
#include "mining/structure/Enchant.hpp"
#include "mining/structure/Slot.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/SlotHandler.hpp"
#include "mining/ui/SlotWindow.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"

namespace mining::ui {


class EnchantWindow : public CraftingWindow, public SlotWindow {
 public:
  RT_CLASS(EnchantWindow)

  EnchantWindow() = default;
  explicit EnchantWindow(rt::EmptyTag e) : CraftingWindow(e) {}
  ~EnchantWindow() override;
  void construct(const rt::Ref<item::BaseInventory>& inventory, const rt::Ref<rt::Object>& container,
                 const rt::Ref<rt::Object>& player, const rt::Ref<structure::Enchant>& structure);

  static constexpr int32_t COLUMNS = 5;

  rt::Ref<structure::Enchant> structure;
  rt::Ref<controls::ListSprite> grid;
  rt::Ref<structure::Slot> creates;
  rt::Ref<platform::display::Sprite> select;
  rt::Ref<SlotHandler> handler;

  // ---- the crafting window's overrides
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  rt::Ref<rt::Object> getDrawable() override;
  void onSelect(const rt::Dynamic& recipe) override;
  void onHover(const rt::Dynamic& recipe) override;
  double getWidth() override;

  // ---- SlotWindow
  rt::Ref<rt::Object> getPlayer() override;
  rt::Ref<Details> getDetails() override;
  int32_t getAdditional(const rt::Dynamic& info, const rt::Dynamic& sprite, const rt::Dynamic& a,
                        const rt::Dynamic& b, const rt::Dynamic& c) override;
  bool checkCreates(const rt::Dynamic& item) override;
  rt::Ref<rt::Function> filterSlot(const rt::Dynamic& item) override;
  bool isTabbed(const rt::Dynamic& item) override;
  rt::Ref<item::BaseInventory> getInventory() override;
  double getHeight() override;
  double getOffsetX() override;

  // ---- own operations
  void selectFirst();
  void release(const rt::Ref<rt::Event>& event);
  void updateCreates(const rt::Ref<rt::Event>& event);
  void doEnchant();
  void addRecipe(const rt::Ref<item::Recipe>& recipe);
  void refresh(bool keepSelection);

  // The width of the crafting window without the slot panel.
  double baseWidth() { return CraftingWindow::getWidth(); }
  // The learned recipes of the station, then its definition's own.
  rt::Ref<rt::DynArray> recipeSource();

  static rt::Ref<rt::Array<rt::Ref<EnchantWindow>>> opened;

 private:
  std::vector<rt::Subscription> slotHooks_;
  rt::Subscription tap_;
  rt::Ref<rt::Function> slotFilter_;
};

}  // namespace mining::ui
