#pragma once
// The market's buy and sell window: a transfer window whose left side is the
// player's inventory (as a rule joined with the area's storehouse) under
// "sell" and whose right side is the market's stock under "buy", where every
// move is a trade paid in the player's "coins" storage. Choosing a stock row
// asks for a count with a buy prompt, one of the player's rows with a sell
// prompt (whatever the modifier keys: there are no single or whole-row
// moves and no move-everything buttons); a confirmed count moves the items
// and settles the coins for what arrived. No weight displays; the centre
// column is 4 pixels wide and empty.
//
// Prices are whole coins per item: buying costs floor(cost x price + 0.5),
// selling fetches floor(cost x the player's sale factor + 0.5). A row with a
// price below 1, an empty row, one of the player's rows of a category the
// store does not buy (an item without a category is never bought), a stock
// item that shows no count while the player holds one, and a stock row
// dearer than the coins held are not enabled; such an item is bought one at
// a time. The player's list shows what
// the store buys and what belongs to a category it has in stock.
//
// At the confirmation the coins are read again: a buy takes only what they
// pay for now (none: the "warning" sound and nothing moves); a sale takes
// only what still fits into the purse (the last item possibly paid in
// part; a full purse: the "max_coins" warning and nothing moves). The coins
// change by the unit price times the count that arrived, after it arrived.
//
// Built in two steps (rt::create): construct(player, inventory, stock,
// layer, buy_types, price, achievement_map).

#include <cstdint>
#include <optional>

#include "mining/ui/TransferInventory.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"

namespace mining::item {
class Storage;
}

namespace mining::ui {

class StoreWindow : public TransferInventory {
 public:
  RT_CLASS(StoreWindow)

  StoreWindow() = default;
  // (player, the player's side, the stock, the display layer, the bought
  // category indices, the buy price factor, item id -> achievement id or null).
  void construct(const rt::Ref<mining::Player>& player, const rt::Ref<item::BaseInventory>& inventory,
                 const rt::Ref<item::BaseInventory>& stock, const rt::Ref<rt::Object>& layer,
                 const rt::Ref<rt::IntMap<bool>>& buy_types, double price,
                 const rt::Ref<rt::StringMap<rt::String>>& achievement_map);

  rt::Ref<rt::StringMap<rt::String>> achievement_map;
  rt::Ref<rt::IntMap<bool>> buy_types;
  double price = 1;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  // Refreshes the stock rows when the coins change, so that their enabled
  // state follows the coins held.
  void change_coins(const rt::Ref<rt::Event>& event);

  bool filterFrom(const rt::Ref<item::ItemInfo>& item) override;
  bool hasItem(const rt::Ref<item::ItemCategory>& category) override;
  void addCenterColumn() override {}
  // Clamps the count by the coins held (a buy) or the purse's room (a sale)
  // now, then moves as every transfer does.
  bool _moveItems(const rt::Ref<item::BaseInventory>& src, const rt::Ref<item::BaseInventory>& dst,
                  const rt::Ref<item::ItemInfo>& item, int32_t count, int32_t value, const rt::String& name) override;
  // The adding half of a trade: the items arrive in dst, then the coins
  // change for the count that arrived. True when any arrived.
  bool moveItem(const rt::Ref<item::ItemInfo>& item, int32_t count, const rt::Ref<item::BaseInventory>& dst,
                int32_t value, const rt::String& name) override;
  // A buy prompt for a stock row, a sell prompt for one of the player's, or
  // null (with the "max_coins" warning) when the purse is full.
  rt::Ref<rt::Object> createPrompt(const rt::Ref<rt::Object>& layer, const rt::Ref<item::ItemParent>& row,
                                   const rt::Ref<rt::Function>& onCount) override;
  bool moveOne(const rt::Ref<item::ItemParent>&) override { return false; }
  bool moveAll(const rt::Ref<item::ItemParent>&) override { return false; }
  // The details pane's price line ("buy" or "sell" with one item's price).
  double additionalInfo(const rt::Ref<item::ItemParent>& row, const rt::Ref<rt::Object>& target, double width,
                        double x, double y) override;
  bool isEnabled(const rt::Dynamic& row) override;

  int32_t buyPrice(const rt::Ref<item::ItemInfo>& item);
  int32_t sellPrice(const rt::Ref<item::ItemInfo>& item);
  // The player's coins storage (made when missing).
  rt::Ref<item::Storage> coins();

  // While a test has set it, every store window built is appended to it.
  static rt::Ref<rt::Array<rt::Ref<StoreWindow>>> shown;

 private:
  // The rules of isEnabled but the row's count and the coins held.
  bool tradable(const rt::Ref<item::ItemParent>& row);
  bool buys(const rt::Ref<item::ItemInfo>& item);
  // At most one of an item that shows no count, else the count.
  int32_t buyable(const rt::Ref<item::ItemInfo>& item, int32_t count);
  bool lists(const rt::Ref<item::BaseInventory>& inventory, const rt::Ref<item::ItemCategory>& category);
  void warnFull();
  // The coins held when the trade under way began, while _moveItems runs.
  std::optional<int32_t> tradeStart_;
  rt::Ref<item::Storage> coinsListened_;
  rt::Subscription coinsUpdated_;
};

}  // namespace mining::ui
