#pragma once
// The window of a modifying station: a crafting window over the station
// definition's own recipes with a one-column slot panel on the right: the
// item to modify (captioned with the kind of equipment the station takes,
// filled from the tabbed chooser with what the station can modify), one
// "modifier" row per further slot (filled from the plain chooser with items
// that carry modifiers, each shown with its modifier lines), and the
// "creates" row showing what the slot contents would produce.
//
// The result follows the slots; selecting the result row has the station
// modify (both slot items consumed, the result and 2 experience given);
// nothing happens while the slots produce nothing. Nothing is learned.
//
// Made with rt::create<ModifyWindow>(inventory, container, player, station).
// The slots and their items belong to the station and stay there when the
// window closes; only the result slot is the window's. The window holds its
// station and player; rows and listeners hold the window weakly.
//
// While a test has set `opened`, every window made is appended to it.

#include <cstdint>
#include <vector>

#include "mining/structure/Modify.hpp"
#include "mining/structure/Slot.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/SlotHandler.hpp"
#include "mining/ui/SlotWindow.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"

namespace mining::ui {


class ModifyWindow : public CraftingWindow, public SlotWindow {
 public:
  RT_CLASS(ModifyWindow)

  ModifyWindow() = default;
  explicit ModifyWindow(rt::EmptyTag e) : CraftingWindow(e) {}
  ~ModifyWindow() override;
  void construct(const rt::Ref<item::BaseInventory>& inventory, const rt::Ref<rt::Object>& container,
                 const rt::Ref<rt::Object>& player, const rt::Ref<structure::Modify>& structure);

  // The width of the slot panel and of every row in it.
  static constexpr double WIDTH = 90;
  // The step between modifier rows.
  static constexpr double ROW_STEP = 16;

  rt::Ref<structure::Modify> structure;
  rt::Ref<structure::Slot> creates;
  rt::Ref<SlotHandler> handler;

  // ---- the crafting window's overrides
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  rt::Ref<rt::Object> getDrawable() override;
  void onHover(const rt::Dynamic& recipe) override;
  double getWidth() override;

  // ---- SlotWindow
  rt::Ref<rt::Object> getPlayer() override;
  rt::Ref<Details> getDetails() override;
  int32_t getAdditional(const rt::Dynamic& info, const rt::Dynamic& sprite, const rt::Dynamic& x,
                        const rt::Dynamic& y, const rt::Dynamic& n) override;
  bool checkCreates(const rt::Dynamic& item) override;
  rt::Ref<rt::Function> filterSlot(const rt::Dynamic& item) override;
  bool isTabbed(const rt::Dynamic& item) override;
  rt::Ref<item::BaseInventory> getInventory() override;
  double getHeight() override;
  double getOffsetX() override;

  // ---- own operations
  void updateCreates(const rt::Ref<rt::Event>& event);
  void doEnchant();

  double baseWidth() { return CraftingWindow::getWidth(); }

  static rt::Ref<rt::Array<rt::Ref<ModifyWindow>>> opened;

 private:
  std::vector<rt::Subscription> slotHooks_;
  rt::Ref<rt::Function> itemFilter_;
  rt::Ref<rt::Function> modifierFilter_;
};

}  // namespace mining::ui
