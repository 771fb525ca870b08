/*
 * Shows a list of goods for sale and carries out purchases in a currency that may be a player
 * storage, a state variable or an inventory item. The offers are held as an inventory in which an
 * entry's count is its price, so tabs, grid and price lookup work on one model. A click on a row
 * reaches onSelect, which warns, buys one at once or opens a count prompt; onBuy then reads price
 * and balance again, takes the payment, hands out the goods and refunds what did not fit. While
 * the window is on stage, the HUD coin counter shows the shop's currency, and destroy puts the old
 * one back.
 */
#include "mining/ui/ShopWindow.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/ClickableHandler.hpp"
#include "controls/ScrollList.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/Storage.hpp"
#include "mining/ui/BuyPrompt.hpp"
#include "mining/ui/Coins.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/InventoryList.hpp"
#include "mining/ui/InventoryTab.hpp"
#include "mining/ui/InventoryTabs.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/details/ItemDetails.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Concat.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/TextSprite.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::ui {

using orvex::common::mutables::Mutable;

// Compared with the id of an item's type to recognise goods that can be owned once.
const rt::String ShopWindow::BLUEPRINT("blueprint");

namespace {

// The lengths of the two prefixes matter: the code below cuts them off with substr(4) and
// substr(5), so "item:gem" yields "gem". A currency with neither prefix is used as a storage name.
const rt::String kCoins("coins"), kVar("var:"), kItem("item:");

bool startsWith(const rt::String& s, const rt::String& prefix) { return !s.isNull() && s.startsWith(prefix); }

// Prices and totals are whole amounts; a total past what an amount can
// hold is never affordable.
int64_t totalOf(int32_t price, int32_t count) { return static_cast<int64_t>(price) * count; }

// Differences of two amounts can leave the 32-bit range: 2000000000 minus -2000000000 is
// 4000000000, which is cut to 2147483647 instead of wrapping to a negative number.
int32_t clampAmount(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Gives null for a row of another type, which the callers test before using it.
rt::Ref<item::ItemParent> rowOf(const rt::Dynamic& row) { return row.as<item::ItemParent>(); }

// The table of animations may not exist yet, so it is tested before the lookup.
bool hasAnimation(const rt::String& tile) {
  return !tile.isNull() && tiles::TileAnimation::anims && tiles::TileAnimation::anims->exists(tile);
}

// The HUD's coin counter of a player, or null when its HUD shows none.
rt::Ref<Coins> hudCoins(const rt::Ref<mining::Player>& p) {
  if (!p) return nullptr;
  auto hud = rt::as<GUI>(p->gui);
  return hud ? rt::as<Coins>(hud->coins) : nullptr;
}

// Null while no application instance exists; callers then skip placing things on the layer.
rt::Ref<orvexfl::ContainerSprite> uiLayer() {
  return orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
}

}  // namespace

// ---- rows ----

namespace _ShopWindow {

// makeRenderer passes null here, and the window's constructor fills in the handler once the window
// itself exists.
ShopItemRenderer::ShopItemRenderer(const rt::Ref<ShopWindow>& h) : handler(h) {}

rt::Ref<platform::display::DisplayObject> ShopItemRenderer::create(const rt::Dynamic& row, double x, double y) {
  rt::Ref<item::ItemParent> r = rowOf(row);
  if (!r || !r->item) return nullptr;
  return rt::make<ShopItemButton>(rt::Ref<ShopItemRenderer>(this), r, x, y);
}

// Item and price of a row stay as built, so a refresh just works out again whether the row looks
// affordable.
void ShopItemRenderer::update(const rt::Ref<platform::display::DisplayObject>& button, const rt::Dynamic&) {
  if (auto b = rt::as<ShopItemButton>(button)) b->updateEnabled();
}

double ShopItemRenderer::getWidth() { return 120; }

double ShopItemRenderer::getHeight(const rt::Dynamic&) { return Prompt::lineHeight(); }

namespace {
// Two separate backgrounds are made for a row, one for its normal and one for its hover state.
rt::Ref<rt::Object> rowBg(double w, double h, bool hover) {
  orvexfl::ButtonFactory& f = LabelFactory::skin();
  return hover ? f.createHover(w, h) : f.createBG(w, h);
}
}  // namespace

// Builds the row from left to right: item, currency icon, price. The price shown is row->count,
// since an offer's count is its price. Handler and item have to be set before updateEnabled runs
// at the end, because it asks the shop about this item.
ShopItemButton::ShopItemButton(const rt::Ref<ShopItemRenderer>& renderer, const rt::Ref<item::ItemParent>& row,
                               double x, double y) {
  const double w = renderer->getWidth();
  const double h = renderer->getHeight(rt::Dynamic());
  construct(x, y, rowBg(w, h, false), rowBg(w, h, true));
  handler = renderer->handler;
  text = rt::make<platform::display::Sprite>();
  item = row;
  // The Item made here carries item, value and name but not the row's count, which is a price and
  // is drawn separately below.
  ItemRenderer::addItem(text, rt::Dynamic(rt::make<item::Item>(row->item, row->value, row->name)), 1, 0);
  // The row is one line high: the item's icon is shown at half size on it.
  if (text->get_numChildren() > 0 && h < tiles::Tile::SIZE)
    if (rt::Ref<platform::display::DisplayObject> icon = text->getChildAt(0); !rt::as<orvexfl::TextSprite>(icon))
      ItemRenderer::halveIcon(*icon, h);
  rt::Ref<ShopWindow> shop = handler.lock();
  rt::Ref<platform::display::DisplayObject> icon = ShopWindow::currencyIcon(shop ? shop->icon : kCoins);
  // A currency tile 16 or more high is drawn at half scale to suit the one-line row, so 16 becomes
  // 8; a lower tile keeps its size. Without a shop the coin tile is used.
  if (rt::Ref<tiles::Tile> tile = tiles::Tile::_get(shop ? shop->icon : kCoins);
      tile && tile->base && tile->getTileHeight(0, 0) >= 16) {
    icon->set_scaleX(0.5);
    icon->set_scaleY(0.5);
  }
  icon->set_x(95 - tiles::Tile::SIZE);
  text->addChild(icon);
  auto price = rt::make<orvexfl::TextSprite>(
      rt::make<orvex::common::mutables::Static>(rt::Dynamic(orvex::common::Utils::largeNumberFormat(row->count))),
      rt::make<orvex::text::CharacterPlacer>(118, 2), 0, 1.0, nullptr);
  price->set_x(1);
  text->addChild(price);
  addChild(text);
  updateEnabled();
}

// Leaving the row sends null, which makes the window clear its details panel.
void ShopItemButton::onHover(bool over) {
  controls::Button::onHover(over);
  if (rt::Ref<ShopWindow> h = handler.lock()) h->onHover(over ? rt::Dynamic(item) : rt::Dynamic());
}

// The click goes to the shop even when the row is dimmed, because onSelect is what explains why
// the item cannot be bought.
bool ShopItemButton::onClick() {
  if (rt::Ref<ShopWindow> h = handler.lock()) h->onSelect(rt::Dynamic(item));
  return true;
}

// This changes the look alone and does not block clicks. A row whose shop is gone is drawn at full
// strength.
void ShopItemButton::updateEnabled() {
  rt::Ref<ShopWindow> h = handler.lock();
  if (text) text->set_alpha(!h || h->isEnabled(rt::Dynamic(item)) ? 1.0 : 0.5);
}

}  // namespace _ShopWindow

// ---- the window ----

namespace {
// The base class constructor wants a renderer before the window can be referred to, so the
// renderer waits here until the constructor body can link the two.
rt::Ref<_ShopWindow::ShopItemRenderer> pendingRenderer;

rt::Ref<rt::Object> makeRenderer() {
  pendingRenderer = rt::make<_ShopWindow::ShopItemRenderer>(nullptr);
  return pendingRenderer;
}

// Rounds to the nearest whole number of rows in a height of 100: a line height of 12 gives 8.33,
// hence 8 rows.
int32_t visibleRows() { return static_cast<int32_t>(std::floor(100 / Prompt::lineHeight() + 0.5)); }
}  // namespace

// The order of the steps matters: the renderer is linked first, then currency and icon are settled
// because the rows draw them, then the offers are gathered, and after that come the list model,
// the tabs and the details panel that use them.
ShopWindow::ShopWindow(const rt::Ref<mining::Player>& p, const rt::Ref<rt::Object>& parent,
                       const rt::Ref<rt::DynArray>& offers, const rt::String& iconName,
                       const rt::String& currencyName, const rt::Ref<Mutable>& title, const rt::Ref<rt::Xml>& node)
    : controls::scroll::ScrollWindow(parent, mining::Main::window_factory, makeRenderer(), visibleRows(), 1, 0.2,
                                     0.5) {
  // Links the waiting renderer to this window and empties the static in one step, so the next
  // window starts with none pending.
  std::exchange(pendingRenderer, nullptr)->handler = rt::Ref<ShopWindow>(this);
  player = p;
  xml = node;
  currency = currencyName.isNull() ? kCoins : currencyName;
  icon = iconName;
  // The icon is chosen in three steps: the name passed in, else the "icon" attribute of the
  // currency item, else the coin tile. With "item:gem" and no icon name, the item "gem" is looked
  // up.
  if (icon.isNull() && startsWith(currency, kItem))
    if (rt::Ref<item::ItemInfo> info = item::ItemInfo::get(currency.substr(5)); info && info->xml)
      icon = info->xml->get(rt::String("icon"));
  if (icon.isNull()) icon = kCoins;

  // The stock is a price list in the shape of an inventory: an offer with count 250 becomes a
  // stack of 250, and priceOf later reads 250 back as the price of one piece.
  offerInventory = rt::make<item::Inventory>();
  if (offers)
    for (int32_t i = 0; i < offers->length(); ++i) {
      auto offer = offers->get(i).as<item::ItemValueCt>();
      // An offer without an item or below a price of 1 is not for sale.
      if (!offer || !offer->item || offer->count < 1) continue;
      offerInventory->addItems(offer->item, offer->count, offer->value, offer->name);
    }

  InventoryWindow::addLabel(rt::Ref<platform::display::DisplayObjectContainer>(this), title, getWidth(), 0, 100);
  rt::Ref<ShopWindow> self(this);
  inventory = rt::make<InventoryList>(rt::Ref<rt::Object>(self), rt::Ref<item::BaseInventory>(offerInventory), list,
                                      rt::Dynamic(parent), false, nullptr, true);
  // The callbacks hold the window weakly, because they are handed to its own child; strong
  // references would let the two keep each other alive.
  rt::WeakRef<ShopWindow> weak(self);
  auto has = rt::nativeFunction([weak](rt::Args a) {
    rt::Ref<ShopWindow> w = weak.lock();
    return rt::Dynamic(w && w->hasItem(rt::arg(a, 0).as<item::ItemCategory>()));
  });
  auto onTab = rt::nativeFunction([weak](rt::Args a) {
    if (rt::Ref<ShopWindow> w = weak.lock()) w->setTab(rt::arg(a, 0).as<item::ItemCategory>());
    return rt::Dynamic();
  });
  addChild(rt::make<InventoryTabs>(clickables, has, onTab, offerInventory));
  details = rt::make<details::ItemDetails>(false);  // no sell-price line
  // Places the panel 3 to the right of the window; its vertical position is set in onHover, when
  // its height is known.
  details->set_x(getWidth() + 3);
  addChild(details);
}

// ---- currency ----

rt::Ref<item::BaseInventory> ShopWindow::inventoryInUse() {
  // A vehicle's full inventory takes precedence over the player's own. Item currency, the
  // blueprint check and the count of delivered goods go through this choice, so they look at the
  // same place.
  rt::Ref<mining::Player> p = player.lock();
  if (!p) return nullptr;
  if (p->vehicle && p->vehicle->fullInventory) return p->vehicle->fullInventory;
  return p->inventory;
}

rt::Ref<item::Storage> ShopWindow::storageOf(const rt::Ref<mining::Player>& p) {
  return p ? p->getStorage(currency) : nullptr;
}

// Whatever is absent, be it player, state, item or storage, counts as a balance of 0, which makes
// any real price unaffordable.
int32_t ShopWindow::getCurrency() {
  rt::Ref<mining::Player> p = player.lock();
  if (!p) return 0;
  if (startsWith(currency, kVar)) return p->state ? p->state->getVar(currency.substr(4)) : 0;
  if (startsWith(currency, kItem)) {
    rt::Ref<item::ItemInfo> info = item::ItemInfo::get(currency.substr(5));
    rt::Ref<item::BaseInventory> inv = inventoryInUse();
    if (!info || !inv) return 0;
    // For an item currency the balance is the stack's whole count; value and name are not told
    // apart.
    rt::Ref<item::ItemData> stack = inv->getItem(info);
    return stack ? stack->count : 0;
  }
  rt::Ref<item::Storage> s = storageOf(p);
  return s ? s->cached_value : 0;
}

// Moves the balance by a difference rather than overwriting it. With 100 as old and 70 as new
// amount, a variable or storage is given -30, so a variable that has meanwhile risen to 120 ends
// at 90.
void ShopWindow::setCurrency(int32_t oldAmount, int32_t newAmount) {
  rt::Ref<mining::Player> p = player.lock();
  if (!p) return;
  if (startsWith(currency, kVar)) {
    // The change is added to the value the variable holds now, so nothing
    // that changed it meanwhile is overwritten.
    if (p->state) p->state->addVar(currency.substr(4), clampAmount(static_cast<int64_t>(newAmount) - oldAmount));
    return;
  }
  if (startsWith(currency, kItem)) {
    rt::Ref<item::ItemInfo> info = item::ItemInfo::get(currency.substr(5));
    rt::Ref<item::BaseInventory> inv = inventoryInUse();
    if (!info || !inv) return;
    rt::Ref<item::ItemData> stack = inv->getItem(info);
    // The item branch ignores oldAmount and works from the count held now: with 120 held and 70
    // wanted it adds -50. The inventory therefore ends at the wanted amount if it accepts the
    // change.
    const int32_t held = stack ? stack->count : 0;
    const int32_t delta = clampAmount(static_cast<int64_t>(newAmount) - held);
    if (delta != 0) inv->addItems(info, delta);
    return;
  }
  if (rt::Ref<item::Storage> s = storageOf(p))
    s->addValue(clampAmount(static_cast<int64_t>(newAmount) - oldAmount));
}

// ---- rows ----

int32_t ShopWindow::priceOf(const rt::Ref<item::ItemParent>& row) {
  // The price comes from the offers, looked up by item, name and value, and not from the row's own
  // count. A result of 0 means not for sale, and callers refuse anything below 1.
  if (!row || !row->item || !offerInventory) return 0;
  rt::Ref<item::ItemData> stack = offerInventory->getItem(row->item);
  if (!stack) return 0;
  rt::Ref<item::_ItemData::Values> values = stack->getValues(row->name, true);
  return values ? values->getValueCount(row->value) : 0;
}

// True just for items of the blueprint type with at least one piece in the inventory in use. Other
// goods can be bought repeatedly.
bool ShopWindow::ownsBlueprint(const rt::Ref<item::ItemParent>& row) {
  if (!row || !row->item || !row->item->type || row->item->type->id != BLUEPRINT) return false;
  rt::Ref<item::ItemInfo> info = item::ItemInfo::get(row->item->id);
  rt::Ref<item::BaseInventory> inv = inventoryInUse();
  if (!info || !inv) return false;
  rt::Ref<item::ItemData> stack = inv->getItem(info);
  return stack && stack->count >= 1;
}

// Decides how a row looks: dimmed if it has no price, costs more than the balance or is a
// blueprint already owned. Something that is no row counts as enabled.
bool ShopWindow::isEnabled(const rt::Dynamic& r) {
  rt::Ref<item::ItemParent> row = rowOf(r);
  if (!row) return true;
  const int32_t price = priceOf(row);
  if (price < 1 || getCurrency() < price) return false;
  return !ownsBlueprint(row);
}

// Tells the tabs whether a category has something on offer. Neither the player's balance nor owned
// blueprints play a part, so a tab does not vanish when money runs out.
bool ShopWindow::hasItem(const rt::Ref<item::ItemCategory>& category) {
  if (!offerInventory || !offerInventory->items) return false;
  for (auto it = offerInventory->items->begin(); it != offerInventory->items->end(); ++it) {
    const rt::Ref<item::ItemData>& stack = it->value;
    if (stack && stack->count > 0 && item::Inventory::filterType(category, stack->item)) return true;
  }
  return false;
}

void ShopWindow::setTab(const rt::Ref<item::ItemCategory>& category) {
  // The model's grid of the category (null: all items), made on demand for a
  // category registered after the window.
  if (inventory) switchList(inventory->getGrid(category));
}

// The checks run in a fixed order. An owned blueprint is reported first, so its message appears
// even when the player could not pay; then come goods without a price, then affordable ones, and
// last the warning about too little currency.
void ShopWindow::onSelect(const rt::Dynamic& r) {
  rt::Ref<item::ItemParent> row = rowOf(r);
  rt::Ref<mining::Player> p = player.lock();
  if (!row || !row->item || !p) return;
  if (ownsBlueprint(row)) {
    p->showWarning(rt::Dynamic(orvex::common::Lang::getText(rt::String("warning"), rt::String("have_blueprint"))));
    return;
  }
  const int32_t available = getCurrency();
  const int32_t price = priceOf(row);
  if (price < 1) return;  // not for sale here
  if (price <= available) {
    // The attribute "buy_prompt" serves two ends: the value "false" skips the prompt and buys one
    // piece, while another value is used below as the title of the prompt's text.
    if (xml && xml->get(rt::String("buy_prompt")) == rt::String("false")) {
      onBuy(row, available, 1);
      return;
    }
    rt::Ref<orvexfl::ContainerSprite> layer = uiLayer();
    rt::WeakRef<ShopWindow> weak{rt::Ref<ShopWindow>(this)};
    // The prompt can outlive the window, so the callback holds it weakly and does nothing once it
    // is gone. The balance passed along is from the time of the click; onBuy ignores that
    // argument.
    auto done = rt::nativeFunction([weak, row, available](rt::Args a) {
      if (rt::Ref<ShopWindow> w = weak.lock()) w->onBuy(row, available, rt::arg(a, 0).toInt());
      return rt::Dynamic();
    });
    rt::Ref<Mutable> text = xml ? orvex::common::Lang::getTextFromTitle(xml->get(rt::String("buy_prompt"))) : nullptr;
    rt::Ref<BuyPrompt> prompt =
        rt::create<BuyPrompt>(rt::Ref<rt::Object>(layer), available, rt::Dynamic(row), 9999, done, price, icon, text);
    if (layer) layer->addDisplay(prompt, 3);
    return;
  }
  // The warning needs the currency's display name from the shop's node; without a node or a name
  // the click has no effect.
  if (!xml) return;
  rt::Ref<Mutable> name = orvex::common::Lang::getTextFromTitle(xml->get(rt::String("name")));
  if (!name) return;
  // Adds the animation to the tile tag if there is one: the icon "gem" then becomes "gem
  // anim=gem".
  const rt::String tile = hasAnimation(icon) ? icon + rt::String(" anim=") + icon : icon;
  // The text title is put together with its parameter inside. For the icon "gem" without animation
  // and the name "Gems" it reads warning.not_enough{item:[tile=gem] Gems}.
  rt::Ref<Mutable> warning = orvex::common::Lang::getTextFromTitle(
      rt::String("warning.not_enough{item:[tile=") + tile + rt::String("] ") + name->get().toString() +
      rt::String("}"));
  if (warning) p->showWarning(rt::Dynamic(warning));
}

// Takes the payment first, checks that it was taken in full, then delivers and refunds. Returns
// true when at least one piece arrived, so a partly filled order still counts as a purchase. The
// list is refreshed after a completed or reversed payment, since affordability may have changed.
bool ShopWindow::onBuy(const rt::Ref<item::ItemParent>& row, int32_t, int32_t count) {
  rt::Ref<mining::Player> p = player.lock();
  if (!row || !row->item || !p || count <= 0) return false;
  // The amount is read again: whatever changed it while the prompt was open
  // counts, so nothing is had for less than its price.
  const int32_t price = priceOf(row);
  if (price < 1) return false;
  const int32_t held = getCurrency();
  // The product needs 64 bits: a price of 2000000 times 2000 pieces is 4000000000, more than an
  // int32_t holds. Once the total is known not to exceed the balance, the cast below cannot lose
  // anything.
  const int64_t total = totalOf(price, count);
  if (total > held) return false;
  const int32_t after = static_cast<int32_t>(held - total);
  setCurrency(held, after);
  // The payment is measured by reading the balance again instead of trusting setCurrency. Example:
  // 100 held, price 30, count 3, so the total is 90 and 10 should remain. If 50 remain, just 50
  // were paid, and setCurrency(50, 100) returns them.
  const int32_t paid = held - getCurrency();
  if (paid != total) {
    // The currency refused part of the payment: give back what was taken
    // and hand out nothing.
    if (paid != 0) setCurrency(held - paid, held);
    if (inventory) inventory->updateAll();
    return false;
  }
  // Only what arrives is paid for: a stack at the largest count takes
  // fewer, and the rest of the price goes back.
  rt::Ref<item::BaseInventory> into = inventoryInUse();
  // Counted after the payment on purpose: if the goods are also the currency, the pieces just
  // spent must not distort the number that arrives.
  const int32_t had = into ? into->getItemValueCount(row->item, row->value, row->name) : 0;
  p->addItems(row->item, count, row->value, row->name);
  const int64_t arrived =
      into ? std::clamp<int64_t>(int64_t(into->getItemValueCount(row->item, row->value, row->name)) - had, 0, count)
           : count;
  // Example: 5 pieces ordered at 30 each and 3 arrived, so 2 times 30, or 60, is paid back.
  // Without an inventory to count in, the full order is taken as delivered and nothing is
  // refunded.
  if (arrived < count) {
    // The balance is read once more because addItems may have changed it, for instance when the
    // goods are the currency item.
    const int32_t now = getCurrency();
    setCurrency(now, clampAmount(now + totalOf(price, static_cast<int32_t>(count - arrived))));
  }
  if (inventory) inventory->updateAll();
  return arrived > 0;
}

// ---- details ----

rt::Ref<platform::display::DisplayObject> ShopWindow::currencyIcon(const rt::String& tileName) {
  // An unknown tile gives an empty sprite, so callers can place and scale the result without a
  // null test. An animated tile gets a playing animation, any other tile a still icon.
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(tileName);
  if (!tile) return rt::make<platform::display::Sprite>();
  if (hasAnimation(tileName))
    return rt::make<tiles::render::StaticPlayAnimation>(rt::Ref<rt::Object>(tile), tileName, 10.0, true, nullptr);
  return item::ItemInfo::_createIcon(rt::Dynamic(rt::Ref<rt::Object>(tile)));
}

// Fills the details panel for the row under the pointer and clears it when there is none. The
// callback given to setInfo draws the price line; it receives the target, a value addAdditional
// ignores, x and y, and returns the y at which the next content may start.
void ShopWindow::onHover(const rt::Dynamic& r) {
  if (!details) return;
  rt::Ref<item::ItemParent> row = rowOf(r);
  if (row && row->item) {
    rt::WeakRef<ShopWindow> weak{rt::Ref<ShopWindow>(this)};
    auto extra = rt::nativeFunction([weak, row](rt::Args a) {
      rt::Ref<ShopWindow> w = weak.lock();
      const double y = rt::arg(a, 3).toFloat();
      // With the window gone nothing is drawn, so the y comes back unchanged.
      if (!w) return rt::Dynamic(y);
      return rt::Dynamic(w->addAdditional(row, rt::arg(a, 0).as<platform::display::DisplayObjectContainer>(),
                                          rt::arg(a, 1).toFloat(), rt::arg(a, 2).toFloat(), y));
    });
    details->setInfo(rt::Dynamic(rt::make<item::Item>(row->item, row->value, row->name)), extra);
  } else {
    details->setInfo(rt::Dynamic(), nullptr);
  }
  // Centres the panel on the window, which has to wait until setInfo has settled its height. A
  // window 100 high and a panel 60 high give y 20.
  details->set_y(std::floor((getHeight() - details->_height) * 0.5));
}

// Adds a half-size currency icon with the price beside it and returns y moved down by half a line:
// from 40 with a line height of 12 it returns 46. Without a price or a target it draws nothing and
// leaves y as it was.
double ShopWindow::addAdditional(const rt::Ref<item::ItemParent>& row,
                                 const rt::Ref<platform::display::DisplayObjectContainer>& target, double, double x,
                                 double y) {
  const int32_t price = priceOf(row);
  if (price < 1 || !target) return y;
  rt::Ref<platform::display::DisplayObject> coin = currencyIcon(icon);
  coin->set_scaleX(0.5);
  coin->set_scaleY(0.5);
  coin->set_x(x);
  coin->set_y(y);
  target->addChild(coin);
  rt::Ref<Mutable> label = xml ? orvex::common::Lang::getTextFromTitle(xml->get(rt::String("buy"))) : nullptr;
  // A shop may name its own label in the "buy" attribute; the common text stands in when it does
  // not or when the title is not found.
  if (!label) label = orvex::common::Lang::getText(rt::String("common"), rt::String("buy"));
  auto line = rt::make<orvexfl::TextSprite>(
      rt::make<orvex::common::mutables::Concat>(label,
                                                rt::String(": ") + orvex::common::Utils::largeNumberFormat(price)),
      rt::make<orvex::text::CharacterPlacer>(0), 0, 0.5, nullptr);
  // The text starts just past the icon, which takes up half a tile, with a gap of 1.
  line->set_x(x + tiles::Tile::SIZE * 0.5 + 1);
  line->set_y(y);
  target->addChild(line);
  return y + std::floor(Prompt::lineHeight() / 2);
}

// ---- stage ----

void ShopWindow::init(const rt::Ref<rt::Event>& e) {
  // The base class is set up first, then the list model, and last the HUD counter is borrowed for
  // the shop's currency.
  controls::scroll::ScrollWindow::init(e);
  if (inventory) inventory->init();
  rt::Ref<mining::Player> p = player.lock();
  rt::Ref<Coins> counter = hudCoins(p);
  // Without a HUD counter there is nothing to show the shop's currency on.
  if (!counter || !oldTile.isNull()) return;
  // A non-null oldTile marks the counter as swapped. That is why a counter without a tile is
  // recorded as "coins", and why a second init returns early instead of saving the shop's own
  // currency as the old one.
  oldTile = counter->tile.isNull() ? kCoins : counter->tile;
  oldStorage = counter->storage;
  // Remembers the very counter that was changed, so destroy restores that one and need not look it
  // up through the player again.
  swapped_ = rt::Ref<rt::Object>(counter);
  counter->changeCurrency(icon, currency);
  // Above the window.
  if (rt::Ref<orvexfl::ContainerSprite> layer = uiLayer()) layer->addDisplay(counter, 3);
}

void ShopWindow::destroy(const rt::Ref<rt::Event>& e) {
  // Undoes init: base class, list model, then the counter. If no swap took place, the part about
  // the counter is skipped.
  controls::scroll::ScrollWindow::destroy(e);
  // The model stops following the offers (a pending rebuild goes too).
  if (inventory) inventory->destroy();
  if (oldTile.isNull()) return;
  // The counter may have disappeared in the meantime, in which case there is nothing to restore.
  if (auto counter = rt::as<Coins>(swapped_.lock())) counter->changeCurrency(oldTile, oldStorage);
  swapped_ = nullptr;
  // Clearing the marker lets a later init borrow the counter again.
  oldTile = rt::String();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::_ShopWindow::ShopItemRenderer, "com.tamsinvoll.mining.ui._ShopWindow.ShopItemRenderer",
            rt::Object)
void mining::ui::_ShopWindow::ShopItemRenderer::__reflect(rt::ClassBuilder<ShopItemRenderer>& b) {
  using R = ShopItemRenderer;
  // The handler is offered as a property with getter and setter rather than a field, because it is
  // held weakly and has to be locked to be read.
  b.ctor<rt::Ref<ShopWindow>>()
      .implements(controls::ListItemRenderer::__staticClass())
      .property("handler", &R::get_handler, &R::set_handler)
      .method("create", &R::create)
      .method("update", &R::update)
      .method("getWidth", &R::getWidth)
      .method("getHeight", &R::getHeight);
}

RT_REGISTER(mining::ui::_ShopWindow::ShopItemButton, "com.tamsinvoll.mining.ui._ShopWindow.ShopItemButton",
            controls::Button)
void mining::ui::_ShopWindow::ShopItemButton::__reflect(rt::ClassBuilder<ShopItemButton>& b) {
  using B = ShopItemButton;
  // As with the renderer, the weakly held handler goes through accessors, while text and item are
  // plain fields.
  b.ctor<rt::Ref<ShopItemRenderer>, rt::Ref<mining::item::ItemParent>, double, double>()
      .property("handler", &B::get_handler, &B::set_handler)
      .field("text", &B::text)
      .field("item", &B::item)
      .method("onHover", &B::onHover)
      .method("onClick", &B::onClick)
      .method("updateEnabled", &B::updateEnabled);
}

RT_REGISTER(mining::ui::ShopWindow, "com.tamsinvoll.mining.ui.ShopWindow", controls::scroll::ScrollWindow)
void mining::ui::ShopWindow::__reflect(rt::ClassBuilder<ShopWindow>& b) {
  using W = ShopWindow;
  // The player is a property for the same reason as the handlers above. The argument types listed
  // here have to match the constructor's in order and number.
  b.ctor<rt::Ref<mining::Player>, rt::Ref<rt::Object>, rt::Ref<rt::DynArray>, rt::String, rt::String,
         rt::Ref<orvex::common::mutables::Mutable>, rt::Ref<rt::Xml>>()
      .implements(controls::ItemHandler::__staticClass())
      .field("inventory", &W::inventory)
      .property("player", &W::get_player, &W::set_player)
      .field("icon", &W::icon)
      .field("currency", &W::currency)
      .field("oldTile", &W::oldTile)
      .field("oldStorage", &W::oldStorage)
      .field("details", &W::details)
      .field("xml", &W::xml)
      .field("offerInventory", &W::offerInventory)
      .method("getCurrency", &W::getCurrency)
      .method("setCurrency", &W::setCurrency)
      .method("hasItem", &W::hasItem)
      .method("setTab", &W::setTab)
      .method("onSelect", &W::onSelect)
      .method("onBuy", &W::onBuy)
      .method("onHover", &W::onHover)
      .method("isEnabled", &W::isEnabled)
      .method("addAdditional", &W::addAdditional)
      .method("init", &W::init)
      .method("destroy", &W::destroy);
}
