#pragma once
// The two-sided item window: an inventory on the left (as a rule the
// player's own, or the player's inventory joined with the storehouse) and
// another on the right (a container, a storehouse, another player, a
// vehicle's cargo, a shop's stock), each a scrolled list of rows, category
// tabs on the left edge, a narrow centre column with two buttons that move
// everything of a side, a details pane for the hovered row, an optional
// weight display under each list and an optional button that adds or
// removes the storehouse's items from the left list.
//
// Built in two steps (rt::create: a blank window, then `construct`), so the
// construction's call of `addCenterColumn` and the list filters reach a
// subclass's overrides:
//   construct(player, fromInventory, toInventory, fromTitle, toTitle, layer,
//             fromCapacity, toCapacity, centerCol = 24, includeCost = true,
//             toAddWeight = 0, xml = null)
// A subclass's own `construct` runs this one first; `addCenterColumn` runs
// in the middle of it (after `from`, `to`, `player` and `centerCol` are set,
// before the weight displays, `tabs`, `details` and `toggle` exist).
//
// Moving. A row (an ItemParent) is on the left when its `inventory` is the
// one `from` shows now, else on the right; its destination is the other
// list's inventory at the moment of the move. Choosing a row moves one item
// (Shift held, or a row of one), the whole row (Ctrl held) or a count asked
// in a prompt (on display level 5). Every move goes through `_moveItems`,
// which never moves more than the source holds of exactly (item, value,
// name) at that moment (a stale row or prompt count is cut down; nothing
// held moves nothing), takes the items out first and, when the destination
// refuses them, puts them back where they came from: no item is ever
// duplicated or lost. The two centre buttons move everything of the
// selected category from one side to the other after a confirmation that
// the player can switch off for good ("move_all").
//
// Lifetime: `init` (added to the stage) starts both list models and listens
// to the controller's "tap" above the open windows; `destroy` takes both
// listeners back. The window keeps no copy of any count.
//
// While a test has set `opened`, every window built is appended to it.

#include <cstdint>

#include "controls/ClickableWindow.hpp"
#include "controls/ItemHandler.hpp"
#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "controls/ScrollList.hpp"
#include "mining/ui/details/ItemDetails.hpp"
#include "mining/ui/InventoryList.hpp"
#include "mining/ui/InventoryTab.hpp"
#include "mining/ui/InventoryTabs.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/ui/Weight.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/Xml.hpp"

namespace mining::ui {

class TransferInventory : public controls::ClickableWindow, public controls::ItemHandler {
 public:
  RT_CLASS(TransferInventory)

  using Mutable = orvex::common::mutables::Mutable;

  TransferInventory();
  explicit TransferInventory(rt::EmptyTag) : TransferInventory() {}

  void construct(const rt::Ref<rt::Object>& player, const rt::Ref<item::BaseInventory>& fromInventory,
                 const rt::Ref<item::BaseInventory>& toInventory, const rt::Ref<Mutable>& fromTitle,
                 const rt::Ref<Mutable>& toTitle, const rt::Ref<rt::Object>& layer,
                 const rt::Ref<Mutable>& fromCapacity, const rt::Ref<Mutable>& toCapacity, int32_t centerCol = 24,
                 bool includeCost = true, int32_t toAddWeight = 0, const rt::Ref<rt::Xml>& xml = nullptr);

  // ---- fields, in their script order ----
  // The left list model (a sticky one when there is a player) and the right one.
  rt::Ref<InventoryList> from;
  rt::Ref<InventoryList> to;
  // The details pane of the hovered row.
  rt::Ref<details::ItemDetails> details;
  // Width of the centre column between the two list panels.
  int32_t centerCol = 24;
  // Who moves the items; null for a window without a player.
  rt::Ref<mining::Player> player;
  // The storehouse toggle (the toggle windows keep theirs here too), or null.
  rt::Ref<TextButton> toggle;
  // The category tab bar.
  rt::Ref<InventoryTabs> tabs;
  // The category of the selected tab; null for all categories.
  rt::Ref<item::ItemCategory> category;

  // ---- overridable operations, in slot order ----
  // Whether the left list shows the item (all of them here).
  virtual bool filterFrom(const rt::Ref<item::ItemInfo>& item);
  // Whether either side holds an item of the category (decides the tabs).
  virtual bool hasItem(const rt::Ref<item::ItemCategory>& category);
  // The inventory whose load the right weight display adds: the player's.
  virtual rt::Ref<item::Inventory> getSecondInventory();
  // The "move_all" label and the "<" / ">" buttons.
  virtual void addCenterColumn();
  // The single move: at most what `src` holds of (item, value, name) now;
  // out of `src`, then `moveItem`; on a refused add the items go back.
  // True when items arrived.
  virtual bool _moveItems(const rt::Ref<item::BaseInventory>& src, const rt::Ref<item::BaseInventory>& dst,
                          const rt::Ref<item::ItemInfo>& item, int32_t count, int32_t value, const rt::String& name);
  // The adding half of a move: into `dst`.
  virtual bool moveItem(const rt::Ref<item::ItemInfo>& item, int32_t count, const rt::Ref<item::BaseInventory>& dst,
                        int32_t value, const rt::String& name);
  // The count prompt for the row (calls `onCount(n)` with the confirmed
  // number), or null to ask nothing.
  virtual rt::Ref<rt::Object> createPrompt(const rt::Ref<rt::Object>& layer, const rt::Ref<item::ItemParent>& row,
                                           const rt::Ref<rt::Function>& onCount);
  virtual bool moveOne(const rt::Ref<item::ItemParent>& row);
  virtual bool moveAll(const rt::Ref<item::ItemParent>& row);
  // Extra lines about the row in the details pane, drawn into `target` from
  // (x, y) within `width`; answers the y below them.
  virtual double additionalInfo(const rt::Ref<item::ItemParent>& row, const rt::Ref<rt::Object>& target, double width,
                                double x, double y);
  // Whether the row may be chosen (and is drawn enabled).
  bool isEnabled(const rt::Dynamic& row) override;
  // The controller's keys ("tap").
  virtual void release(const rt::Ref<rt::Event>& event);

  // ---- plain operations ----
  bool filterTo(const rt::Ref<item::ItemInfo>& item);
  void toggleInv();
  // The row renderer of a side: sticky rows for the left list with a player.
  rt::Ref<rt::Object> getRenderer(const rt::Ref<mining::Player>& player, bool sticky);
  void setTab(const rt::Ref<item::ItemCategory>& category);
  void onSelect(const rt::Dynamic& row) override;
  void onHover(const rt::Dynamic& row) override;
  // Moves n of the row to the other side (the count prompt's answer); n <= 0
  // moves nothing.
  void onMove(const rt::Ref<item::ItemParent>& row, int32_t n);
  void moveAllLeft();
  void moveAllRight();
  // Runs `action` at once when the player asked not to be asked again
  // (Player.MOVE_ALL), else after the "move_all_confirm" prompt.
  static void moveAllCheck(const rt::Ref<rt::Function>& action);

  rt::Ref<controls::ClickableColumns> createClickables() override;
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  // ---- what the window's openers and subclasses read ----
  // The inventory the left / right list shows now.
  rt::Ref<item::BaseInventory> fromInventory() const;
  rt::Ref<item::BaseInventory> toInventory() const;
  // Whether the row was listed from the left side.
  bool isLeft(const rt::Ref<item::ItemParent>& row) const;
  // Whether the item may be stored away (its "canStore", else its category's).
  static bool storable(const rt::Ref<item::ItemInfo>& item);
  // W and H: the width and the viewport height of one list; T the window's
  // width (both lists, the centre column and the margins).
  double listWidth() const { return listW_; }
  double listHeight() const { return listH_; }
  double totalWidth() const { return listW_ * 2 + centerCol + 16; }
  // The two title tabs and the texts they show.
  rt::Ref<platform::display::Sprite> fromLabel;
  rt::Ref<platform::display::Sprite> toLabel;
  static rt::Ref<Mutable> labelText(const rt::Ref<platform::display::Sprite>& label);
  // The left and right scroll lists.
  rt::Ref<controls::ScrollList> fromList;
  rt::Ref<controls::ScrollList> toList;
  // Whether the details pane shows sell prices.
  bool includesCost() const { return includeCost_; }
  // The display layer the window was made for (its prompts go on its level 5),
  // held weakly: the window sits inside it.
  rt::Ref<rt::Object> get_layer() const { return layer_.lock(); }
  void set_layer(const rt::Ref<rt::Object>& l) { layer_ = l; }
  // The weight displays under the lists, or null.
  rt::Ref<Weight> fromWeight;
  rt::Ref<Weight> toWeight;

  static rt::Ref<rt::Array<rt::Ref<TransferInventory>>> opened;

 protected:
  // Places the blank-built window base: modal, darkened, sliding in, at
  // `xAlign` across the layer.
  void placeWindow(const rt::Ref<rt::Object>& layer, const rt::Ref<rt::Object>& bg, double xAlign);
  // Adds a button made at (T, H + 10) to the window and its navigation and
  // moves it under the left list (x 4), as the toggle windows place theirs.
  void placeUnderLeft(const rt::Ref<TextButton>& button);
  // Shows another inventory on the left.
  void showOnLeft(const rt::Ref<item::BaseInventory>& inventory);
  // Adds tabs for categories present now (tabs are never removed).
  void refreshTabs();
  // Moves each collected entry through `_moveItems`.
  void moveEntries(const rt::Ref<item::BaseInventory>& src, const rt::Ref<item::BaseInventory>& dst,
                   const rt::Ref<rt::Function>& filter, bool keepSticky);

 private:
  rt::WeakRef<rt::Object> layer_;
  bool includeCost_ = false;
  double listW_ = 0;
  double listH_ = 0;
  rt::Subscription tap_;
};

}  // namespace mining::ui
