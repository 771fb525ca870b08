#pragma once
// A merchant's list of offers, with an item details pane on its right. Each
// offer is an item (value and custom name included) at a whole price in the
// shop's currency; offers never run out. Choosing a row the player can pay
// for opens a buy prompt (or, with the shop node's "buy_prompt" "false",
// buys one at once); the price times the count is taken from the currency
// first, then the items are given.
//
// The currency is named by a string:
//   "var:" + name   the player state's script variable (0 when unset)
//   "item:" + id    the count of that item in the inventory in use: the
//                   ridden vehicle's full inventory while mounted, else the
//                   player's own
//   anything else   the player's storage pool of that name, made (and
//                   announced) on first use; null is "coins".
// While the window is on the stage the HUD's coin counter shows the shop's
// currency, and it is put back when the window leaves; a player without a
// HUD counter is left alone.
//
// Blueprints (items of the "blueprint" category) can be bought only while
// the inventory in use holds none of them.
//
// The offers go into an inventory of the window's own with each price as
// the stack count, so the list model and the category tabs work on it as on
// any inventory: offers of the same item, value and name add their prices.
//
// Buying reads the currency again when it happens: an amount that fell
// since the row was chosen (the prompt stays open while other things run)
// pays for nothing, and nothing is given unless the whole price was taken.
// Prices come from the offers, never from the row asked for; what is not
// offered at a price of at least 1 cannot be bought.

#include <cstdint>

#include "controls/Button.hpp"
#include "controls/ItemHandler.hpp"
#include "controls/ListItemRenderer.hpp"
#include "controls/scroll/ScrollWindow.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/Xml.hpp"

namespace orvex::common::mutables {
class Mutable;
}

namespace mining {
class Player;
namespace item {
class BaseInventory;
class Storage;
}  // namespace item
}  // namespace mining

namespace mining::ui {

class InventoryList;
class ShopWindow;
namespace details {
class ItemDetails;
}

namespace _ShopWindow {

// The row maker of the shop list: rows 120 wide, one default-font line
// high. The window is held weakly.
class ShopItemRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(ShopItemRenderer)

  explicit ShopItemRenderer(const rt::Ref<ShopWindow>& handler);
  explicit ShopItemRenderer(rt::EmptyTag) {}

  rt::WeakRef<ShopWindow> handler;
  rt::Ref<ShopWindow> get_handler() const { return handler.lock(); }
  void set_handler(const rt::Ref<ShopWindow>& h) { handler = h; }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& row, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& button, const rt::Dynamic& row) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& row) override;
};

// One offer: the item (icon and name), the currency icon at x 79 and the
// price right-aligned; half transparent while the window calls it disabled.
// A click selects the row whatever its state.
class ShopItemButton : public controls::Button {
 public:
  RT_CLASS(ShopItemButton)

  ShopItemButton(const rt::Ref<ShopItemRenderer>& renderer, const rt::Ref<item::ItemParent>& row, double x, double y);
  explicit ShopItemButton(rt::EmptyTag) {}

  rt::WeakRef<ShopWindow> handler;
  rt::Ref<ShopWindow> get_handler() const { return handler.lock(); }
  void set_handler(const rt::Ref<ShopWindow>& h) { handler = h; }
  rt::Ref<platform::display::Sprite> text;
  rt::Ref<item::ItemParent> item;

  void onHover(bool over) override;
  bool onClick() override;
  void updateEnabled();
};

}  // namespace _ShopWindow

class ShopWindow : public controls::scroll::ScrollWindow, public controls::ItemHandler {
 public:
  RT_CLASS(ShopWindow)

  // `offers` holds ItemValueCt records whose count is the price; `icon`,
  // `currency`, `title` and `xml` may be null.
  ShopWindow(const rt::Ref<mining::Player>& player, const rt::Ref<rt::Object>& parent,
             const rt::Ref<rt::DynArray>& offers, const rt::String& icon, const rt::String& currency,
             const rt::Ref<orvex::common::mutables::Mutable>& title, const rt::Ref<rt::Xml>& xml);

  // The list model over `offerInventory`.
  rt::Ref<InventoryList> inventory;
  // The buyer (weak: the player's HUD and windows never keep it alive).
  rt::WeakRef<mining::Player> player;
  rt::Ref<mining::Player> get_player() const { return player.lock(); }
  void set_player(const rt::Ref<mining::Player>& p) { player = p; }
  rt::String icon;
  rt::String currency;
  // The HUD counter's tile and currency while the window shows its own;
  // oldTile is null when nothing is saved.
  rt::String oldTile;
  rt::String oldStorage;
  rt::Ref<details::ItemDetails> details;
  rt::Ref<rt::Xml> xml;
  // The offers, each price as its count.
  rt::Ref<item::Inventory> offerInventory;

  // The amount of the currency the player holds now.
  int32_t getCurrency();
  // Changes the currency by new - old (a storage or a variable) or to new
  // (an item count: the difference to the count held now is added).
  void setCurrency(int32_t oldAmount, int32_t newAmount);
  // Whether any offer belongs to the category (the tabs' test).
  bool hasItem(const rt::Ref<item::ItemCategory>& category);
  // Shows the rows of one category; null shows all.
  void setTab(const rt::Ref<item::ItemCategory>& category);

  void onSelect(const rt::Dynamic& row) override;
  void onHover(const rt::Dynamic& row) override;
  bool isEnabled(const rt::Dynamic& row) override;
  // Buys count items of the row: true when they were paid and given.
  bool onBuy(const rt::Ref<item::ItemParent>& row, int32_t available, int32_t count);
  // The price line of the details pane; returns the y below it.
  double addAdditional(const rt::Ref<item::ItemParent>& row,
                       const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                       double y);

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  // The inventory item counts, "item:" currencies and blueprints use.
  rt::Ref<item::BaseInventory> inventoryInUse();
  // Whether the row is a blueprint the inventory in use holds already.
  bool ownsBlueprint(const rt::Ref<item::ItemParent>& row);
  // The currency icon: an animation when the tile has one, else the tile's
  // item icon; an empty sprite for a missing tile (logged).
  static rt::Ref<platform::display::DisplayObject> currencyIcon(const rt::String& tile);
  // The row price: the summed cost of the offers of the row's item, value
  // and name, read from the offers themselves (a row handed in from
  // elsewhere cannot set its own price); 0 when nothing such is offered.
  int32_t priceOf(const rt::Ref<item::ItemParent>& row);
  // The category id of blueprints.
  static const rt::String BLUEPRINT;

 private:
  // The HUD counter this window switched (a Coins), held weakly.
  rt::WeakRef<rt::Object> swapped_;
  rt::Ref<rt::Function> listUpdate_;
  rt::Ref<item::Storage> storageOf(const rt::Ref<mining::Player>& p);
};

}  // namespace mining::ui
