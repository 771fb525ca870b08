/*
 * Moves items in and out of the player's inventories, answers questions about what is held, seen
 * or too heavy, and turns hotkey slots into actions. Items named by id are first looked up in the
 * registry, and an unknown id ends the operation without effect. Additions pick one target
 * inventory, change it, and then show a popup and check the weight if isPlayer(true) holds.
 * Hotkeys are stored as text, not as items: a code is an item id with optional parameters after
 * "|", and several codes joined by "&" form an outfit. Using a slot decodes that text, finds a
 * matching item in the inventory and can write the replaced gear back into the slot.
 */
#include "mining/Player.hpp"

#include "mining/item/BaseInventory.hpp"
#include "mining/item/EquipmentSlot.hpp"
#include "mining/item/InventoryValue.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Storage.hpp"
#include "mining/item/Use.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/ui/ItemPopup.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/Function.hpp"
#include "runtime/Std.hpp"
#include "runtime/String.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace mining {

using orvex::common::Lang;

namespace {

// The ids of an item operation go through the registry's lookup, which
// reports a non-empty unknown id ("No Item found: ") and gives null.
rt::Ref<item::ItemInfo> lookUp(const rt::String& id) { return item::ItemInfo::get(id); }

// Plays a registered sound id once at its registered volume (1 without
// one); nothing for an id without a file.
void playRegistered(const char* id) {
  using orvexfl::adv::sound::Sound;
  const rt::String key(id);
  const rt::String* path = Sound::sound ? Sound::sound->find(key) : nullptr;
  if (!path || path->isNull()) return;
  const double* v = Sound::sound_volume ? Sound::sound_volume->find(key) : nullptr;
  orvexfl::adv::sound::SoundManager::playSFX(*path, false, v ? *v : 1.0);
}

// The text before the first "&" of a custom name when that "&" is not its
// first character (the parameter text), else null.
rt::String parameterText(const rt::String& name) {
  // "abc&def" gives "abc", while "&def" and a name without "&" give null. The rest of the name is
  // dropped, so hotkeys recognise an item by its parameters alone.
  if (name.isNull()) return rt::String();
  const std::string_view v = name.view();
  const size_t amp = v.find('&');
  if (amp == std::string_view::npos || amp == 0) return rt::String();
  return rt::String(std::string(v.substr(0, amp)));
}

// Keeps empty pieces and gives at least one part: "a&&b" yields "a", "" and "b", and empty text
// yields one empty part. Callers skip the parts that decode to no item.
std::vector<std::string> splitAt(std::string_view text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(sep, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

rt::Dynamic Player::getWatchInventory() { return rt::Dynamic(inventory); }

rt::Dynamic Player::getCurrentInventory() { return currentInventory(); }

// Gives the inventory to work from. A ridden vehicle's full inventory stands alone; otherwise the
// chosen base is joined with nearby containers, and the base is returned by itself outside an area
// or when the area has nothing to join.
rt::Ref<item::BaseInventory> Player::getInv(bool useStorehouse) {
  if (vehicle && vehicle->fullInventory) return vehicle->fullInventory;
  rt::Ref<item::BaseInventory> base = useStorehouse && storehouseInventory
                                          ? rt::Ref<item::BaseInventory>(storehouseInventory)
                                          : rt::Ref<item::BaseInventory>(inventory);
  rt::Ref<world::Area> at = rt::as<world::Area>(area.lock());
  if (!at) return base;
  // Containers within 3 tiles of the player's bounds are in reach.
  rt::Ref<platform::geom::Rectangle> b = getBounds();
  const double m = 3.0 * tiles::Tile::SIZE;
  // Width and height grow by twice the margin because the left and top edges have already moved
  // out by one. Adding it once would leave no reach to the right and below.
  auto reach = rt::make<platform::geom::Rectangle>(b->x - m, b->y - m, b->width + 2 * m, b->height + 2 * m);
  rt::Ref<item::BaseInventory> joined = at->getInventory(reach, base);
  return joined ? joined : base;
}

void Player::addItem(const rt::String& id, int32_t count) {
  if (rt::Ref<item::ItemInfo> def = lookUp(id)) addItems(def, count);
}

bool Player::pickupWeightCheck() {
  // Riding skips the check unless the vehicle is a drone.
  if (!vehicle) return true;
  rt::Ref<orvexfl::IXml> x = vehicle->info ? vehicle->info->xml : nullptr;
  // A vehicle without a definition or XML counts as not being a drone, so no weight check follows.
  return x && x->get(rt::String("drone")) == rt::String("true");
}

// Adds items, or removes them when the count is negative. A null result does not mean failure: it
// is also what a player gets for whom isPlayer(true) is false, although the items have moved.
rt::Ref<ui::ItemPopup> Player::addItems(const rt::Ref<item::ItemInfo>& def, int32_t count, int32_t value,
                                        const rt::String& name, bool sound, bool useStorehouse) {
  if (!def || def->id.isNull()) return nullptr;
  // Gains alone mark an item as seen; removing one does not count as discovering it.
  if (count > 0) checkSeenItem(def);
  rt::Ref<item::BaseInventory> target;
  // A requested storehouse takes precedence over the vehicle, and the vehicle over the player's
  // own inventory. There is no fallback to the next one if the chosen inventory refuses.
  if (useStorehouse && storehouseInventory) target = storehouseInventory;
  else if (vehicle && vehicle->fullInventory) target = vehicle->fullInventory;
  else target = inventory;
  const bool changed = target && target->addItems(def, count, value, name);
  if (!isPlayer(true)) return nullptr;
  // A removal the inventory refused took nothing: nothing to show or hear.
  if (!changed && count < 0) return nullptr;
  rt::Ref<ui::ItemPopup> popup = itemPopup(def, count, name, sound);
  // The extra weight is 0 because the items are already in the inventory by now; passing their
  // weight would count them twice.
  if (pickupWeightCheck()) weightCheck(0);
  return popup;
}

rt::Ref<ui::ItemPopup> Player::addMultiItems(const rt::Ref<rt::Array<rt::Ref<item::ItemCt>>>& stacks, bool sound) {
  // One target serves all stacks, and unlike in addItems the storehouse is not an option here.
  rt::Ref<item::BaseInventory> target =
      vehicle && vehicle->fullInventory ? rt::Ref<item::BaseInventory>(vehicle->fullInventory)
                                        : rt::Ref<item::BaseInventory>(inventory);
  if (stacks)
    for (const rt::Ref<item::ItemCt>& s : stacks->items())
      if (s && s->item) target->addItems(s->item, s->count);
  if (!isPlayer(true)) return nullptr;
  // A single popup covers the whole list, and the weight is checked once after the last stack, so
  // a large haul gives one warning.
  rt::Ref<ui::ItemPopup> popup = multiItemPopup(stacks, sound);
  if (pickupWeightCheck()) weightCheck(0);
  return popup;
}

rt::Ref<ui::ItemPopup> Player::addLoot(const rt::Dynamic& loot) {
  if (loot.isNull()) return nullptr;
  // The iterator can be walked just once, but the stacks are needed twice, for adding and for the
  // popup, so they are gathered first. Entries that are not ItemCt are skipped.
  auto stacks = rt::make<rt::Array<rt::Ref<item::ItemCt>>>();
  while (orvex::common::iteratorHasNext(loot))
    if (rt::Ref<item::ItemCt> s = orvex::common::iteratorNext(loot).as<item::ItemCt>()) stacks->push(s);
  return addMultiItems(stacks);
}

rt::Ref<ui::ItemPopup> Player::_addMultipleItems(const rt::Dynamic& list) {
  rt::Ref<rt::DynArray> pairs = list.as<rt::DynArray>();
  if (!pairs) return nullptr;
  auto stacks = rt::make<rt::Array<rt::Ref<item::ItemCt>>>();
  // The list alternates id and count. A last id without a count is ignored: ["a", 3, "b"] gives
  // three of "a" and nothing else.
  for (int32_t i = 0; i + 1 < pairs->length(); i += 2) {
    const rt::Dynamic idValue = pairs->get(i);
    const rt::String id = idValue.isNull() ? rt::String() : rt::Std::string(idValue);
    rt::Ref<item::ItemInfo> def = lookUp(id);
    if (!def) continue;
    const rt::Dynamic n = pairs->get(i + 1);
    stacks->push(rt::make<item::ItemCt>(def, n.isNull() ? 0 : n.toInt()));
  }
  // If no id was recognised, there is no popup and no weight check.
  if (stacks->length() == 0) return nullptr;
  return addMultiItems(stacks);
}

int32_t Player::getItemCount(const rt::String& id) {
  rt::Ref<item::ItemInfo> def = lookUp(id);
  if (!def) return 0;
  rt::Ref<item::BaseInventory> inv = currentInventory().as<item::BaseInventory>();
  return inv ? inv->getItemCount(def) : 0;
}

int32_t Player::getItemCountIncEquipment(const rt::String& id) {
  rt::Ref<item::ItemInfo> def = lookUp(id);
  if (!def) return 0;
  rt::Ref<item::BaseInventory> inv = currentInventory().as<item::BaseInventory>();
  // A worn item adds exactly 1, however many slots it fills: three in the inventory and one worn
  // make 4. Vanity is not counted, so hasItem can be true where this gives 0.
  return (inv ? inv->getItemCount(def) : 0) + (equipment && equipment->isEquipped(def) ? 1 : 0);
}

int32_t Player::getItemCountStorehouse(const rt::String& id) {
  rt::Ref<item::ItemInfo> def = lookUp(id);
  return def && storehouseInventory ? storehouseInventory->getItemCount(def) : 0;
}

bool Player::hasItem(const rt::String& id) {
  rt::Ref<item::ItemInfo> def = lookUp(id);
  if (!def) return false;
  rt::Ref<item::BaseInventory> inv = currentInventory().as<item::BaseInventory>();
  if (inv && inv->getItemCount(def) > 0) return true;
  if (equipment && equipment->isEquipped(def)) return true;
  return vanity && vanity->isEquipped(def);
}

bool Player::hasItemStorehouse(const rt::String& id) {
  rt::Ref<item::ItemInfo> def = lookUp(id);
  if (!def) return false;
  if (storehouseInventory && storehouseInventory->getItemCount(def) > 0) return true;
  if (vehicle && vehicle->inventory && vehicle->inventory->getItemCount(def) > 0) return true;
  if (equipment && equipment->isEquipped(def)) return true;
  return vanity && vanity->isEquipped(def);
}

bool Player::hasItemType(const rt::String& type) {
  rt::Ref<item::ItemCategory> category;
  if (type == rt::String("none")) category = item::ItemCategory::none;
  else if (!type.isNull() && item::ItemCategory::types) category = item::ItemCategory::types->get(type);
  // A null or unknown type falls back to the default category, so a misspelt name asks about that
  // category and does not simply give false.
  if (!category) category = item::ItemCategory::default_type;
  // The category is captured by value so the filter stays valid for as long as the iterator holds
  // on to it.
  rt::Ref<rt::Function> filter = rt::fn([category](rt::Ref<item::ItemInfo> def) {
    return item::Inventory::filterType(category, def);
  });
  rt::Ref<item::_Inventory::ItemIterator> it = inventory->getItems(filter);
  return it && it->hasNext();
}

void Player::setItemCount(const rt::String& id, int32_t count) {
  rt::Ref<item::ItemInfo> def = lookUp(id);
  if (!def) return;
  rt::Ref<item::BaseInventory> inv = currentInventory().as<item::BaseInventory>();
  if (!inv) return;
  // The inventory takes changes, not totals: holding 5 with a target of 2 becomes an addItems of
  // -3. A difference of 0 is skipped so that no change happens.
  const int32_t delta = count - inv->getItemCount(def);
  if (delta != 0) inv->addItems(def, delta);
}

void Player::drop(const rt::Ref<item::ItemValueCt>& stack, int32_t count) {
  // Value and name go along with the removal so that it takes this variant of the item. The
  // removal must stay on the left of the && below: with the order reversed, nothing would be
  // removed when isPlayer(true) is false.
  if (!stack || !stack->item) return;
  // A removal the inventory refused dropped nothing: no sound either.
  if (inventory->addItems(stack->item, -count, stack->value, stack->name) && isPlayer(true)) playRegistered("drop");
}

bool Player::includeCost() {
  rt::Ref<item::Storage> coins = getStorage(rt::String("coins"));
  // Looks at the capacity for coins, not the amount held, so a player with an empty purse still
  // answers true.
  return coins && coins->cached_max_value > 0;
}

double Player::getSalePercent() {
  // A negative stat would make the exponent grow past 1 (or divide by 0 at
  // -2): it counts as no bargaining at all.
  const int32_t b = std::max(0, statOrZero(rt::String("bargaining")));
  // The share rises with bargaining: 0 gives 0.7, 2 gives the square root of 0.7, about 0.84, and
  // high values approach 1. Each further point is worth less than the one before.
  return std::pow(0.7, 2.0 / (b + 2.0));
}

void Player::checkSeenItem(const rt::Ref<item::ItemInfo>& def) {
  if (!def || def->type == item::ItemCategory::none || !seen_items) return;
  // The popup belongs to the first meeting alone, so an item already noted ends here.
  if (seen_items->exists(def->id)) return;
  rt::Ref<orvexfl::IXml> xml = getXml();
  if (xml && xml->get(rt::String("foundItemPopup")) == rt::String("true") && ITEM_DISCOVER && isPlayer(true))
    mining::seam::WindowOpener::open("itemFound", {def});
  // The item is noted even when no popup was allowed, so switching the popup on later does not
  // announce things found earlier. No SEEN_ITEM event is sent from here.
  seen_items->set(def->id, true);
}

bool Player::hasSeenItem(const rt::String& id) { return seen_items && !id.isNull() && seen_items->exists(id); }

void Player::setSeenItem(const rt::String& id) {
  if (!seen_items || id.isNull()) return;
  seen_items->set(id, true);
  // Sent on each call, also for an item that was already marked.
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(SEEN_ITEM, rt::Dynamic(id)));
}

bool Player::isItemSticky(const rt::String& id) { return stickyItems && !id.isNull() && stickyItems->exists(id); }

void Player::setItemSticky(const rt::String& id, bool sticky) {
  if (id.isNull()) return;
  if (!stickyItems) stickyItems = rt::make<rt::StringMap<bool>>();
  // Leaves when nothing would change, so STICKY_CHANGED stands for a real change.
  if (sticky == stickyItems->exists(id)) return;
  // Being in the map is what counts as sticky, as isItemSticky tests for the key. Unsticking must
  // therefore remove the entry; storing false would leave the item sticky.
  if (sticky) stickyItems->set(id, true);
  else stickyItems->remove(id);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(STICKY_CHANGED, rt::Dynamic(id)));
}

rt::Dynamic Player::getWeight() { return rt::Dynamic(inventory ? inventory->getWeight() : 0); }

int32_t Player::getOverweight(int32_t extra) {
  // The sum is formed in 64 bits and clamped afterwards, so a large `extra` cannot wrap round.
  // With weight 90 and capacity 100, an extra of 20 gives 10 and an extra of 5 gives 0. A missing
  // capacity counts as 0.
  const int64_t over = static_cast<int64_t>(inventory ? inventory->getWeight() : 0) + extra -
                       (capacity ? capacity->get().toInt() : 0);
  return static_cast<int32_t>(std::clamp<int64_t>(over, 0, INT32_MAX));
}

void Player::weightCheck(int32_t extra) {
  if (!isPlayer(true)) return;
  const int64_t carried = static_cast<int64_t>(inventory ? inventory->getWeight() : 0) + extra;
  // Carrying exactly the capacity is still allowed: 100 of 100 is silent, 101 warns.
  if ((capacity ? capacity->get().toInt() : 0) >= carried) return;
  rt::make<orvexfl::ui::Popup>(128, 52, 0, Lang::getText(rt::String("warning"), rt::String("weight")), kWarningColor);
  // The in-world sprite flashes orange for 30 frames.
  if (rt::Ref<renderer::PlayerObjectRenderer> r = rt::as<renderer::PlayerObjectRenderer>(renderer))
    r->flash(0xFF9933, 30);
}

void Player::updateWeight() {
  // A walking sprite restarts its walk so its pace follows the new weight,
  // from the body frame it had reached.
  rt::Ref<renderer::PlayerObjectRenderer> r = rt::as<renderer::PlayerObjectRenderer>(renderer);
  if (!r || r->anim_id != rt::String("walk")) return;
  rt::Ref<renderer::_PlayerRendererBase::PlayerSprite> body = r->sprite;
  // Read before playWalk, which restarts the animation; afterwards the frame to return to would be
  // lost.
  const double frame = body && body->sprite ? body->sprite->frame : 0;
  r->playWalk(true);
  if (body) body->setFrame(frame, true);
}

// The stored form keeps the id and parameters but not the item's value, so a slot keeps working as
// the item wears. An item "bow" named "abc&def" becomes "bow|abc", and hotkeyToItem reads it back.
// No item gives null, which stands for an empty slot.
rt::String Player::itemToHotkey(const rt::Ref<item::Item>& it) {
  if (!it || !it->info) return rt::String();
  const rt::String params = parameterText(it->getCustomName());
  if (params.isNull()) return it->info->id;
  return rt::String(it->info->id.std() + "|" + params.std());
}

rt::Ref<item::Item> Player::hotkeyToItem(const rt::String& text) {
  if (text.isNull() || !item::ItemInfo::items) return nullptr;
  const std::string_view v = text.view();
  const size_t bar = v.find('|');
  const rt::String id = bar == std::string_view::npos ? text : rt::String(std::string(v.substr(0, bar)));
  // The registry is read directly: a hotkey naming a removed item decodes
  // to nothing, silently.
  const rt::Ref<item::ItemInfo>* def = item::ItemInfo::items->find(id);
  if (!def || !*def) return nullptr;
  if (bar == std::string_view::npos) return (*def)->asItem(0);
  // The "&" cut off when encoding is put back, because useHotkey matches names by this prefix.
  // "abc&" fits "abc&def" but not "abcd&x", which a bare "abc" would also accept.
  return (*def)->asItem(0, rt::String(std::string(v.substr(bar + 1)) + "&"));
}

bool Player::validHotkey(int32_t index) {
  // The upper bound is included, so there are MAX_HOTKEY + 1 slots.
  if (index >= 0 && index <= MAX_HOTKEY) return true;
  RT_TRACE(rt::Dynamic(rt::String("Hotkey index out of range: " + std::to_string(index))));
  return false;
}

// Writes a slot and announces it. The caller must have ruled out a negative index. A short list is
// padded with null first: at length 2, writing index 4 adds three empty slots and then fills the
// last.
void Player::storeHotkey(int32_t index, const rt::String& text) {
  if (!hotkeys) hotkeys = rt::make<rt::Array<rt::String>>();
  while (hotkeys->length() <= index) hotkeys->push(rt::String());
  hotkeys->set(index, text);
  dispatchEvent(rt::make<orvexfl::events::IntEvent>(HOTKEY_CHANGED, index));
}

void Player::setHotkey(int32_t index, const rt::Ref<item::Item>& it) {
  if (!validHotkey(index)) return;
  const rt::String code = itemToHotkey(it);
  // Taken before storeHotkey can lengthen the list. Slots added by the padding are empty, so the
  // search for duplicates need not visit them.
  const int32_t before = hotkeys ? hotkeys->length() : 0;
  const rt::String current = index < before ? hotkeys->get(index) : rt::String();
  if (current != code) storeHotkey(index, code);
  // Without this return, clearing one slot would match the other empty ones and send a change
  // event for each.
  if (code.isNull()) return;
  // An item (or outfit) sits in one slot only.
  for (int32_t i = 0; i < before; ++i)
    if (i != index && hotkeys->get(i) == code) storeHotkey(i, rt::String());
}

// Stores ready-made text, which may be a whole outfit, and unlike setHotkey leaves the same code
// in other slots alone.
void Player::_setHotkey(int32_t index, const rt::String& text) {
  if (!validHotkey(index)) return;
  const rt::String current = hotkeys && index < hotkeys->length() ? hotkeys->get(index) : rt::String();
  if (current != text) storeHotkey(index, text);
}

// Null means an empty or invalid slot, while an empty array means that the text named no known
// item. The items are decoded from the text and do not show that the player holds them.
rt::Ref<rt::Array<rt::Ref<item::Item>>> Player::getHotkey(int32_t index) {
  if (!hotkeys || index < 0 || index >= hotkeys->length()) return nullptr;
  const rt::String text = hotkeys->get(index);
  if (text.isNull()) return nullptr;
  auto items = rt::make<rt::Array<rt::Ref<item::Item>>>();
  for (const std::string& part : splitAt(text.view(), '&'))
    if (rt::Ref<item::Item> it = hotkeyToItem(rt::String(part))) items->push(it);
  return items;
}

// Adds to `text` the codes of the gear that putting on `def` would displace, so the hotkey can
// bring it back. If `def` cannot be worn now, nothing would be displaced and the text comes back
// unchanged.
rt::String Player::getReplacedSlots(const rt::Ref<item::ItemInfo>& def, const rt::String& text) {
  if (!def || !equipment) return text;
  const rt::String slot = def->xml ? def->xml->get(rt::String("slot")) : rt::String();
  if (!equipment->canEquip(rt::Dynamic(rt::Ref<Player>(this)), slot, def)) return text;
  rt::String out = text;
  auto visit = [&](const rt::String& s) {
    const rt::String code = itemToHotkey(equipment->getItemUsed(s));
    // Present already, also inside a longer code.
    if (code.isNull() || (!out.isNull() && out.view().find(code.view()) != std::string_view::npos)) return;
    // New codes go in front: with "hat" already noted, "cape" gives "cape&hat". An empty slot has
    // a null code and was skipped above.
    out = out.isNull() ? code : rt::String(code.std() + "&" + out.std());
  };
  visit(slot);
  if (def->slots)
    for (const rt::String& s : def->slots->items()) visit(s);
  return out;
}

// Returns false when the slot is empty or its item is not held. Text without "&" takes the
// single-item path, where a ridden vehicle is served before the item's own action; text with "&"
// puts on an outfit.
rt::Dynamic Player::useHotkey(int32_t index) {
  if (!hotkeys || index < 0 || index >= hotkeys->length()) return rt::Dynamic(false);
  const rt::String text = hotkeys->get(index);
  if (text.isNull()) return rt::Dynamic(false);
  rt::Ref<Player> self(this);
  // The held item matching a decoded one: the highest value among those
  // whose custom name starts with the decoded parameters.
  auto held = [&](const rt::Ref<item::Item>& decoded) -> rt::Ref<item::Item> {
    const rt::String prefix = decoded->getCustomName();
    return inventory->selectMaxValue(decoded->info, prefix);
  };
  auto switchTo = [&](const rt::String& replaced) {
    if (replaced.isNull() || !HOTKEY_SWITCH) return;
    // The slot is read again because using the item may have changed the hotkeys since the text
    // was fetched. Equal text is not written, which avoids a pointless event.
    if (hotkeys->length() > index && hotkeys->get(index) != replaced) storeHotkey(index, replaced);
  };
  if (text.view().find('&') == std::string_view::npos) {
    rt::Ref<item::Item> decoded = hotkeyToItem(text);
    if (!decoded) return rt::Dynamic(false);
    rt::Ref<item::Item> it = held(decoded);
    if (!it) return rt::Dynamic(false);
    if (vehicle) {
      rt::Ref<world::vehicle::VehicleInfo> vi = vehicle->vinfo;
      const int32_t* r = vi && vi->repairMap ? vi->repairMap->find(it->info->id) : nullptr;
      const int32_t* f = vi && vi->fuelMap ? vi->fuelMap->find(it->info->id) : nullptr;
      const int32_t repair = r ? *r : 0, fuel = f ? *f : 0;
      const rt::String custom = it->getCustomName();
      // Repair comes before fuel, so an item that does both mends a damaged vehicle first and
      // refuels it once its health is full.
      if (vehicle->health < vehicle->getMaxHealth() && repair > 0) {
        // The item is taken first and the vehicle benefits just if that succeeds. `vi` is known to
        // exist, since a repair value above 0 can come from nowhere but its map.
        if (inventory->addItems(it->info, -1, it->value, custom)) {
          rt::Ref<orvexfl::IXml> vx = vi->xml;
          rt::String sfx = vx ? vx->get(rt::String("repair_sfx")) : rt::String();
          if (sfx.isNull()) sfx = rt::String("workshop");
          vehicle->playSound(sfx, false);
          // The vehicle keeps its own health; a repair never lifts it past the maximum.
          vehicle->health = std::min(vehicle->getMaxHealth(), vehicle->health + repair);
          return rt::Dynamic(true);
        }
      }
      if (vi && vi->fuel > 0 && vehicle->burnsFuel() && vehicle->fuel < vi->fuel && fuel >= 1) {
        if (inventory->addItems(it->info, -1, it->value, custom)) {
          vehicle->playFuelSFX();
          vehicle->addFuel(fuel);
          return rt::Dynamic(true);
        }
      }
      // A repair or fuel item that the vehicle has no need for stops here, so it is not spent on
      // its ordinary action while riding.
      if (repair > 0 || fuel > 0) return rt::Dynamic(false);
    }
    rt::Ref<item::Use> use =
        it->info->getFirstAction(self, it->value, it->getCustomName(), rt::Dynamic(), rt::Dynamic());
    if (!use) return rt::Dynamic(false);
    rt::String replaced;
    // Must be worked out before use(): afterwards the slots already hold the new item and the old
    // codes would be lost.
    if (use->action && use->action->id == rt::String("equip")) replaced = getReplacedSlots(it->info, rt::String());
    const rt::Dynamic result(use->use());
    switchTo(replaced);
    return result;
  }
  rt::String replaced;
  bool equipped = false;
  for (const std::string& part : splitAt(text.view(), '&')) {
    rt::Ref<item::Item> decoded = hotkeyToItem(rt::String(part));
    if (!decoded) continue;
    // The text is carried from part to part, so the slot ends up with one combined outfit. It is
    // extended before this part is put on, while the old gear is still in its slots.
    replaced = getReplacedSlots(decoded->info, replaced);
    if (rt::Ref<item::Item> it = held(decoded)) {
      equipment->equip(it, rt::Dynamic(self));
      equipped = true;
    }
  }
  switchTo(replaced);
  // One part put on is enough for success; parts that are not held are passed over.
  return rt::Dynamic(equipped);
}

rt::Dynamic Player::selectItem(const rt::String& id) {
  rt::Ref<item::ItemInfo> def = lookUp(id);
  if (!def) return rt::Dynamic();
  if (equipment && equipment->isEquipped(def)) {
    // A worn item is returned as a reference to its slot, and just an item that is not worn is
    // taken from the inventory, so the receiver can get either kind of object.
    const rt::String slot = def->xml ? def->xml->get(rt::String("slot")) : rt::String();
    return rt::Dynamic(rt::make<item::EquipmentSlot>(rt::Dynamic(rt::Ref<Player>(this)), slot));
  }
  rt::Ref<item::Item> it = inventory->selectItem(def, 0, rt::String());
  if (!it) return rt::Dynamic();
  return rt::Dynamic(rt::make<item::InventoryValue>(it));
}

}  // namespace mining
