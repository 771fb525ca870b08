/*
 * Asks how many of an item to sell and shows the coins they bring. Construction works out the unit
 * price and the largest useful count, builds the base prompt with that count, then adds the item's
 * picture and listens to the spinner. The total is a Mutable created in afterSpinner and rewritten
 * by updateCost on each spinner change, so the price must be known before the base prompt is
 * built.
 */
#include "mining/ui/SellPrompt.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Player.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

// Null unless an array is assigned; construct then adds each prompt, and the array keeps it alive.
rt::Ref<rt::Array<rt::Ref<SellPrompt>>> SellPrompt::opened;

namespace {
// Accepts a counted item, an item or a bare ItemInfo; anything else gives null, which construct
// prices at 0.
rt::Ref<item::ItemInfo> infoOf(const rt::Dynamic& entry) {
  if (auto ct = entry.as<item::ItemCt>()) return ct->getInfo();
  if (auto it = entry.as<item::Item>()) return it->getInfo();
  return entry.as<item::ItemInfo>();
}
}  // namespace

int32_t SellPrompt::unitPrice(const rt::Ref<mining::Player>& player, int32_t cost) {
  if (cost < 1) return 0;
  const double factor = player ? player->getSalePercent() : 0.7;
  // Rounds halves up: at the factor 0.7 used without a player, cost 12 gives 8.4 and so 8, while
  // cost 1 gives 1. A factor below 0.5 can bring a cost of 1 down to 0.
  return static_cast<int32_t>(std::floor(cost * factor + 0.5));
}

int32_t SellPrompt::limit(int32_t coins, int32_t maxCoins, int32_t count, int32_t costPerItem) {
  int64_t most = count;
  // Enough to fill the purse, the last item possibly paid in part; a price
  // below 1 is limited by the count alone.
  if (costPerItem >= 1) {
    const double room = static_cast<double>(static_cast<int64_t>(maxCoins) - coins);
    // With 90 of 100 coins and a price of 4, room is 10 and ceil(2.5) allows 3 items, the third
    // only partly paid. The subtraction is done in 64 bits so it cannot overflow.
    most = std::min<int64_t>(most, static_cast<int64_t>(std::ceil(room / costPerItem)));
  }
  // A purse already over its maximum makes room negative, and this turns the result into 0.
  return static_cast<int32_t>(std::max<int64_t>(0, most));
}

void SellPrompt::construct(const rt::Ref<mining::Player>& player, const rt::Ref<rt::Object>& layer, int32_t coins,
                           int32_t maxCoins, const rt::Dynamic& entry, int32_t count,
                           const rt::Ref<rt::Function>& callback) {
  item = entry;
  rt::Ref<item::ItemInfo> info = infoOf(entry);
  costPerItem = unitPrice(player, info ? info->cost : 0);
  max = limit(coins, maxCoins, count, costPerItem);
  // The title under the item's line (its icon is a tile high).
  CountPrompt::construct(layer, orvex::common::Lang::getText(rt::String("common"), rt::String("sell_item")), callback,
                         0, max, 1, ItemCountPrompt::labelOffset(), static_cast<int32_t>(Prompt::lineHeight()) + 4);
  ItemRenderer::addItemCentered(rt::Ref<platform::display::DisplayObjectContainer>(this), entry, 50,
                                ItemCountPrompt::ITEM_TOP);
  // Added after the base construct because the spinner must exist. The direct call below fills in
  // the total for the starting value, and its null event is harmless since updateCost ignores the
  // argument.
  spinner->addEventListener(controls::Spinner::CHANGE_VALUE, rt::self(this, &SellPrompt::updateCost));
  updateCost(nullptr);
  if (opened) opened->push(rt::Ref<SellPrompt>(this));
}

void SellPrompt::afterSpinner(double y) {
  cost = rt::make<orvex::common::mutables::Mutable>();
  cost->set(rt::Dynamic(orvex::common::Utils::largeNumberFormat(costPerItem)));
  // Always the plain "coins" tile at full size.
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(rt::String("coins"));
  // A missing tile gives an empty sprite, so the placement below still has an object to work on.
  iconShown_ = tile ? item::ItemInfo::_createIcon(rt::Dynamic(rt::Ref<rt::Object>(tile)))
                    : rt::Ref<platform::display::DisplayObject>(rt::make<platform::display::Sprite>());
  // Icon and total are centred as a group three tiles wide, one for the icon and two for the text.
  iconShown_->set_x((WIDTH - 3 * tiles::Tile::SIZE) * 0.5);
  iconShown_->set_y(y);
  addChild(iconShown_);
  // The sprite is built on the Mutable itself, so updateCost only has to set cost.
  auto total = rt::make<orvexfl::TextSprite>(cost, rt::make<orvex::text::CharacterPlacer>(2 * tiles::Tile::SIZE, 1), 0,
                                             1, nullptr);
  total->set_x(tiles::Tile::SIZE + (WIDTH - 3 * tiles::Tile::SIZE) * 0.5 + 2);
  total->set_y(y);
  addChild(total);
}

void SellPrompt::updateCost(const rt::Ref<rt::Event>&) {
  if (!cost || !spinner) return;
  // Multiplied in 64 bits and then clamped: 100000 items at 30000 make 3000000000, which is shown
  // as 2147483647 instead of wrapping to a negative number.
  const int64_t total = static_cast<int64_t>(spinner->value) * costPerItem;
  cost->set(rt::Dynamic(orvex::common::Utils::largeNumberFormat(
      static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX)))));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::SellPrompt, "com.tamsinvoll.mining.ui.SellPrompt", mining::ui::CountPrompt)
void mining::ui::SellPrompt::__reflect(rt::ClassBuilder<SellPrompt>& b) {
  using P = SellPrompt;
  // Registers the two-step construct with no defaults, so all seven arguments must be given.
  b.construct<rt::Ref<mining::Player>, rt::Ref<rt::Object>, int32_t, int32_t, rt::Dynamic, int32_t,
              rt::Ref<rt::Function>>()
      .field("cost", &P::cost)
      .field("costPerItem", &P::costPerItem)
      .field("item", &P::item)
      .field("max", &P::max)
      .method("afterSpinner", &P::afterSpinner)
      .method("updateCost", &P::updateCost)
      .staticMethod("limit", &P::limit)
      .staticMethod("unitPrice", &P::unitPrice)
      .staticField("opened", &P::opened);
}
