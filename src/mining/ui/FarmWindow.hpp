#pragma once
// The window of a growing structure (a crop farm, an animal pen or one
// planted crop), opened when the player operates it. Two panels side by
// side: on the left the farm list, a harvest-all row over one row per
// product item the structure grows (CompositeFarmItemRenderer rows over the
// window's own CompositeFarmItems, started when the window joins the stage
// and stopped when it leaves); on the right the crop slot list
// (CropSlotList) in which the player plants, fertilizes and removes crops
// or puts animals in and takes them out. A details pane shows the product
// or slot under the pointer.
//
// Harvesting: a product row collects its group (the group warns itself when
// nothing is ripe); the harvest-all row collects every group without their
// own warnings and then warns once ("warning" sound, red "growing" popup)
// when nothing at all was ripe, else makes one weight check.
//
// Set-first mode: the key hint under the panels ("quest", "set_first")
// toggles a "hotkey" hint above the window; while it shows, the next slot
// chosen sends its structure to the back of the drawing order (a farm-list
// row only ends the mode). The "quest" control does the same at once for
// the slot under the pointer.
//
// Growth while open: a modal window pauses a single-player world, so every
// frame the window advances the structure itself in whole ticks, the
// fraction carried in `partial` (deltas of 0.4 give 0, 0, 1, 0, 1). Nothing
// grows in a hosted or joined game or while no window counts as open;
// `partial` still accumulates. `step(delta)` is that growth step alone
// (advanceFrame runs it only while the window is on the stage).
//
// Listeners and rows reach the window weakly, and the window its player;
// the window holds its structure. While a test has set `opened`, every window made is
// appended there.

#include <cstdint>

#include "controls/ClickableWindow.hpp"
#include "controls/ItemHandler.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::item {
class CompositeFarmItems;
class CropSlot;
}  // namespace mining::item
namespace mining::ui::details {
class RecipeDetails;
}
namespace controls {
class ScrollList;
}
namespace platform::display {
class Sprite;
}

namespace mining::ui {

class CompositeFarmItemRenderer;
class CropSlotList;

class FarmWindow : public controls::ClickableWindow, public controls::ItemHandler {
 public:
  RT_CLASS(FarmWindow)

  // (player, farm: a FarmBaseInterface, layer: the container shown in, x, y:
  // the fractional position). The window is not shown here.
  FarmWindow(const rt::Dynamic& player, const rt::Dynamic& farm, const rt::Dynamic& layer, double x = 0.5,
             double y = 0.5);
  explicit FarmWindow(rt::EmptyTag);
  ~FarmWindow() override;

  // Fields, in declaration order.
  // The operating player, reached weakly (the game holds it).
  rt::Ref<rt::Object> get_player() const { return player_.lock(); }
  void set_player(const rt::Ref<rt::Object>& p) { player_ = p; }
  rt::Ref<details::RecipeDetails> details;
  rt::Ref<item::CompositeFarmItems> items;
  rt::Ref<controls::ScrollList> farmList;
  rt::Ref<CropSlotList> slotList;
  rt::Dynamic farm;
  double partial = 0;
  rt::Ref<item::CropSlot> selectedCrop;
  rt::Ref<platform::display::Sprite> select;
  // The container the window was made for (held weakly: the window sits
  // inside it), and the farm list's renderer.
  rt::Dynamic get_layer() const { return rt::Dynamic(layer_.lock()); }
  void set_layer(const rt::Dynamic& l) { layer_ = l.as<rt::Object>(); }
  rt::Ref<CompositeFarmItemRenderer> renderer;

  // ---- overridden operations, in slot order
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void advanceFrame(double delta) override;
  rt::Ref<controls::ClickableColumns> createClickables() override;

  // ---- ItemHandler of the farm list
  void onSelect(const rt::Dynamic& item) override;
  void onHover(const rt::Dynamic& item) override;
  bool isEnabled(const rt::Dynamic& item) override;

  rt::Ref<CropSlotList> makeSlotList(const rt::Dynamic& player, const rt::Dynamic& farm, const rt::Dynamic& layer);
  void showCropDetails(const rt::Ref<item::CropSlot>& slot);
  bool selectCrop(const rt::Ref<item::CropSlot>& slot);
  void selectFirst();
  void release(const rt::Ref<rt::Event>& event);
  void _addItem(const rt::Ref<rt::Event>& event);

  // The harvest-all row: every group without its own warning, then one
  // warning when nothing was ripe, else one weight check. Answers the count.
  int32_t collectAll();
  // The growth of one frame: whole ticks to the structure, the fraction
  // carried in `partial`; nothing in a multiplayer game or while no window
  // counts as open.
  void step(double delta);
  // Whether the set-first mode is on.
  bool selecting() const;

  // The layout: the farm list's and the slot list's widths (FW, SW), the
  // farm list's viewport height (FH) and the right edge W = FW + SW + 16.
  double farmWidth() const;
  double slotWidth() const;
  double listHeight() const;
  double width() const;

  static rt::Ref<rt::Array<rt::Ref<FarmWindow>>> opened;

 private:
  rt::WeakRef<rt::Object> layer_;
  void placeDetails(double x);
  rt::WeakRef<rt::Object> player_;
  rt::Subscription added_, tap_;
};

}  // namespace mining::ui
