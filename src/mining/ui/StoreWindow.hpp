#pragma once
// The market's buy and sell window: a two-sided transfer window whose left
// side is the player's inventory and whose right side is the market's stock,
// where every move is a trade paid in the player's "coins" storage. Choosing
// a stock row asks for a count with a buy prompt, one of the player's rows
// with a sell prompt; a confirmed count moves the items and settles the
// coins for what arrived.
//
// Prices are whole coins per item: buying costs floor(cost x price + 0.5),
// selling fetches floor(cost x the player's sale factor + 0.5). A row with a
// price below 1, an empty row, one of the player's rows of a category the
// store does not buy (an item without a category is never bought), a stock
// item that shows no count while the player holds one, and a stock row
// dearer than the coins held are not enabled.
//
// At the confirmation the coins are read again: a buy takes only what they
// pay for now (none: the "warning" sound and nothing moves); a sale takes
// only what still fits into the purse (the last item possibly paid in
// part; a full purse: the "max_coins" warning and nothing moves). The coins
// change by the unit price times the count that arrived, after it arrived.
//
// `shown`: while a test has set it, every window made is appended to it.

#include <cstdint>

#include "mining/ui/TransferInventory.hpp"
#include "runtime/Array.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"

namespace mining {
class Player;
}
namespace mining::item {
class BaseInventory;
class Inventory;
class ItemCategory;
class ItemInfo;
class ItemParent;
class Storage;
}  // namespace mining::item
namespace platform::display {
class DisplayObjectContainer;
}

namespace mining::ui {

class StoreWindow : public TransferInventory {
 public:
  RT_CLASS(StoreWindow)

  // (player, the player's side, the stock, the display layer, the bought
  // category indices, the buy price factor, item id -> achievement id or null).
  StoreWindow(const rt::Ref<mining::Player>& player, const rt::Ref<item::BaseInventory>& inventory,
              const rt::Ref<item::BaseInventory>& stock, const rt::Ref<rt::Object>& layer,
              const rt::Ref<rt::IntMap<bool>>& buy_types, double price,
              const rt::Ref<rt::StringMap<rt::String>>& achievement_map);
  explicit StoreWindow(rt::EmptyTag) : TransferInventory(rt::EmptyTag{}) {}

  rt::Ref<rt::StringMap<rt::String>> achievement_map;
  rt::Ref<rt::IntMap<bool>> buy_types;
  double price = 1;

  // The trading player, its side and the stock, as opened.
  rt::Ref<mining::Player> trader;
  rt::Ref<item::BaseInventory> playerSide;
  rt::Ref<item::BaseInventory> stock;

  void init(const rt::Ref<rt::Event>& event);
  void destroy(const rt::Ref<rt::Event>& event);

  // Refreshes the stock rows' enabled state when the coins change.
  void change_coins(const rt::Ref<rt::Event>& event);

  bool filterFrom(const rt::Ref<item::ItemInfo>& item);
  bool hasItem(const rt::Ref<item::ItemCategory>& category);
  void addCenterColumn() {}
  bool moveOne(const rt::Ref<item::ItemParent>&) { return false; }
  bool moveAll(const rt::Ref<item::ItemParent>&) { return false; }
  bool isEnabled(const rt::Ref<item::ItemParent>& row);
  // A buy prompt for a stock row, a sell prompt for one of the player's, or
  // null (with the "max_coins" warning) when the purse is full.
  rt::Ref<rt::Object> createPrompt(const rt::Ref<rt::Object>& layer, const rt::Ref<item::ItemParent>& row,
                                   const rt::Ref<rt::Function>& onCount);
  // The confirmed count of a row: clamps it to what the source holds and
  // the coins allow now, takes the items out of the source and hands them to
  // moveItem; a refused arrival puts them back. True when items moved.
  bool onMove(const rt::Ref<item::ItemParent>& row, int32_t count);
  // The adding half of a trade: the items arrive in dst, then the coins
  // change for the count that arrived. True when all of them arrived.
  bool moveItem(const rt::Ref<item::ItemInfo>& item, int32_t count, const rt::Ref<item::BaseInventory>& dst,
                int32_t value, const rt::String& name);
  // The details pane's price line ("buy" or "sell" with one item's price).
  double additionalInfo(const rt::Ref<item::ItemParent>& row, const rt::Ref<platform::display::DisplayObjectContainer>& target,
                        double width, double x, double y);

  // Whether the row is on the player's side.
  bool isLeft(const rt::Ref<item::ItemParent>& row);
  int32_t buyPrice(const rt::Ref<item::ItemInfo>& item);
  int32_t sellPrice(const rt::Ref<item::ItemInfo>& item);
  // The player's coins storage (made when missing).
  rt::Ref<item::Storage> coins();

  static rt::Ref<rt::Array<rt::Ref<StoreWindow>>> shown;

 private:
  // The rules of isEnabled but the row's count and the coins held.
  bool tradable(const rt::Ref<item::ItemParent>& row);
  bool buys(const rt::Ref<item::ItemInfo>& item);
  bool stocks(const rt::Ref<item::ItemCategory>& category);
  void warnFull();
  rt::Ref<item::Storage> coinsListened_;
  rt::Subscription coinsUpdated_;
};

}  // namespace mining::ui
