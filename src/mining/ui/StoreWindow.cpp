/*
 * Turns the two-sided item transfer into trade for coins. Rows are enabled by isEnabled,
 * createPrompt asks for a count, _moveItems cuts that count to what can be traded at that moment,
 * and moveItem, reached through the base class, adds the items and settles the coins. The coins
 * held at the start travel from _moveItems to moveItem in tradeStart_, which is set only for that
 * nested call. Between init and destroy, a change of the coins storage refreshes the stock rows.
 */
#include "mining/ui/StoreWindow.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/InventoryItemIterator.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/Storage.hpp"
#include "mining/ui/BuyPrompt.hpp"
#include "mining/ui/InventoryList.hpp"
#include "mining/ui/SellPrompt.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

namespace mining::ui {

// Null by default, and then construct skips the append. An array set here holds strong references,
// so the windows in it stay alive until it is dropped.
rt::Ref<rt::Array<rt::Ref<StoreWindow>>> StoreWindow::shown;

namespace {
// Whether an item of the category is a real category (not the catch-all of
// items without one).
bool categorised(const rt::Ref<item::ItemCategory>& c) { return c && c.get() != item::ItemCategory::none.get(); }

// Counts the item with exactly this value and name. A missing inventory or item counts as 0, so
// callers need no check of their own.
int32_t heldOf(const rt::Ref<item::BaseInventory>& inv, const rt::Ref<item::ItemInfo>& item, int32_t value,
               const rt::String& name) {
  return inv && item ? inv->getItemValueCount(item, value, name) : 0;
}
}  // namespace

// Both maps may be null: without types the player can sell nothing, and without gains purchases
// earn no achievements.
void StoreWindow::construct(const rt::Ref<mining::Player>& trader, const rt::Ref<item::BaseInventory>& inventory,
                            const rt::Ref<item::BaseInventory>& stock, const rt::Ref<rt::Object>& onLayer,
                            const rt::Ref<rt::IntMap<bool>>& types, double factor,
                            const rt::Ref<rt::StringMap<rt::String>>& gains) {
  // The base's construction lists and enables rows through the overrides,
  // which read these.
  buy_types = types;
  // An infinite or NaN factor would spoil every buy price, so it is replaced by 1.0.
  price = std::isfinite(factor) ? factor : 1.0;
  achievement_map = gains;
  TransferInventory::construct(rt::Ref<rt::Object>(trader), inventory, stock,
                               orvex::common::Lang::getText(rt::String("common"), rt::String("sell")),
                               orvex::common::Lang::getText(rt::String("common"), rt::String("buy")), onLayer,
                               nullptr, nullptr, 4, false, 0, nullptr);
  if (shown) shown->push(rt::Ref<StoreWindow>(this));
}

// Looked up anew on each call and null without a player, so the callers guard against null and
// mostly treat it as 0 coins.
rt::Ref<item::Storage> StoreWindow::coins() {
  return player ? player->getStorage(rt::String("coins")) : nullptr;
}

void StoreWindow::init(const rt::Ref<rt::Event>& event) {
  TransferInventory::init(event);
  // Holds the storage for as long as the subscription to it lasts.
  coinsListened_ = coins();
  if (coinsListened_)
    coinsUpdated_ = rt::Subscription(coinsListened_, rt::Atom(item::Storage::UPDATED),
                                     rt::self(this, &StoreWindow::change_coins));
  // The coins may have changed before the listener was in place, so the stock rows are refreshed
  // once by hand.
  change_coins(nullptr);
}

void StoreWindow::destroy(const rt::Ref<rt::Event>& event) {
  TransferInventory::destroy(event);
  // The subscription ends before the reference to its storage is dropped.
  coinsUpdated_.clear();
  coinsListened_ = nullptr;
}

void StoreWindow::change_coins(const rt::Ref<rt::Event>&) {
  // Only the stock rows depend on the coins held.
  if (to) to->updateAll();
}

// Only the key counts: a category index stored with the value false is still bought.
bool StoreWindow::buys(const rt::Ref<item::ItemInfo>& item) {
  if (!item || !buy_types || !categorised(item->type)) return false;
  return buy_types->exists(item->type->index);
}

// Asks the filtered iterator just for a first match, so the matching items are not counted.
bool StoreWindow::lists(const rt::Ref<item::BaseInventory>& inventory, const rt::Ref<item::ItemCategory>& category) {
  if (!inventory || !category) return false;
  rt::Ref<item::ItemCategory> c = category;
  rt::Ref<item::_Inventory::ItemIterator> it =
      inventory->getItems(rt::fn([c](rt::Ref<item::ItemInfo> def) { return item::Inventory::filterType(c, def); }));
  return it && it->hasNext();
}

// An item the store does not buy still shows when the stock holds something of its category;
// tradable then keeps it from being sold.
bool StoreWindow::filterFrom(const rt::Ref<item::ItemInfo>& item) {
  if (!item) return false;
  return buys(item) || lists(toInventory(), item->type);
}

// The player's side counts only for bought categories, while the stock side is asked about the
// given category without that test, the catch-all included.
bool StoreWindow::hasItem(const rt::Ref<item::ItemCategory>& category) {
  if (!category) return false;
  if (categorised(category) && buy_types && buy_types->exists(category->index) && lists(fromInventory(), category))
    return true;
  return lists(toInventory(), category);
}

int32_t StoreWindow::buyPrice(const rt::Ref<item::ItemInfo>& item) {
  if (!item) return 0;
  // Cost 10 at factor 1.25 gives floor(12.5 + 0.5) = 13.
  const double p = std::floor(item->cost * price + 0.5);
  // Clamped before the cast, because converting a double outside the range of int32_t is undefined
  // behaviour.
  return static_cast<int32_t>(std::clamp(p, -2147483648.0, 2147483647.0));
}

// Takes the unit price from SellPrompt, so that the row's state, the room left in the purse and
// the payment all rest on one figure.
int32_t StoreWindow::sellPrice(const rt::Ref<item::ItemInfo>& item) {
  return item ? SellPrompt::unitPrice(player, item->cost) : 0;
}

// Shared by isEnabled and _moveItems, so a row's look and the trade itself follow the same rules.
// A cost of 0 or less fails on both sides, whatever the factor.
bool StoreWindow::tradable(const rt::Ref<item::ItemParent>& row) {
  if (!row || !row->item || row->item->cost <= 0) return false;
  // Sales are settled here; the checks below concern purchases only.
  if (isLeft(row)) return buys(row->item) && sellPrice(row->item) >= 1;
  if (!row->item->showCount()) {
    rt::Ref<item::BaseInventory> mine = fromInventory();
    rt::Ref<item::ItemData> held = mine ? mine->getItem(row->item) : nullptr;
    if (held && held->count > 0) return false;
  }
  // A price that rounds below 1 coin is not for sale (it would be free).
  return buyPrice(row->item) >= 1;
}

// A count of 5 becomes 1 for such an item, but 0 and negative counts pass through unchanged, so
// callers still have to test the result.
int32_t StoreWindow::buyable(const rt::Ref<item::ItemInfo>& item, int32_t count) {
  // Items that show no count are owned one at a time: one per purchase.
  return item && !item->showCount() ? std::min(count, 1) : count;
}

bool StoreWindow::isEnabled(const rt::Dynamic& data) {
  rt::Ref<item::ItemParent> row = data.as<item::ItemParent>();
  if (!tradable(row) || row->count <= 0) return false;
  if (isLeft(row)) return true;
  // With 12 coins held, a stock row priced 13 is disabled. Without a coins storage no stock row is
  // enabled.
  rt::Ref<item::Storage> c = coins();
  return c && buyPrice(row->item) <= c->cached_value;
}

void StoreWindow::warnFull() {
  orvexfl::adv::sound::Sound::play(rt::String("warning"));
  rt::make<orvexfl::ui::Popup>(128, 52, 0,
                               orvex::common::Lang::getText(rt::String("warning"), rt::String("max_coins")),
                               0xff2222);
}

rt::Ref<rt::Object> StoreWindow::createPrompt(const rt::Ref<rt::Object>& layer, const rt::Ref<item::ItemParent>& row,
                                              const rt::Ref<rt::Function>& onCount) {
  if (!row || !row->item) return nullptr;
  rt::Ref<item::Storage> c = coins();
  const int32_t held = c ? c->cached_value : 0;
  if (!isLeft(row))
    return rt::create<BuyPrompt>(layer, held, rt::Dynamic(row), buyable(row->item, row->count), onCount,
                                 buyPrice(row->item));
  // Without a storage both figures are 0, and 0 >= 0 refuses the sale with the same warning as a
  // full purse.
  const int32_t capacity = c ? c->cached_max_value : 0;
  if (held >= capacity) {
    warnFull();
    return nullptr;
  }
  return rt::create<SellPrompt>(player, layer, held, capacity, rt::Dynamic(row), row->count, onCount);
}

// Checks everything again, since inventories and coins may have changed while the prompt was open.
// The count is cut in steps: a request for 10 with 7 left in the source goes on as 7, then the
// coins or the purse's room may lower it further, and a count of 0 ends the trade with false.
bool StoreWindow::_moveItems(const rt::Ref<item::BaseInventory>& src, const rt::Ref<item::BaseInventory>& dst,
                             const rt::Ref<item::ItemInfo>& item, int32_t n, int32_t value, const rt::String& name) {
  if (!src || !dst || !item || n <= 0) return false;
  // A temporary row, because tradable and isLeft judge rows; its source inventory stands for the
  // side.
  auto row = rt::make<item::ItemParent>(src, item, n, value, name);
  if (!tradable(row)) return false;
  // What the source holds of exactly this item now, whatever the row said.
  int32_t count = std::min(n, heldOf(src, item, value, name));
  if (count <= 0) return false;
  rt::Ref<item::Storage> c = coins();
  const int32_t held = c ? c->cached_value : 0;
  if (isLeft(row)) {
    // A sale takes only what still fits into the purse now.
    const int32_t capacity = c ? c->cached_max_value : 0;
    count = SellPrompt::limit(held, capacity, count, sellPrice(item));
    if (count <= 0) {
      warnFull();
      return false;
    }
  } else {
    // A buy takes only what the coins pay for now.
    count = BuyPrompt::limit(held, buyable(item, count), buyPrice(item));
    if (count <= 0) {
      orvexfl::adv::sound::Sound::play(rt::String("warning"));
      return false;
    }
  }
  // The coins before the items leave: a coin purse that changes hands takes
  // its coins along, and the payment puts them right (moveItem).
  tradeStart_ = held;
  const bool moved = TransferInventory::_moveItems(src, dst, item, count, value, name);
  // Cleared at once, so that a moveItem called outside a trade starts from the coins held at that
  // time.
  tradeStart_.reset();
  return moved;
}

bool StoreWindow::moveItem(const rt::Ref<item::ItemInfo>& item, int32_t count, const rt::Ref<item::BaseInventory>& dst,
                           int32_t value, const rt::String& name) {
  if (!item || !dst || count <= 0) return false;
  // The destination alone decides the direction: the player's side means a purchase, anything else
  // is handled as a sale.
  const bool buying = dst.get() == fromInventory().get();
  rt::Ref<item::Storage> purse = coins();
  const int64_t start = tradeStart_ ? *tradeStart_ : purse ? purse->cached_value : 0;
  // The baseline for what arrives: with 4 before, 10 requested and 9 afterwards, 5 arrived and
  // only 5 are paid for.
  const int32_t before = heldOf(dst, item, value, name);
  dst->addItems(item, count, value, name);
  // Only what arrived is paid for; the move puts the rest back.
  const int32_t arrived = std::clamp(heldOf(dst, item, value, name) - before, 0, count);
  if (arrived <= 0) return false;
  orvexfl::adv::sound::Sound::play(rt::String("buy"));
  // Kept in 64 bits, since a unit price times a count can exceed 32 bits, as 2000000000 x 3 does.
  int64_t amount;
  if (buying) {
    // Comes after the arrival check, so a purchase that delivered nothing earns no achievement.
    if (achievement_map)
      if (const rt::String* id = achievement_map->find(item->id))
        if (auto a = orvexfl::achievement::Achievements::instance) a->gainAchievement(*id, true);
    amount = -static_cast<int64_t>(buyPrice(item)) * arrived;
  } else {
    amount = static_cast<int64_t>(sellPrice(item)) * arrived;
  }
  // The coins end at what they were before the trade, changed by its price:
  // coins held in a traded purse do not change hands with it (a full purse
  // bought from the stock brings none, one sold takes none away, as far as
  // the purses left have room). Through the player's purse: a change made
  // submits the coins held to the "coins" leaderboard (the local player's).
  if (purse) purse->update();
  // Read after the purse's update, so that coins which moved along with the items are already in
  // this figure.
  const int64_t now = purse ? purse->cached_value : 0;
  // Starting at 100, 3 items at 13 give an amount of -39. With the purse still at 100 the change
  // is -39; if the purchase brought 50 coins along, now is 150 and the change is -89. Both end at
  // 61.
  const int64_t change = start + amount - now;
  // A change of 0 makes no call, and the 64-bit result is clamped before it is narrowed.
  if (player && change != 0)
    player->addCoins(static_cast<int32_t>(std::clamp<int64_t>(change, INT32_MIN + 1, INT32_MAX)));
  return true;
}

// Without an item or a pane that can hold children, nothing is drawn and y comes back as it was.
// The side picks both the language key and the unit price, so label and figure belong together.
double StoreWindow::additionalInfo(const rt::Ref<item::ItemParent>& row, const rt::Ref<rt::Object>& pane,
                                   double width, double x, double y) {
  auto target = rt::as<platform::display::DisplayObjectContainer>(pane);
  if (!row || !row->item || !target) return y;
  const bool left = isLeft(row);
  const rt::String label = left ? rt::String("sell") : rt::String("buy");
  const int32_t unit = left ? sellPrice(row->item) : buyPrice(row->item);
  return item::ItemInfo::addCoins(rt::Dynamic(orvex::common::Lang::getText(rt::String("common"), label)), unit,
                                  target, width, x, y);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::StoreWindow, "com.tamsinvoll.mining.ui.StoreWindow", mining::ui::TransferInventory)
void mining::ui::StoreWindow::__reflect(rt::ClassBuilder<mining::ui::StoreWindow>& b) {
  using T = mining::ui::StoreWindow;
  // The last three arguments may be left out: no bought categories, a factor of 1.0 (stock sold at
  // its rounded cost) and no achievements.
  b.construct<rt::Ref<mining::Player>, rt::Ref<item::BaseInventory>, rt::Ref<item::BaseInventory>, rt::Ref<rt::Object>,
              rt::Ref<rt::IntMap<bool>>, double, rt::Ref<rt::StringMap<rt::String>>>(
       rt::opt(rt::Ref<rt::IntMap<bool>>()), rt::opt(1.0), rt::opt(rt::Ref<rt::StringMap<rt::String>>()))
      .field("achievement_map", &T::achievement_map)
      .field("buy_types", &T::buy_types)
      .field("price", &T::price)
      .method("init", &T::init)
      .method("destroy", &T::destroy)
      .method("change_coins", &T::change_coins)
      .method("filterFrom", &T::filterFrom)
      .method("hasItem", &T::hasItem)
      .method("addCenterColumn", &T::addCenterColumn)
      .method("moveOne", &T::moveOne)
      .method("moveAll", &T::moveAll)
      .method("isEnabled", &T::isEnabled)
      .method("createPrompt", &T::createPrompt)
      .method("_moveItems", &T::_moveItems)
      .method("moveItem", &T::moveItem)
      .method("additionalInfo", &T::additionalInfo)
      .method("buyPrice", &T::buyPrice)
      .method("sellPrice", &T::sellPrice)
      .method("coins", &T::coins)
      .staticField("shown", &T::shown);
}
