// Items are never duplicated, lost or had unpaid, whatever the windows are
// asked: seeded random runs of moves, drops, buys and sells over plain,
// compound and vehicle inventories. Rows are taken from earlier snapshots,
// so their counts may be stale (as under a prompt left open while other
// things happened), counts run from below 0 to past what is held, one
// destination refuses what does not fit its weight limit, the purse is
// filled and emptied between steps, and the player mounts and dismounts.
//
// After each step:
//   a move leaves every (item, value, name) total over all inventories
//     unchanged, and the coins too;
//   a drop removes exactly the count asked, as far as the inventory it was
//     listed from held that exact item, and nothing else;
//   a store trade moves items between the sides without changing any total,
//     and changes the coins by the unit price times the count that arrived
//     (a sale: what still fits into the purse);
//   a shop purchase adds exactly its count and takes its price times it.
// A failing run names its seed and step.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemDataIterator.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Storage.hpp"
#include "mining/npc/HandlerFixture.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/CountPrompt.hpp"
#include "mining/ui/GiveInventory.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "controls/Spinner.hpp"
#include "mining/ui/LimitTransferInventory.hpp"
#include "mining/ui/ShopWindow.hpp"
#include "mining/ui/StoreWindow.hpp"
#include "mining/ui/TransferInventory.hpp"
#include "mining/ui/VehicleInventory.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::item::BaseInventory;
using mining::item::Inventory;
using mining::item::ItemInfo;
using mining::item::ItemParent;

using Key = std::tuple<std::string, int32_t, std::string>;
using Totals = std::map<Key, int64_t>;

rt::Ref<ItemInfo> def(const char* id) { return ItemInfo::_get(rt::String(id)); }

// What an inventory holds of exactly (item, value, name).
int32_t exactly(const rt::Ref<BaseInventory>& inv, const rt::Ref<ItemInfo>& item, int32_t value,
                const rt::String& name) {
  rt::Ref<mining::item::ItemData> stack = inv ? inv->getItem(item) : nullptr;
  if (!stack) return 0;
  rt::Ref<mining::item::_ItemData::Values> values = stack->getValues(name, true);
  return values ? values->getValueCount(value) : 0;
}

class ItemConservationTest : public npctest::HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    looks_.emplace();
    for (const char* t : {"<itemtype id='food'/>", "<itemtype id='material'/>", "<itemtype id='tool'/>",
                          "<itemtype id='keepsake' canStore='false'/>"})
      mining::item::ItemCategory::load(rt::Xml::parseElement(rt::String(t)));
    playertest::defineItem("<item id='bun' type='food' cost='3' weight='1'/>");
    playertest::defineItem("<item id='ore' type='material' cost='8' weight='2'/>");
    playertest::defineItem("<item id='gem' type='material' cost='40' weight='0'/>");
    playertest::defineItem("<item id='axe' type='tool' cost='25' weight='3' durability='100'/>");
    playertest::defineItem("<item id='charm' type='keepsake' cost='5' weight='1'/>");
    // Worth nothing: the store neither sells nor buys it.
    playertest::defineItem("<item id='chip' type='material' cost='0' weight='1'/>");
    // The purse holds the coins; it never moves (it cannot be stored) and
    // its value is the coins, so totals leave it out.
    playertest::defineItem(
        "<item id='purse' type='keepsake' storage='coins' durability='500' weight='0' canStore='false'/>");
    player->inventory->addItems(def("purse"), 1, 500);
    player->getStorage(rt::String("coins"))->update();

    shed = rt::make<Inventory>();
    chest = rt::make<Inventory>();
    box = rt::make<Inventory>();
    stock = rt::make<Inventory>();
    auto members = rt::make<rt::Array<rt::Ref<BaseInventory>>>();
    members->push(player->inventory);
    members->push(shed);
    joined = rt::make<mining::item::CompoundInventory>(members);
    auto vinfo = rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='cart' health='10'/>")), rt::String("data/core/")));
    cart = rt::make<mining::world::vehicle::Vehicle>(vinfo);
    friendly = remote();
    bases = {player->inventory, shed, chest, box, stock, cart->inventory, friendly->inventory};
  }
  void TearDown() override {
    for (const auto& w : windows)
      if (w && w->get_parent()) orvexfl::OrvexFL::remove(w);
    windows.clear();
    if (cart && cart->player) cart->fakeDismount();
    cart = nullptr;
    friendly = nullptr;
    looks_.reset();
    HandlerFixture::TearDown();
  }

  // Every (item, value, name) over the base inventories, the purse left out.
  Totals totals() const { return count(false); }
  // The same per inventory: where everything is.
  Totals placement() const { return count(true); }
  Totals count(bool perInventory) const {
    Totals t;
    int32_t index = 0;
    for (const auto& inv : bases) {
      const std::string where = perInventory ? std::to_string(index++) + ":" : "";
      auto real = rt::as<Inventory>(inv);
      if (!real || !real->items) continue;
      for (auto it = real->items->begin(); it != real->items->end(); ++it) {
        rt::Ref<mining::item::ItemData> stack = it->value;
        if (!stack || !stack->item || stack->item->id == rt::String("purse")) continue;
        auto entries = rt::make<mining::item::ItemDataIterator>(stack);
        while (entries->hasNext()) {
          rt::Ref<mining::item::ItemValueCt> e = entries->next();
          if (e->count != 0)
            t[Key{where + e->item->id.std(), e->value, e->name.isNull() ? "" : e->name.std()}] += e->count;
        }
      }
    }
    return t;
  }
  int32_t coins() const { return player->getStorageValue(rt::String("coins")); }
  // The purse holds exactly n coins (within its room).
  void setCoins(int32_t n) {
    rt::Ref<mining::item::Storage> s = player->getStorage(rt::String("coins"));
    s->addValue(n - s->cached_value);
  }
  int32_t maxCoins() const { return player->getStorage(rt::String("coins"))->cached_max_value; }

  // The rows an inventory lists now (as its window would), one per entry.
  static std::vector<rt::Ref<ItemParent>> rowsOf(const rt::Ref<BaseInventory>& inv) {
    std::vector<rt::Ref<ItemParent>> rows;
    auto real = rt::as<Inventory>(inv);
    auto compound = rt::as<mining::item::CompoundInventory>(inv);
    std::vector<rt::Ref<Inventory>> parts;
    if (real) parts.push_back(real);
    if (compound && compound->inventories)
      for (int32_t i = 0; i < compound->inventories->length(); ++i)
        if (auto p = rt::as<Inventory>(compound->inventories->get(i))) parts.push_back(p);
    for (const auto& p : parts) {
      if (!p->items) continue;
      for (auto it = p->items->begin(); it != p->items->end(); ++it) {
        rt::Ref<mining::item::ItemData> stack = it->value;
        if (!stack || !stack->item || stack->item->id == rt::String("purse")) continue;
        auto entries = rt::make<mining::item::ItemDataIterator>(stack);
        while (entries->hasNext()) {
          rt::Ref<mining::item::ItemValueCt> e = entries->next();
          if (e->count > 0) rows.push_back(rt::make<ItemParent>(inv, e->item, e->count, e->value, e->name));
        }
      }
    }
    return rows;
  }

  // The newest count prompt on the prompt layers (3: the shop's, 5: the
  // transfer windows'), or null.
  static rt::Ref<mining::ui::CountPrompt> openPrompt() {
    rt::Ref<orvexfl::ContainerSprite> c = mining::Main::getContainer();
    for (int32_t layer : {5, 3}) {
      if (c->get_numChildren() <= layer) continue;
      auto l = rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(layer));
      for (int32_t i = l ? l->get_numChildren() - 1 : -1; i >= 0; --i)
        if (auto p = rt::as<mining::ui::CountPrompt>(l->getChildAt(i))) return p;
    }
    return nullptr;
  }

  template <class W>
  rt::Ref<W> keep(const rt::Ref<W>& w) {
    windows.push_back(w);
    mining::Main::getContainer()->addDisplay(w, 2);
    return w;
  }
  static rt::Ref<orvex::common::mutables::Mutable> text(const char* s) {
    return rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(s)));
  }

  // Puts a mixed load into the inventories: two values of the axe, a named
  // ore, plain stacks, and some of each in the stock.
  void fill(std::mt19937& rng) {
    auto some = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    player->inventory->addItems(def("bun"), some(1, 9));
    player->inventory->addItems(def("ore"), some(1, 9), 0, rt::String("Bright"));
    player->inventory->addItems(def("axe"), some(1, 3), 30);
    player->inventory->addItems(def("axe"), some(1, 3), 0);
    player->inventory->addItems(def("charm"), some(1, 2));
    shed->addItems(def("ore"), some(1, 9));
    shed->addItems(def("gem"), some(1, 4));
    chest->addItems(def("bun"), some(0, 5) + 1, 0, rt::String("Old"));
    cart->inventory->addItems(def("ore"), some(1, 6));
    stock->addItems(def("bun"), 20);
    stock->addItems(def("ore"), 20);
    stock->addItems(def("gem"), 3);
    stock->addItems(def("chip"), 5);
    player->inventory->addItems(def("chip"), some(1, 3));
    box->addItems(def("ore"), 1);
  }

  rt::Ref<Inventory> shed, chest, box, stock;
  rt::Ref<mining::item::CompoundInventory> joined;
  rt::Ref<mining::world::vehicle::Vehicle> cart;
  // Another player the local one gives to.
  rt::Ref<mining::Player> friendly;
  std::vector<rt::Ref<BaseInventory>> bases;
  std::vector<rt::Ref<platform::display::DisplayObject>> windows;

 private:
  std::optional<model_test::PlainButtonLooks> looks_;
};

TEST_F(ItemConservationTest, RandomRunsKeepEveryItemAndEveryCoinAccountedFor) {
  constexpr int kSeeds = 16;
  constexpr int kSteps = 120;
  // How often each kind of step changed something, over all runs: the runs
  // must really move, drop and trade.
  std::map<std::string, int> effective;
  for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (const auto& inv : bases)
      if (auto real = rt::as<Inventory>(inv)) real->clear();
    player->inventory->addItems(def("purse"), 1, 500);
    player->getStorage(rt::String("coins"))->update();
    fill(rng);
    setCoins(0);

    // The windows of this run. The store trades with the player's side
    // joined with the shed; the limited box takes at most 6 weight.
    auto layer = rt::Ref<rt::Object>(mining::Main::getContainer());
    auto me = rt::Ref<rt::Object>(player);
    auto toChest = keep(rt::create<mining::ui::TransferInventory>(me, rt::Ref<BaseInventory>(player->inventory),
                                                                  rt::Ref<BaseInventory>(chest), text("bag"),
                                                                  text("chest"), layer, nullptr, nullptr));
    auto toCart = keep(rt::create<mining::ui::TransferInventory>(me, rt::Ref<BaseInventory>(joined),
                                                                 rt::Ref<BaseInventory>(cart->inventory), text("bag"),
                                                                 text("cart"), layer, nullptr, nullptr));
    // Giving to the other player: items only go from the bag to them.
    auto give = keep(rt::create<mining::ui::GiveInventory>(me, rt::Ref<BaseInventory>(player->inventory),
                                                           rt::Ref<BaseInventory>(friendly->inventory), text("bag"),
                                                           text("friend"), layer, nullptr, nullptr));
    // The cart's own cargo window: the bag against the cargo.
    auto cargo = keep(rt::create<mining::ui::VehicleInventory>(me, rt::Ref<rt::Object>(cart), layer));
    auto toBox = keep(rt::create<mining::ui::LimitTransferInventory>(me, rt::Ref<BaseInventory>(player->inventory),
                                                                     box, text("bag"), text("box"), layer, nullptr,
                                                                     6));
    auto buyTypes = rt::make<rt::IntMap<bool>>();
    buyTypes->set(def("bun")->type->index, true);
    buyTypes->set(def("ore")->type->index, true);
    auto store = keep(rt::create<mining::ui::StoreWindow>(player, rt::Ref<BaseInventory>(joined),
                                                          rt::Ref<BaseInventory>(stock), layer, buyTypes, 1.5,
                                                          rt::Ref<rt::StringMap<rt::String>>()));
    auto offers = rt::make<rt::DynArray>();
    offers->push(rt::Dynamic(rt::make<mining::item::ItemValueCt>(def("gem"), 30, 0, rt::String(), true)));
    offers->push(rt::Dynamic(rt::make<mining::item::ItemValueCt>(def("axe"), 12, 20, rt::String("Keen"), true)));
    auto shop = keep(rt::make<mining::ui::ShopWindow>(player, layer, offers, rt::String(), rt::String(),
                                                      text("shop"), nullptr));
    frame(12);

    // Rows seen at earlier steps, stale by now.
    std::vector<rt::Ref<ItemParent>> seen;
    auto remember = [&] {
      for (const auto& inv : std::vector<rt::Ref<BaseInventory>>{player->inventory, joined, chest, box, stock,
                                                                 cart->inventory, cart->fullInventory,
                                                                 friendly->inventory})
        for (const auto& r : rowsOf(inv)) seen.push_back(r);
      if (seen.size() > 200) seen.erase(seen.begin(), seen.begin() + static_cast<long>(seen.size() - 200));
    };
    remember();

    for (int step = 0; step < kSteps; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      const Totals before = totals();
      const Totals placedBefore = placement();
      const int32_t coinsBefore = coins();
      const int kind = pick(12);
      if (seen.empty()) remember();
      rt::Ref<ItemParent> row = seen.empty() ? nullptr : seen[static_cast<size_t>(pick(static_cast<int>(seen.size())))];
      const int32_t n = row ? pick(row->count + 4) - 1 : 1;  // -1 .. count + 2
      std::string what;
      if (kind <= 2 && row) {
        // A move through whichever window lists the row's inventory.
        rt::Ref<mining::ui::TransferInventory> w;
        if (row->inventory == player->inventory || row->inventory == chest) {
          const int which = pick(4);
          w = which == 0 ? toChest : which == 1 ? rt::Ref<mining::ui::TransferInventory>(toBox)
                                                : which == 2 ? cargo : rt::Ref<mining::ui::TransferInventory>(give);
          if (row->inventory == chest) w = toChest;
        } else if (row->inventory == box) {
          w = toBox;
        } else if (row->inventory == cart->inventory) {
          w = pick(2) ? cargo : toCart;
        } else if (row->inventory == friendly->inventory) {
          w = give;
        } else {
          w = toCart;
        }
        what = "move " + std::to_string(n) + " of " + row->item->id.std();
        w->onMove(row, n);
        EXPECT_EQ(totals(), before) << what;
        EXPECT_EQ(coins(), coinsBefore) << what;
      } else if (kind == 3) {
        // Everything of a side at once, one way or the other.
        what = "move everything";
        if (pick(2)) toChest->moveAllRight(); else toChest->moveAllLeft();
        if (pick(2)) toCart->moveAllRight(); else toCart->moveAllLeft();
        if (pick(2)) cargo->moveAllRight(); else cargo->moveAllLeft();
        EXPECT_EQ(totals(), before) << what;
        EXPECT_EQ(coins(), coinsBefore) << what;
      } else if (kind == 4 && row) {
        what = "drop " + std::to_string(n) + " of " + row->item->id.std();
        rt::Ref<BaseInventory> from = row->inventory;
        const int32_t had = exactly(from, row->item, row->value, row->name);
        mining::ui::InventoryWindow::doDrop(row, n);
        Totals want = before;
        const int32_t gone = n > 0 ? std::min(n, had) : 0;
        if (gone > 0) {
          Key k{row->item->id.std(), row->value, row->name.isNull() ? "" : row->name.std()};
          want[k] -= gone;
          if (want[k] == 0) want.erase(k);
        }
        EXPECT_EQ(totals(), want) << what;
        EXPECT_EQ(coins(), coinsBefore) << what;
      } else if ((kind == 5 || kind == 6) && row && (row->inventory == stock || row->inventory == joined)) {
        // A store trade with the row's count as the prompt left it.
        const bool buying = row->inventory == stock;
        const int32_t unit = buying ? store->buyPrice(row->item) : store->sellPrice(row->item);
        const int32_t gotBefore = exactly(stock, row->item, row->value, row->name);
        what = std::string(buying ? "buy " : "sell ") + std::to_string(n) + " of " + row->item->id.std();
        store->onMove(row, n);
        const int32_t stockNow = exactly(stock, row->item, row->value, row->name);
        const int32_t arrived = buying ? gotBefore - stockNow : stockNow - gotBefore;
        EXPECT_GE(arrived, 0) << what;
        if (unit < 1) { EXPECT_EQ(arrived, 0) << what << ": a price below 1 is untradable"; }
        EXPECT_EQ(totals(), before) << what;
        if (buying) {
          EXPECT_EQ(coins(), coinsBefore - unit * arrived) << what;
          EXPECT_GE(coins(), 0) << what;
        } else {
          const int64_t paid = std::min<int64_t>(static_cast<int64_t>(unit) * arrived, maxCoins() - coinsBefore);
          EXPECT_EQ(coins(), coinsBefore + paid) << what;
          // Never more items than the purse had room for (the last one
          // perhaps paid in part).
          if (unit > 0) { EXPECT_LE(static_cast<int64_t>(arrived - 1) * unit, maxCoins() - coinsBefore) << what; }
        }
      } else if (kind == 7) {
        // A shop purchase with the amount read when the row was chosen.
        const bool gem = pick(2) != 0;
        const int32_t price = gem ? 30 : 12;
        // Now and then a row that claims a lower price than the offer's.
        auto offer = rt::make<ItemParent>(shop->offerInventory, def(gem ? "gem" : "axe"), pick(3) ? price : pick(price),
                                          gem ? 0 : 20, gem ? rt::String() : rt::String("Keen"));
        const int32_t count = pick(5) - 1;
        what = "shop " + std::to_string(count) + " of " + offer->item->id.std();
        const bool bought = shop->onBuy(offer, coinsBefore + pick(100), count);
        Totals want = before;
        if (bought) {
          want[Key{offer->item->id.std(), offer->value, offer->name.isNull() ? "" : offer->name.std()}] += count;
          EXPECT_EQ(coins(), coinsBefore - price * count) << what;
        } else {
          EXPECT_EQ(coins(), coinsBefore) << what;
        }
        EXPECT_EQ(bought, count > 0 && static_cast<int64_t>(price) * count <= coinsBefore) << what;
        EXPECT_EQ(totals(), want) << what;
      } else if (kind == 8) {
        // The purse changes between steps: earned, or spent elsewhere.
        what = "purse";
        setCoins(pick(2) ? pick(501) : pick(40));
        EXPECT_EQ(totals(), before) << what;
      } else if (kind == 9) {
        // Mounting or leaving the cart: the rider's full inventory changes.
        what = cart->player ? "dismount" : "mount";
        if (cart->player) cart->fakeDismount(); else cart->setPlayer(player);
        EXPECT_EQ(totals(), before) << what;
        EXPECT_EQ(coins(), coinsBefore) << what;
      } else {
        // Through a window's own count prompt, left open while the purse
        // changes and some of the row's item goes elsewhere; then a count
        // from 0 to past the prompt's limit is confirmed.
        const bool viaShop = !row || pick(4) == 0;
        rt::Ref<ItemParent> chosen = row;
        rt::Ref<mining::ui::TransferInventory> w;
        if (viaShop) {
          const bool gem = pick(2) != 0;
          chosen = rt::make<ItemParent>(shop->offerInventory, def(gem ? "gem" : "axe"), gem ? 30 : 12, gem ? 0 : 20,
                                        gem ? rt::String() : rt::String("Keen"));
          shop->onSelect(rt::Dynamic(chosen));
        } else {
          if (row->inventory == stock || row->inventory == joined)
            w = store;
          else if (row->inventory == box)
            w = toBox;
          else if (row->inventory == player->inventory || row->inventory == chest)
            w = row->inventory == chest || pick(2) ? toChest : cargo;
          else if (row->inventory == cart->inventory)
            w = cargo;
          else if (row->inventory == friendly->inventory)
            w = give;  // not enabled: nothing opens
          else
            w = toCart;
          w->onSelect(rt::Dynamic(row));
        }
        what = std::string(viaShop ? "shop" : w == store ? "trade" : "move") + " prompt of " + chosen->item->id.std();
        if (rt::Ref<mining::ui::CountPrompt> prompt = openPrompt()) {
          model_test::settle(prompt);
          if (pick(2)) setCoins(pick(501));
          if (!viaShop && pick(2)) {
            // Some of the row's item leaves its inventory meanwhile.
            if (exactly(chosen->inventory, chosen->item, chosen->value, chosen->name) > 0)
              chosen->inventory->addItems(chosen->item, -1, chosen->value, chosen->name);
          }
          const Totals atConfirm = totals();
          const Totals placedAtConfirm = placement();
          const int32_t coinsAtConfirm = coins();
          const int32_t stockAtConfirm = exactly(stock, chosen->item, chosen->value, chosen->name);
          prompt->spinner->setValue(pick(prompt->spinner->max + 3));
          const int32_t asked = prompt->spinner->value;
          prompt->confirm();
          model_test::settle(prompt);
          what += " confirming " + std::to_string(asked);
          if (viaShop) {
            Key k{chosen->item->id.std(), chosen->value, chosen->name.isNull() ? "" : chosen->name.std()};
            Totals want = atConfirm;
            const bool paid = asked > 0 && static_cast<int64_t>(chosen->count) * asked <= coinsAtConfirm;
            if (paid) want[k] += asked;
            EXPECT_EQ(totals(), want) << what;
            EXPECT_EQ(coins(), coinsAtConfirm - (paid ? chosen->count * asked : 0)) << what;
          } else if (w == store) {
            EXPECT_EQ(totals(), atConfirm) << what;
            const bool buying = chosen->inventory == stock;
            const int32_t unit = buying ? store->buyPrice(chosen->item) : store->sellPrice(chosen->item);
            const int32_t stockNow = exactly(stock, chosen->item, chosen->value, chosen->name);
            const int32_t arrived = buying ? stockAtConfirm - stockNow : stockNow - stockAtConfirm;
            EXPECT_GE(arrived, 0) << what;
            EXPECT_LE(arrived, std::max(asked, 0)) << what;
            if (unit < 1) { EXPECT_EQ(arrived, 0) << what << ": a price below 1 is untradable"; }
            if (buying)
              EXPECT_EQ(coins(), coinsAtConfirm - unit * arrived) << what;
            else
              EXPECT_EQ(coins(), coinsAtConfirm + std::min<int64_t>(static_cast<int64_t>(unit) * arrived,
                                                                      maxCoins() - coinsAtConfirm))
                  << what;
          } else {
            EXPECT_EQ(totals(), atConfirm) << what;
            EXPECT_EQ(coins(), coinsAtConfirm) << what;
          }
          if (placement() != placedAtConfirm || coins() != coinsAtConfirm) ++effective["prompt"];
          if (prompt->get_parent()) orvexfl::OrvexFL::remove(prompt);
        } else {
          // Nothing to ask (one item moves at once, or the window refused).
          if (viaShop || w != store) { EXPECT_EQ(coins(), coinsBefore) << what; }
          if (!viaShop) { EXPECT_EQ(totals(), before) << what; }
        }
      }
      {
        const bool changed = placement() != placedBefore || coins() != coinsBefore;
        const std::string kindName = what.substr(0, what.find(' '));
        if (changed) ++effective[kindName];
      }
      if (pick(3) == 0) remember();
      if (HasFailure()) {
        ADD_FAILURE() << "first failure: seed " << seed << ", step " << step << ": " << what;
        return;
      }
    }
    if (cart->player) cart->fakeDismount();
    for (const auto& w : windows) orvexfl::OrvexFL::remove(w);
    windows.clear();
    frame(2);
  }
  for (const char* k : {"move", "drop", "buy", "sell", "shop", "purse", "prompt"}) EXPECT_GT(effective[k], 0) << k;
}

}  // namespace

namespace {

class TradeEdgesTest : public ItemConservationTest {
 protected:
  void SetUp() override {
    ItemConservationTest::SetUp();
    // A small purse the market stocks: new, it is full (its value counts
    // the empty part).
    playertest::defineItem("<item id='pouch' type='material' storage='coins' durability='200' cost='10' weight='0'/>");
    layer = rt::Ref<rt::Object>(mining::Main::getContainer());
    auto buyTypes = rt::make<rt::IntMap<bool>>();
    buyTypes->set(def("bun")->type->index, true);
    buyTypes->set(def("ore")->type->index, true);
    store = keep(rt::create<mining::ui::StoreWindow>(player, rt::Ref<BaseInventory>(joined),
                                                     rt::Ref<BaseInventory>(stock), layer, buyTypes, 1.5,
                                                     rt::Ref<rt::StringMap<rt::String>>()));
    frame(2);
  }
  rt::Ref<rt::Object> layer;
  rt::Ref<mining::ui::StoreWindow> store;
};

// A count confirmed after the left side was switched (the storehouse toggle)
// belongs to a row the window no longer shows: nothing moves and nothing is
// paid, in a plain transfer window and in a store.
TEST_F(TradeEdgesTest, ACountConfirmedAfterTheLeftSideWasSwitchedMovesNothing) {
  player->inventory->addItems(def("bun"), 5);
  shed->addItems(def("ore"), 3);
  setCoins(100);
  auto toCart = keep(rt::create<mining::ui::TransferInventory>(
      rt::Ref<rt::Object>(player), rt::Ref<BaseInventory>(joined), rt::Ref<BaseInventory>(cart->inventory),
      text("bag"), text("cart"), layer, nullptr, nullptr));
  frame(2);
  const Totals placed = placement();
  auto ore = rt::make<ItemParent>(rt::Ref<BaseInventory>(joined), def("ore"), 3, 0, rt::String());
  auto bun = rt::make<ItemParent>(rt::Ref<BaseInventory>(joined), def("bun"), 5, 0, rt::String());
  toCart->from->setInventory(player->inventory);
  toCart->onMove(ore, 2);
  store->from->setInventory(player->inventory);
  store->onMove(bun, 2);
  EXPECT_EQ(placement(), placed);
  EXPECT_EQ(coins(), 100);
  // Switched back, the same rows move as asked.
  toCart->from->setInventory(joined);
  toCart->onMove(ore, 2);
  EXPECT_EQ(exactly(cart->inventory, def("ore"), 0, rt::String()), 2);
  store->from->setInventory(joined);
  store->onMove(bun, 2);
  EXPECT_EQ(exactly(stock, def("bun"), 0, rt::String()), 2);
  EXPECT_EQ(coins(), 100 + 2 * store->sellPrice(def("bun")));
}

// A coin purse traded at the store takes no coins along: buying a full one
// costs its price and brings none, selling it back fetches its price and
// loses none of the coins it held.
TEST_F(TradeEdgesTest, APurseChangesHandsWithoutItsCoins) {
  stock->addItems(def("pouch"), 1);
  setCoins(100);
  ASSERT_EQ(store->buyPrice(def("pouch")), 15);
  store->onMove(rt::make<ItemParent>(rt::Ref<BaseInventory>(stock), def("pouch"), 1, 0, rt::String()), 1);
  ASSERT_EQ(player->inventory->getItemCount(def("pouch")), 1);
  EXPECT_EQ(coins(), 85);
  EXPECT_EQ(maxCoins(), 700);
  std::vector<rt::Ref<ItemParent>> mine;
  for (const auto& r : rowsOf(joined))
    if (r->item == def("pouch")) mine.push_back(r);
  ASSERT_EQ(mine.size(), 1u);
  store->onMove(mine[0], 1);
  EXPECT_EQ(player->inventory->getItemCount(def("pouch")), 0);
  EXPECT_EQ(maxCoins(), 500);
  EXPECT_EQ(coins(), 85 + store->sellPrice(def("pouch")));
}

// A shop purchase into a stack at the largest count pays only for what
// arrived.
TEST_F(TradeEdgesTest, AShopPurchaseThatOnlyPartlyArrivesPaysForWhatArrived) {
  auto offers = rt::make<rt::DynArray>();
  offers->push(rt::Dynamic(rt::make<mining::item::ItemValueCt>(def("gem"), 30, 0, rt::String(), true)));
  auto shop = keep(rt::make<mining::ui::ShopWindow>(player, layer, offers, rt::String(), rt::String(), text("shop"),
                                                    nullptr));
  frame(2);
  player->inventory->addItems(def("gem"), INT32_MAX - 1);
  setCoins(200);
  auto offer = rt::make<ItemParent>(shop->offerInventory, def("gem"), 30, 0, rt::String());
  EXPECT_TRUE(shop->onBuy(offer, 200, 5));
  EXPECT_EQ(player->inventory->getItemCount(def("gem")), INT32_MAX);
  EXPECT_EQ(coins(), 170);
  // Nothing more fits: nothing is paid.
  EXPECT_FALSE(shop->onBuy(offer, 170, 2));
  EXPECT_EQ(coins(), 170);
}

}  // namespace
