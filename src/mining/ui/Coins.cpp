/*
 * Shows the amount of the player's current currency beside an icon and keeps it up to date by
 * events. The prefix of the `storage` string decides three things in parallel: which object to
 * listen to, how to read the amount, and whether the counter shows at all. Entering the stage
 * subscribes and redraws, and leaving it unsubscribes. A change of currency or mount drops the old
 * subscription before making the new one, and a new currency is also written back to the player.
 */
#include "mining/ui/Coins.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Storage.hpp"
#include "mining/ui/MyBar.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/display/Stage.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {
const rt::String kVar("var:"), kTVar("tvar:"), kItem("item:");
const rt::Atom kStateChanged("state_changed"), kItemAdded("item_added");

// A null string matches no prefix, so an unset currency is handled as a storage name.
bool startsWith(const rt::String& s, const rt::String& prefix) { return !s.isNull() && s.startsWith(prefix); }

// Skips the five characters of "item:", so "item:coal" gives "coal". The caller must have checked
// the prefix.
rt::String itemIdOf(const rt::String& spec) { return spec.substr(5); }

// The inventory an "item:" currency counts: the ridden vehicle's full
// inventory while mounted, else the player's own.
rt::Ref<item::BaseInventory> countedInventory(const rt::Ref<mining::Player>& p) {
  if (!p) return nullptr;
  if (p->vehicle && p->vehicle->fullInventory) return p->vehicle->fullInventory;
  return p->inventory;
}

int32_t varOf(const rt::Ref<rt::StringMap<int32_t>>& vars, const rt::String& name) {
  if (!vars) return 0;
  const int32_t* v = vars->find(name);
  return v ? *v : 0;
}
}  // namespace

// The player may be null; icon name and currency then stay null strings. No listener is added
// here, as that waits for init.
Coins::Coins(const rt::Ref<mining::Player>& p, const rt::Ref<rt::Object>&) : player(p) {
  coins = rt::make<orvex::common::mutables::Mutable>();
  coins->set(rt::Dynamic(rt::String("")));
  if (p) {
    tile = p->currencyIcon;
    storage = p->currencyValue;
  }
  makeIcon();
  // The sprite is given the mutable itself, so change_coins only has to set a new text in it.
  auto t = rt::make<orvexfl::TextSprite>(coins, rt::make<orvex::text::CharacterPlacer>(25, 2), 0xFFFFFF, 1, nullptr);
  text = t;
  // Starts hidden, so the first change_visible that finds something to show takes the fade-in
  // path.
  set_visible(false);
  t->set_x(tiles::Tile::SIZE + 2);
  addChild(t);
  set_x(2);
  set_y(2);
}

// Overwrites `icon` without detaching the previous one, so a caller replacing an icon must remove
// the old one first.
void Coins::makeIcon() {
  icon = MyBar::makeIcon(tile);
  icon->set_x(0);
  icon->set_y(0);
  addChild(icon);
}

// Pairs the dispatcher with the event that announces a change of the amount. When the player is
// gone it returns null and leaves `event` as it was. The prefixes tested here must match those in
// `amount`, or the text would follow the wrong source.
rt::Ref<rt::EventDispatcher> Coins::sourceFor(rt::Atom& event) {
  rt::Ref<mining::Player> p = player.lock();
  if (!p) return nullptr;
  if (startsWith(storage, kVar) || startsWith(storage, kTVar)) {
    event = kStateChanged;
    return p->state;
  }
  if (startsWith(storage, kItem)) {
    event = kItemAdded;
    return countedInventory(p);
  }
  event = rt::Atom(item::Storage::UPDATED);
  return p->getStorage(storage);
}

int32_t Coins::amount() {
  rt::Ref<mining::Player> p = player.lock();
  if (!p) return 0;
  // The cut matches the prefix length: "var:gold" loses 4 characters and "tvar:gold" loses 5, both
  // leaving "gold".
  if (startsWith(storage, kVar)) return p->state ? varOf(p->state->vars, storage.substr(4)) : 0;
  if (startsWith(storage, kTVar)) return p->state ? varOf(p->state->tmpVars, storage.substr(5)) : 0;
  if (startsWith(storage, kItem)) {
    const rt::String id = itemIdOf(storage);
    // An empty id is not looked up. It counts as 0, as do an unknown item and a missing inventory.
    rt::Ref<item::ItemInfo> info = id.isNull() || id.length() == 0 ? nullptr : item::ItemInfo::get(id);
    rt::Ref<item::BaseInventory> inv = countedInventory(p);
    if (!info || !inv) return 0;
    rt::Ref<item::ItemData> data = inv->getItem(info);
    return data ? data->count : 0;
  }
  rt::Ref<item::Storage> s = p->getStorage(storage);
  return s ? s->getValue() : 0;
}

// Variables and items show even at an amount of 0; only a storage pool can hide the counter, by a
// maximum of 0 or less.
bool Coins::shouldShow() {
  if (startsWith(storage, kVar) || startsWith(storage, kTVar) || startsWith(storage, kItem)) return true;
  rt::Ref<mining::Player> p = player.lock();
  rt::Ref<item::Storage> s = p ? p->getStorage(storage) : nullptr;
  return s && s->getMaxValue() > 0;
}

void Coins::change_coins(const rt::Ref<rt::Event>&) {
  coins->set(rt::Dynamic(orvex::common::Utils::largeNumberFormat(amount())));
}

void Coins::change_visible(const rt::Ref<rt::Event>&) {
  const bool show = shouldShow();
  // Without this return, each event would restart the fade of a counter already showing.
  if (show == get_visible()) return;
  set_visible(show);
  if (show) {
    // Showing fades in from transparent, whereas hiding takes effect at once.
    set_alpha(0);
    lerp(rt::make<lerps::AlphaKeyframe>(1.0), 10);
  }
}

void Coins::addListeners() {
  // The function object is made once and reused, so removal passes the same object that was added.
  if (!coinsListener_) coinsListener_ = rt::self(this, &Coins::change_coins);
  rt::Atom event;
  rt::Ref<rt::EventDispatcher> src = sourceFor(event);
  if (src) src->addEventListener(event, coinsListener_);
  // Source and event are remembered together because `storage` may name something else by the time
  // they are removed.
  source_ = src;
  sourceEvent_ = event;
  // A mount or dismount changes the inventory an "item:" currency counts.
  if (startsWith(storage, kItem))
    if (rt::Ref<mining::Player> p = player.lock()) {
      if (!mountListener_) mountListener_ = rt::self(this, &Coins::on_mount);
      p->addEventListener(mining::Player::MOUNT, mountListener_);
      mountListened_ = true;
    }
  // Redraws at once, since the amount may have changed while nothing was listening.
  change_coins();
}

// Can be called with nothing subscribed: the source is then null and the mount flag false, so both
// parts are skipped.
void Coins::removeListeners() {
  if (rt::Ref<rt::EventDispatcher> src = source_.lock(); src && coinsListener_)
    src->removeEventListener(sourceEvent_, coinsListener_);
  source_ = nullptr;
  // The flag records that the mount listener was really added, so its removal does not depend on
  // the present `storage`.
  if (mountListened_) {
    if (rt::Ref<mining::Player> p = player.lock()) p->removeEventListener(mining::Player::MOUNT, mountListener_);
    mountListened_ = false;
  }
}

// Looks the inventory up afresh, so the player's `vehicle` must already be updated when the event
// is sent. With 5 pieces in the player's inventory and 12 in the vehicle's, mounting changes the
// text from 5 to 12.
void Coins::on_mount(const rt::Ref<rt::Event>&) {
  removeListeners();
  addListeners();
}

void Coins::init(const rt::Ref<rt::Event>& event) {
  lerps::LerpSprite::init(event);
  if (!visibleListener_) visibleListener_ = rt::self(this, &Coins::change_visible);
  // Visibility is rechecked on additions to the player's own inventory, whatever the currency and
  // even while mounted. This listener is separate from the amount's and stays in place when the
  // currency changes.
  if (rt::Ref<mining::Player> p = player.lock(); p && p->inventory) {
    p->inventory->addEventListener(kItemAdded, visibleListener_);
    visibleSource_ = rt::Ref<rt::EventDispatcher>(p->inventory);
  }
  addListeners();
  change_visible();
}

void Coins::destroy(const rt::Ref<rt::Event>& event) {
  lerps::LerpSprite::destroy(event);
  removeListeners();
  if (rt::Ref<rt::EventDispatcher> s = visibleSource_.lock(); s && visibleListener_)
    s->removeEventListener(kItemAdded, visibleListener_);
  visibleSource_ = nullptr;
}

// Icon and value are compared separately, so either can change without the other being rebuilt.
// Passing the current pair again does nothing.
void Coins::changeCurrency(const rt::String& iconName, const rt::String& value) {
  rt::String next = iconName;
  rt::Ref<mining::Player> p = player.lock();
  if (next.isNull() && startsWith(value, kItem)) {
    const rt::String id = itemIdOf(value);
    if (rt::Ref<item::ItemInfo> info = item::ItemInfo::get(id))
      next = info->get_attr(rt::String("icon"));
    else
      next = tile;  // no definition: the current icon stays
  }
  if (next != tile) {
    // The old icon must leave its parent before makeIcon replaces the reference to it.
    if (icon && icon->get_parent()) icon->get_parent()->removeChild(icon);
    tile = next;
    // Stored on the player so that a counter built later starts with the same icon; the value
    // below is kept likewise.
    if (p) p->currencyIcon = next;
    makeIcon();
  }
  if (value != storage) {
    // Unsubscribes while the remembered source still belongs to the old currency.
    removeListeners();
    storage = value;
    if (p) p->currencyValue = value;
    // Off the stage the new value is only stored, and init subscribes to it later.
    if (get_stage()) {
      addListeners();
      change_visible();
    }
  }
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Coins, "com.tamsinvoll.mining.ui.Coins", lerps::LerpSprite)
void mining::ui::Coins::__reflect(rt::ClassBuilder<Coins>& b) {
  using T = Coins;
  // The container argument is optional, and `player` has no setter, so reflection can only read
  // it.
  b.ctor<rt::Ref<mining::Player>, rt::Ref<rt::Object>>(rt::opt(rt::Ref<rt::Object>()))
      .field("icon", &T::icon)
      .field("tile", &T::tile)
      .field("storage", &T::storage)
      .property("player", &T::get_player, nullptr)
      .field("coins", &T::coins)
      .method("addListeners", &T::addListeners)
      .method("removeListeners", &T::removeListeners)
      .method("changeCurrency", &T::changeCurrency)
      .method("change_coins", &T::change_coins, rt::opt(nullptr))
      .method("change_visible", &T::change_visible, rt::opt(nullptr))
      .method("amount", &T::amount)
      .method("shouldShow", &T::shouldShow);
}
