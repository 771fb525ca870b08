/*
 * Builds a scrolled item window with category tabs and a details pane, and turns row and key
 * events into actions on the player. Hovering a row fills the pane, and the keys handled in
 * release then act on the item the pane shows, so the pane is the shared state between pointer and
 * keyboard. The tab bar calls back into hasItem, which runs the shown inventory through myFilter.
 * Construction has a fixed order: the renderer exists before the base window, and the shown
 * inventory and filter are set before the tab bar is made.
 */
#include "mining/ui/TabbedItemList.hpp"

#include <cmath>

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/InventoryItemIterator.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/Storage.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/Details.hpp"
#include "mining/ui/InventoryTab.hpp"
#include "mining/ui/InventoryTabs.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/StringRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/WindowCount.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui {

namespace {

const rt::String kCommon("common");
const rt::String kCoins("coins");

// The row renderer, made before the window base (which sizes itself by it).
rt::Ref<rt::Object> makeRenderer() { return rt::make<StringRenderer>(rt::String(), nullptr); }

// Rows that fill about 100 pixels, rounded to the nearest count: a height of 12 gives 100 / 12 =
// 8.33, so 8 rows; a height of 15 gives 6.67, so 7.
int32_t visibleRows(const rt::Ref<rt::Object>& renderer) {
  const double h = controls::ListItemRenderer::heightOf(renderer, rt::Dynamic());
  // Written as a negation so that NaN is caught along with zero and negative heights; dividing by
  // those would give no usable count.
  if (!(h > 0)) return 1;
  return static_cast<int32_t>(std::floor(100 / h + 0.5));
}

// Holds the renderer between the two base-constructor arguments that need it.
rt::Ref<rt::Object> pendingRenderer;
// Either argument may be evaluated first: whichever comes first makes it.
const rt::Ref<rt::Object>& takeRenderer() {
  // The second call must return the same object, so that the row count is measured on the renderer
  // the window really uses.
  if (!pendingRenderer) pendingRenderer = makeRenderer();
  return pendingRenderer;
}

}  // namespace

TabbedItemList::TabbedItemList(const rt::Ref<Player>& player, const rt::Ref<rt::Object>& layer, bool incNone,
                               double x, double y, const rt::Ref<orvex::common::mutables::Mutable>& title,
                               const rt::Ref<rt::Function>& filter, const rt::Ref<item::BaseInventory>& inventory)
    : TabbedItemList(player, layer, incNone, x, y, title, filter, inventory, false) {}

TabbedItemList::TabbedItemList(const rt::Ref<Player>& player, const rt::Ref<rt::Object>& layer, bool incNone,
                               double x, double y, const rt::Ref<orvex::common::mutables::Mutable>& title,
                               const rt::Ref<rt::Function>& filter, const rt::Ref<item::BaseInventory>& inventory,
                               bool cost)
    : controls::scroll::ScrollWindow(layer, Choice::frameFactory(), takeRenderer(), visibleRows(takeRenderer()), 1, x,
                                     y) {
  // Emptied as soon as the base has its renderer, and before the null check can throw. Left set,
  // the next window would take the same renderer, and its build would redirect this window's rows
  // to itself.
  pendingRenderer = nullptr;
  if (!player) rt::throwNullReference();
  this->player = player;
  // Must be set before build, which passes it to the tab bar together with hasItem, and hasItem
  // reads it without a null check.
  shown_ = inventory ? inventory : rt::Ref<item::BaseInventory>(player->inventory);
  build(title, filter, incNone, cost);
}

TabbedItemList::~TabbedItemList() = default;

void TabbedItemList::build(const rt::Ref<orvex::common::mutables::Mutable>& title, const rt::Ref<rt::Function>& filter,
                           bool, bool) {
  // Stored ahead of the tab bar, since myFilter reads it whenever the bar asks hasItem.
  filter_ = filter;
  // The renderer was made with a null handler because the window did not exist yet. It holds the
  // window weakly, so the two do not keep each other alive.
  if (auto r = rt::as<StringRenderer>(list->renderer)) r->set_handler(rt::Ref<rt::Object>(this));
  InventoryWindow::addLabel(rt::Ref<platform::display::DisplayObjectContainer>(this),
                            title ? title : rt::Ref<orvex::common::mutables::Mutable>(
                                                orvex::common::Lang::getText(kCommon, rt::String("inventory"))),
                            getWidth());
  rt::Ref<TabbedItemList> self(this);
  auto has = rt::self(this, &TabbedItemList::hasItem);
  auto onTab = rt::self(this, &TabbedItemList::setTab);
  auto bar = rt::make<InventoryTabs>(clickables, has, onTab, shown_);
  tabs = bar;
  addChild(bar);
  details = rt::make<Details>(100);
  details->set_x(getWidth() + 3);
  addChild(details);
}

void TabbedItemList::init(const rt::Ref<rt::Event>& event) {
  controls::scroll::ScrollWindow::init(event);
  // Without a controller the window still opens, but release is not registered and no keys arrive.
  if (controls::Controller::instance)
    tap_ = rt::Subscription(controls::Controller::instance, controls::Controller::TAP,
                            rt::self(this, &TabbedItemList::release), false, orvexfl::WindowCount::window_ct + 1);
}

void TabbedItemList::destroy(const rt::Ref<rt::Event>& event) {
  controls::scroll::ScrollWindow::destroy(event);
  // Ends the key subscription; otherwise a window off the stage would go on reacting to "tap".
  tap_.clear();
}

bool TabbedItemList::includeCost() {
  // A player without a coin storage counts as having no coins.
  rt::Ref<item::Storage> coins = player->getStorage(kCoins);
  return coins && coins->getValue() > 0;
}

// A click on a row does nothing here; choosing happens by hovering, which sets the item the keys
// work on.
void TabbedItemList::onSelect(const rt::Dynamic&) {}

void TabbedItemList::onHover(const rt::Dynamic& data) {
  auto row = data.as<item::ItemParent>();
  // Stays null when the hover is lost or the row carries no item, and the pane is then given null.
  rt::Dynamic entry;
  if (row && row->item) entry = rt::Dynamic(row->item->asItem(row->value, row->name));
  details->setInfo(entry);
  // Centres the pane beside the window, after setInfo because the pane's height depends on its
  // content. Rounded down to whole pixels: heights of 121 and 80 give 20.5, so y = 20; a pane
  // taller than the window gets a negative y.
  details->set_y(std::floor((getHeight() - details->getHeight()) * 0.5));
}

bool TabbedItemList::isEnabled(const rt::Dynamic& data) {
  auto row = data.as<item::ItemParent>();
  // Anything that is not an item row is enabled; an item row needs a count above zero.
  return !row || row->count > 0;
}

int32_t TabbedItemList::hotkeySlot(const rt::String& name) {
  static const rt::String kHotkey("hotkey");
  if (name.isNull() || !name.startsWith(kHotkey)) return -1;
  // "hotkey" is 6 characters long, so "hotkey3" leaves "3" and returns slot 2, while "hotkey9" is
  // out of range and returns -1.
  const rt::String rest = name.substr(6);
  const std::optional<int32_t> n = rt::parseInt(rest.view());
  return n && *n >= 1 && *n <= 8 ? *n - 1 : -1;
}

rt::Ref<item::Item> TabbedItemList::paneItem() const {
  // A pane showing something other than an Item also gives null.
  return details ? details->getInfo().as<item::Item>() : nullptr;
}

void TabbedItemList::release(const rt::Ref<rt::Event>& event) {
  static const rt::String kInventory("inventory"), kQuest("quest"), kAllow("allow_hotkeys");
  auto ce = rt::as<controls::CEvent>(event);
  if (!ce) return;
  const rt::String& key = ce->key;
  if (key == kInventory) {
    close();
    return;
  }
  if (key == kQuest) {
    // Does nothing while the pane is empty or its item has no definition, since the sticky mark is
    // kept under the definition's id.
    if (rt::Ref<item::Item> shown = paneItem(); shown && shown->info)
      player->setItemSticky(shown->info->id, !player->isItemSticky(shown->info->id));
    return;
  }
  // A missing state, flag set or flag means not allowed. "inventory" and "quest" were handled
  // above, so they work without the flag.
  const bool allowed = player->state && player->state->flags && player->state->flags->exists(kAllow) &&
                       player->state->flags->get(kAllow);
  if (!allowed) return;
  const int32_t slot = hotkeySlot(key);
  // With an empty pane the slot is passed a null item.
  if (slot >= 0) player->setHotkey(slot, paneItem());
}

void TabbedItemList::setTab(const rt::Ref<item::ItemCategory>&) {}

bool TabbedItemList::hasItem(const rt::Ref<item::ItemCategory>& category) {
  rt::Ref<TabbedItemList> self(this);
  // The closure holds its own references to the window and category, so it does not depend on the
  // caller's arguments staying alive.
  auto f = rt::fn([self, category](rt::Ref<item::ItemInfo> d) { return self->myFilter(category, d); });
  // One match is enough for a category to count as filled.
  return shown_->getItems(f)->hasNext();
}

bool TabbedItemList::myFilter(const rt::Ref<item::ItemCategory>& category, const rt::Ref<item::ItemInfo>& definition) {
  // The cheap category test comes first and the caller's filter last, so that filter is never
  // handed a null definition or one of type none.
  if (!item::Inventory::filterType(category, definition)) return false;
  if (!definition || definition->type == item::ItemCategory::none) return false;
  return !filter_ || rt::callFunction(rt::Dynamic(filter_), {rt::Dynamic(definition)}).toBool();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::TabbedItemList, "com.tamsinvoll.mining.ui.TabbedItemList", controls::scroll::ScrollWindow)
void mining::ui::TabbedItemList::__reflect(rt::ClassBuilder<TabbedItemList>& b) {
  using T = TabbedItemList;
  b.ctor<rt::Ref<Player>, rt::Ref<rt::Object>, bool, double, double, rt::Ref<orvex::common::mutables::Mutable>,
         rt::Ref<rt::Function>, rt::Ref<item::BaseInventory>>(rt::opt(0.2), rt::opt(0.5), rt::opt(nullptr),
                                                              rt::opt(nullptr), rt::opt(nullptr))
      .implements(controls::ItemHandler::__staticClass())
      .field("inventory", &T::inventory)
      .field("player", &T::player)
      .field("details", &T::details)
      .field("additional", &T::additional)
      .field("tabs", &T::tabs)
      .method("includeCost", &T::includeCost)
      .method("onSelect", &T::onSelect)
      .method("onHover", &T::onHover)
      .method("isEnabled", &T::isEnabled)
      .method("release", &T::release)
      .method("setTab", &T::setTab)
      .method("hasItem", &T::hasItem)
      .method("myFilter", &T::myFilter);
}
