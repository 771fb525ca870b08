#pragma once
// The window that shows the items of one inventory as a scrolled list of
// rows filtered by category tabs, starred (sticky) items first, with an item
// details pane right of the list that describes the highlighted row. The
// base of the player's inventory window and of SelectItemList.
//
// Construction (player, layer, incNone, x = 0.2, y = 0.5, title = null,
// filter = null, inventory = null) builds the whole window: the row
// renderer, the scroll window (about 100 pixels of rows, one column, placed
// at the fractions x / y of the layer), the title tab (default Lang
// "inventory" of "common"), the list model over `inventory` (default the
// player's), the tab bar and the details pane at x getWidth() + 3. The
// details pane asks `includeCost()` during construction; a C++ constructor
// cannot reach a subclass's override, so a subclass that answers
// differently passes its answer to the protected constructor.
//
// init registers `release` for the controller's "tap" at the open-window
// count + 1 (the topmost window hears its keys first) and starts the list
// model; destroy gives both back and cancels a pending rebuild of the model.
//
// Keys (`release`): "inventory" closes; "quest" stars or unstars the item in
// the details pane; with the player's state flag "allow_hotkeys",
// "hotkey1".."hotkey8" put the pane's item on slot N - 1 (other numbers are
// ignored). Rows are `item::ItemParent` records.

#include <cstdint>

#include "controls/ItemHandler.hpp"
#include "controls/scroll/ScrollWindow.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace mining {
class Player;
}
namespace mining::item {
class BaseInventory;
class Item;
class ItemCategory;
class ItemInfo;
class ItemParent;
}  // namespace mining::item

namespace mining::ui {

class Details;

class TabbedItemList : public controls::scroll::ScrollWindow, public controls::ItemHandler {
 public:
  RT_CLASS(TabbedItemList)

  TabbedItemList(const rt::Ref<Player>& player, const rt::Ref<rt::Object>& layer, bool incNone, double x = 0.2,
                 double y = 0.5, const rt::Ref<orvex::common::mutables::Mutable>& title = nullptr,
                 const rt::Ref<rt::Function>& filter = nullptr,
                 const rt::Ref<item::BaseInventory>& inventory = nullptr);
  ~TabbedItemList() override;

  // The list model (a StickyInventoryList).
  rt::Ref<rt::Object> inventory;
  rt::Ref<Player> player;
  // The details pane (an ItemDetails).
  rt::Ref<Details> details;
  // Extra lines for the details pane: (item definition, target, width, x, y) -> next y.
  rt::Ref<rt::Function> additional;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  virtual bool includeCost();
  void onSelect(const rt::Dynamic& row) override;
  void onHover(const rt::Dynamic& row) override;
  bool isEnabled(const rt::Dynamic& row) override;
  // The controller's "tap" (action presses), by the event's key.
  virtual void release(const rt::Ref<rt::Event>& event);

  // The tab bar's callbacks.
  void setTab(const rt::Ref<item::ItemCategory>& category);
  bool hasItem(const rt::Ref<item::ItemCategory>& category);
  bool myFilter(const rt::Ref<item::ItemCategory>& category, const rt::Ref<item::ItemInfo>& definition);

  // The inventory the window shows.
  rt::Ref<item::BaseInventory> shownInventory() const { return shown_; }
  // The tab bar (an InventoryTabs), null when none was made.
  rt::Ref<rt::Object> tabs;

  // The item the details pane shows, or null.
  rt::Ref<item::Item> paneItem() const;

  // The slot of a "hotkeyN" control name (N - 1), -1 for any other name or a
  // number outside 1..8.
  static int32_t hotkeySlot(const rt::String& name);

 protected:
  // For subclasses whose includeCost answers otherwise: `cost` is that answer.
  TabbedItemList(const rt::Ref<Player>& player, const rt::Ref<rt::Object>& layer, bool incNone, double x, double y,
                 const rt::Ref<orvex::common::mutables::Mutable>& title, const rt::Ref<rt::Function>& filter,
                 const rt::Ref<item::BaseInventory>& inventory, bool cost);

 private:
  void build(const rt::Ref<orvex::common::mutables::Mutable>& title, const rt::Ref<rt::Function>& filter, bool incNone,
             bool cost);
  rt::Ref<item::BaseInventory> shown_;
  rt::Ref<rt::Function> filter_;
  rt::Subscription tap_;
};

}  // namespace mining::ui
