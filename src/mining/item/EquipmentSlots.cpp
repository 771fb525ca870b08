/*
 * Holds what an owner wears in three parallel lists of observable cells, one cell per slot: the
 * item, the id of a slot whose item also occupies this one, and a state number. Equipping checks
 * the rules and moves counts in the inventory, then an inner step swaps the cell, runs handlers
 * and marks the extra slots; unequipping undoes this. Wear raises an item's value towards its
 * durability, where it breaks and is replaced, removed or rescued by feeding. Reading a record
 * fills the cells without running handlers, so init has to follow it, and destroy undoes init.
 */
#include "mining/item/EquipmentSlots.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "mining/ElementValue.hpp"
#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/FeedItem.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemIterator.hpp"
#include "mining/seam/NoticeSink.hpp"
#include "mining/world/vehicle/Ability.hpp"
#include "mining/world/IEquippable.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Pair.hpp"
#include "orvex/common/mutable/MutableTemplateStatic.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/io/Utf8.hpp"

namespace mining::item {

namespace {

using orvex::common::mutables::Mutable;

// Attributes are compared with these exact texts, so "False" or "0" counts as neither.
const rt::String kFalse{"false"};
const rt::String kTrue{"true"};

// ---- the owner: a player, a vehicle, an IEquippable, else by name ----
// Any other owner is a script's object and is asked by name, and so is the
// player of such an owner when it is not a `mining::Player` (any object with
// the player's face: `showWarning`, `getPickaxe`, `state`, `inventory`,
// `identify`).
Player* asPlayer(const rt::Dynamic& v) { return dynamic_cast<Player*>(v.object()); }

world::vehicle::Vehicle* asVehicle(const rt::Dynamic& v) { return dynamic_cast<world::vehicle::Vehicle*>(v.object()); }

world::IEquippable* equippable(const rt::Dynamic& owner) {
  rt::Object* o = owner.object();
  return o ? dynamic_cast<world::IEquippable*>(o) : nullptr;
}

// A null owner answers null here, so the helpers below can be used on slots without an owner.
rt::Dynamic callOwner(const rt::Dynamic& owner, const char* name, std::initializer_list<rt::Dynamic> args = {}) {
  if (owner.isNull()) return rt::Dynamic();
  return rt::ByName::callScript(owner, rt::Atom(name), args);
}

// The native types are tried before the call by name, so a script's object needs getInventory only
// when it is none of them. The result may be null, which addItems below treats as a failed move.
rt::Dynamic inventoryOf(const rt::Dynamic& owner) {
  if (Player* p = asPlayer(owner)) return p->getInventory();
  if (world::vehicle::Vehicle* v = asVehicle(owner)) return v->getInventory();
  if (world::IEquippable* e = equippable(owner)) return e->getInventory();
  return callOwner(owner, "getInventory");
}

// Warnings, flags and identify belong to the player behind the owner, which may be a different
// object from the owner itself, as with a vehicle. A null result leaves nobody to warn and makes
// playerHasFlag count a flag as unset.
rt::Dynamic playerOf(const rt::Dynamic& owner) {
  if (Player* p = asPlayer(owner)) return rt::Dynamic(p->getOwner());
  if (world::vehicle::Vehicle* v = asVehicle(owner)) return rt::Dynamic(v->getOwner());
  if (world::IEquippable* e = equippable(owner)) return e->getOwner();
  return callOwner(owner, "getOwner");
}

// Abilities go to the owner that wears the item, not to the player behind it, so a vehicle's part
// serves the vehicle.
void setAbility(const rt::Dynamic& owner, const rt::Dynamic& ability) {
  if (Player* p = asPlayer(owner))
    p->setAbility(ability);
  else if (world::vehicle::Vehicle* v = asVehicle(owner))
    v->setAbility(ability);
  else if (world::IEquippable* e = equippable(owner))
    e->setAbility(ability);
  else
    callOwner(owner, "setAbility", {ability});
}

// Has to take the same route as setAbility, or an ability would stay behind on the object that
// received it.
void removeAbility(const rt::Dynamic& owner, const rt::Dynamic& ability) {
  if (Player* p = asPlayer(owner))
    p->removeAbility(ability);
  else if (world::vehicle::Vehicle* v = asVehicle(owner))
    v->removeAbility(ability);
  else if (world::IEquippable* e = equippable(owner))
    e->removeAbility(ability);
  else
    callOwner(owner, "removeAbility", {ability});
}

// ---- the player of the slots: a `mining::Player`, else by name ----
rt::Dynamic playerInventory(const rt::Dynamic& player) {
  // Reads the player's own inventory field, where inventoryOf asks an owner through getInventory.
  if (Player* p = asPlayer(player)) return rt::Dynamic(p->inventory);
  return rt::ByName::scriptField(player, rt::Atom("inventory"));
}

// ---- inventories: the game's, else by name (a script's) ----
bool addItems(const rt::Dynamic& inventory, const rt::Ref<ItemInfo>& info, int32_t count, int32_t value,
              const rt::String& name) {
  // Nothing is moved here and false comes back, which equip relies on to stop before it touches a
  // slot. A negative count takes items out: equip passes -1 to remove one.
  if (inventory.isNull() || !info) return false;
  if (rt::Ref<BaseInventory> inv = inventory.as<BaseInventory>()) return inv->addItems(info, count, value, name);
  return rt::ByName::callScript(inventory, rt::Atom("addItems"),
                                {rt::Dynamic(info), rt::Dynamic(count), rt::Dynamic(value), rt::Dynamic(name)})
      .toBool();
}

// ---- items ----
rt::String customName(const rt::Ref<Item>& item) { return item ? item->getNameStr() : rt::String(); }

void setItemValue(const rt::Ref<Item>& item, int32_t v) { item->setValue(v); }

rt::String attr(const rt::Ref<ItemInfo>& info, const char* name) {
  return info && info->xml ? info->xml->get(rt::String(name)) : rt::String();
}

bool hasAttr(const rt::Ref<ItemInfo>& info, const char* name) {
  return info && info->xml && info->xml->exists(rt::String(name));
}

// Missing and unreadable numbers both come out as 0, so code that must tell an absent attribute
// from a real 0 asks hasAttr as well.
int32_t equipmentSlotsIntAttr(const rt::Ref<ItemInfo>& info, const char* name) {
  const rt::String text = attr(info, name);
  if (text.isNull()) return 0;
  return rt::parseInt(text.view()).value_or(0);
}

// An absent attribute does not say false, so a definition has to forbid something explicitly.
bool saysFalse(const rt::Ref<ItemInfo>& info, const char* name) {
  const rt::String v = attr(info, name);
  return !v.isNull() && v == kFalse;
}

// The definition an attribute names; a non-empty unregistered id is
// reported by the registry and counts as none.
rt::Ref<ItemInfo> namedInfo(const rt::Ref<ItemInfo>& info, const char* name) {
  const rt::String id = attr(info, name);
  if (id.isNull() || id.length() == 0) return nullptr;
  return ItemInfo::get(id);
}

rt::Ref<Item> cellItem(const rt::Ref<Mutable>& cell) { return cell ? cell->get().as<Item>() : nullptr; }

// Keeps null apart from text, since a null mark means that no item claims the slot as an extra
// one.
rt::String cellString(const rt::Ref<Mutable>& cell) {
  return cell ? cell->get().toStringOrNull() : rt::String();
}

// Without a player or a State the flag counts as unset, which hides a slot that asks for one and
// refuses items for it.
bool playerHasFlag(const rt::Dynamic& player, const rt::String& flag) {
  if (player.isNull()) return false;
  rt::Ref<State> state = asPlayer(player) ? asPlayer(player)->state
                                          : rt::ByName::scriptField(player, rt::Atom("state")).as<State>();
  return state && state->getFlag(flag);
}

}  // namespace

// ==== layout ====

EquipmentSlots::EquipmentSlots(rt::Ref<rt::Array<rt::String>> ids, rt::Ref<XmlMap> xml)
    : slot_ids(ids ? std::move(ids) : rt::make<rt::Array<rt::String>>()),
      slot_map(rt::make<rt::StringMap<int32_t>>()),
      slots(rt::make<Cells>()),
      used(rt::make<Cells>()),
      state(rt::make<Cells>()),
      slot_xml(std::move(xml)) {
  // Each list gets one cell per id in the same order, so the index from slot_map fits all three.
  // Later code changes the contents of the cells and does not replace the cells, which keeps
  // attached listeners working.
  for (int32_t i = 0; i < slot_ids->length(); ++i) {
    slot_map->set(slot_ids->get(i), i);
    slots->push(rt::make<Cell>());
    auto s = rt::make<Cell>();
    s->set(rt::Dynamic(0));
    state->push(s);
    used->push(rt::make<Cell>());
  }
}

// The strict comparison is false both ways for equal priorities, as std::stable_sort requires and
// as keeping document order within one priority needs.
bool EquipmentSlots::sortFirst(const rt::Dynamic& a, const rt::Dynamic& b) {
  auto pa = a.as<orvex::common::Pair>();
  auto pb = b.as<orvex::common::Pair>();
  if (!pa || !pb) return false;
  return pa->first.toInt() > pb->first.toInt();
}

// Builds the slot order from the slot elements. Slots a, b and c with priorities 0, 5 and 0 form
// the groups 0 (a, c) and 5 (b), which sort and flatten to b, a, c. The optional vanity list is
// filled in document order instead, with the ids whose element says vanity="true".
rt::Ref<EquipmentSlots> EquipmentSlots::fromXML(const rt::Dynamic& xml, const rt::Ref<rt::Array<rt::String>>& vanity) {
  // Priority groups in first-seen order, then a stable sort high to low:
  // document order within one priority.
  std::vector<rt::Ref<orvex::common::Pair>> groups;
  // Maps a priority to its index in groups. The indices hold only until the sort below, after
  // which this map is no longer used.
  rt::IntMap<int32_t> groupOf;
  auto slotXml = rt::make<XmlMap>();
  if (!xml.isNull()) {
    rt::Dynamic it = ElementValue::elementsNamed(xml, rt::String("slot"));
    while (!it.isNull() && Iteration::hasNext(it)) {
      rt::Ref<rt::Xml> el = Iteration::next(it).as<rt::Xml>();
      if (!el) continue;
      const rt::String id = el->get(rt::String("id"));
      // The first element of an id wins; a repeated one is dropped whole, along with its priority
      // and vanity mark.
      if (id.isNull() || slotXml->exists(id)) continue;
      const rt::String p = el->get(rt::String("priority"));
      // A missing or unreadable priority ranks as 0, so a slot with a negative one comes after the
      // slots that give none.
      const int32_t priority = p.isNull() ? 0 : rt::parseInt(p.view()).value_or(0);
      const int32_t* g = groupOf.find(priority);
      if (!g) {
        groupOf.set(priority, static_cast<int32_t>(groups.size()));
        groups.push_back(rt::make<orvex::common::Pair>(rt::Dynamic(priority),
                                                       rt::Dynamic(rt::make<rt::Array<rt::String>>())));
        g = groupOf.find(priority);
      }
      groups[static_cast<size_t>(*g)]->second.as<rt::Array<rt::String>>()->push(id);
      slotXml->set(id, el);
      if (vanity && el->get(rt::String("vanity")) == kTrue) vanity->push(id);
    }
  }
  std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
    return sortFirst(rt::Dynamic(a), rt::Dynamic(b));
  });
  auto ids = rt::make<rt::Array<rt::String>>();
  for (const auto& g : groups)
    for (const rt::String& id : g->second.as<rt::Array<rt::String>>()->items()) ids->push(id);
  return rt::make<EquipmentSlots>(ids, slotXml);
}

// Lists the slots an item occupies besides the one it sits in, from the slot attributes of its use
// children. The result may name slots that do not exist here or the item's own slot, so callers
// have to cope with both.
std::vector<rt::String> EquipmentSlots::extraSlots(const rt::Ref<ItemInfo>& info) {
  std::vector<rt::String> out;
  if (!info || !info->xml) return out;
  rt::Dynamic it = info->xml->elementsNamed(rt::String("use"));
  while (!it.isNull() && Iteration::hasNext(it)) {
    rt::Ref<rt::Xml> el = Iteration::next(it).as<rt::Xml>();
    if (!el) continue;
    const rt::String s = el->get(rt::String("slot"));
    if (!s.isNull()) out.push_back(s);
  }
  return out;
}

// Wraps the item's label in colour markup, so the colour ff2222 gives [color=ff2222]label[/color].
rt::String EquipmentSlots::itemLabel(const rt::Ref<ItemInfo>& info, const rt::String& name,
                                     const rt::String& colour) {
  if (!info) return rt::String("");
  return rt::String("[color=") + colour + rt::String("]") + info->notificationLabel(name) + rt::String("[/color]");
}

// ==== end layout ====

// ==== queries ====

int32_t EquipmentSlots::indexOf(const rt::String& slot) const {
  // A null or unknown slot gives -1, which the cell getters below turn into null.
  if (slot.isNull() || !slot_map) return -1;
  const int32_t* i = slot_map->find(slot);
  return i ? *i : -1;
}

rt::Ref<EquipmentSlots::Cell> EquipmentSlots::get(const rt::String& slot) {
  const int32_t i = indexOf(slot);
  return i < 0 ? nullptr : slots->get(i);
}

rt::Ref<Item> EquipmentSlots::getItem(const rt::String& slot) { return cellItem(get(slot)); }

rt::String EquipmentSlots::getItemId(const rt::String& slot) {
  rt::Ref<Item> item = getItem(slot);
  return item && item->info ? item->info->id : rt::String();
}

// Finds what fills the slot: its own item first, else the item in the slot its mark names. With an
// item in slot a that also uses slot b, asking for b gives the item in a.
rt::Ref<Item> EquipmentSlots::getItemUsed(const rt::String& slot) {
  if (rt::Ref<Item> item = getItem(slot)) return item;
  const rt::String user = cellString(getUsed(slot));
  return user.isNull() ? nullptr : getItem(user);
}

rt::Ref<EquipmentSlots::Cell> EquipmentSlots::getUsed(const rt::String& slot) {
  const int32_t i = indexOf(slot);
  return i < 0 ? nullptr : used->get(i);
}

rt::Ref<EquipmentSlots::Cell> EquipmentSlots::getState(const rt::String& slot) {
  const int32_t i = indexOf(slot);
  return i < 0 ? nullptr : state->get(i);
}

int32_t EquipmentSlots::getStateI(const rt::String& slot) {
  rt::Ref<Cell> s = getState(slot);
  return s ? s->get().toInt() : 0;
}

rt::Ref<rt::Xml> EquipmentSlots::getSlotXml(const rt::String& slot) {
  if (slot.isNull() || !slot_xml) return nullptr;
  const rt::Ref<rt::Xml>* x = slot_xml->find(slot);
  return x ? *x : nullptr;
}

rt::String EquipmentSlots::getSlotFlag(const rt::String& slot) {
  rt::Ref<rt::Xml> x = getSlotXml(slot);
  return x ? x->get(rt::String("flag")) : rt::String();
}

rt::Dynamic EquipmentSlots::getSlots() { return rt::Reflect::iterator(rt::Dynamic(slot_ids)); }

rt::Dynamic EquipmentSlots::iterator() { return rt::Reflect::iterator(rt::Dynamic(slots)); }

rt::Dynamic EquipmentSlots::getEquipment(const rt::Ref<rt::Function>& filter) {
  return rt::Dynamic(rt::make<ItemIterator>(filter, iterator()));
}

bool EquipmentSlots::isEmpty(const rt::String& slot) {
  // A slot that does not exist counts as empty, so a true result alone does not show that an item
  // can be put there.
  if (indexOf(slot) < 0) return true;
  return !getItem(slot) && cellString(getUsed(slot)).isNull();
}

// Looks only in the slot the definition names, so an item placed elsewhere through equip's slot
// argument is not found. A negative value accepts any wear. Without prefix a null name accepts any
// name and other names must match exactly.
bool EquipmentSlots::isEquipped(const rt::Ref<ItemInfo>& info, int32_t value, const rt::String& name, bool prefix) {
  const rt::String slot = attr(info, "slot");
  if (slot.isNull()) return false;
  rt::Ref<Item> item = getItem(slot);
  if (!item || item->info.get() != info.get()) return false;
  if (value >= 0 && value != item->value) return false;
  const rt::String own = customName(item);
  if (prefix) return BaseInventory::startsWith(own, name);
  return name.isNull() || (!own.isNull() && own == name);
}

bool EquipmentSlots::isSlotVisible(const rt::Dynamic& owner, const rt::String& slot) {
  const rt::String flag = getSlotFlag(slot);
  return flag.isNull() || playerHasFlag(playerOf(owner), flag);
}

// The rule for locked items: unequip="false" holds an item in place only while checkUnequip is on.
// No item at all counts as removable.
bool EquipmentSlots::removable(const rt::Ref<Item>& item) const {
  return !item || !checkUnequip || !saysFalse(item->info, "unequip");
}

bool EquipmentSlots::canChangeSlot(const rt::String& slot) { return removable(getItemUsed(slot)); }

// Checks what the new item would push out before anything changes: the slot's occupant, the slot's
// flag, then the occupant of each extra slot. It does not ask whether the definition names this
// slot, so equip's slot argument can place an item elsewhere.
bool EquipmentSlots::canEquip(const rt::Dynamic& owner, const rt::String& slot, const rt::Ref<ItemInfo>& info) {
  if (!get(slot)) return false;
  if (!removable(getItemUsed(slot))) return false;
  const rt::String flag = getSlotFlag(slot);
  if (!flag.isNull() && !playerHasFlag(playerOf(owner), flag)) return false;
  for (const rt::String& extra : extraSlots(info))
    if (!removable(getItemUsed(extra))) return false;
  const rt::String user = cellString(getUsed(slot));
  // getItemUsed prefers the slot's own item, so the item behind another slot's mark needs this
  // separate check. A mark equal to the slot itself comes from an item that lists its own slot.
  if (!user.isNull() && user != slot) {
    rt::Ref<Item> other = getItemUsed(user);
    if (other && checkUnequip) return !saysFalse(other->info, "unequip");
  }
  return true;
}

// ==== end queries ====

// ==== equip ====

void EquipmentSlots::equip(const rt::Ref<Item>& item, const rt::Dynamic& owner, bool keepInventory,
                           const rt::String& slotIn) {
  // The full path: rule check, inventory exchange, then _equip. A refusal changes nothing and
  // shows a warning with the item's name, provided there is a player to show it to.
  if (!item || !item->info) return;
  const rt::Dynamic inventory = inventoryOf(owner);
  // A null slot argument falls back to the slot the definition names; if that is missing too, the
  // warning below follows.
  const rt::String slot = slotIn.isNull() ? attr(item->info, "slot") : slotIn;
  if (slot.isNull() || !canEquip(owner, slot, item->info)) {
    rt::Dynamic player = playerOf(owner);
    if (!player.isNull()) {
      auto templates = rt::make<rt::StringMap<rt::Dynamic>>();
      templates->set(rt::String("{item}"),
                     rt::Dynamic(itemLabel(item->info, customName(item), rt::String("ff2222"))));
      auto text = rt::make<orvex::common::mutables::MutableTemplateStatic>(
          orvex::common::Lang::getText(rt::String("warning"), rt::String("no_equip")), templates);
      if (Player* p = asPlayer(player))
        p->showWarning(rt::Dynamic(text));
      else
        rt::ByName::callScript(player, rt::Atom("showWarning"), {rt::Dynamic(text)});
    }
    return;
  }
  if (!get(slot)) return;
  // One copy is taken out first, and a failure stops here with the slot unchanged, so the item is
  // not worn without leaving the inventory. An owner without an inventory fails here too unless
  // keepInventory is set.
  if (!keepInventory && !addItems(inventory, item->info, -1, item->value, customName(item))) return;
  // _equip does not return the slot's current item, so it goes back here with its wear and custom
  // name. One that says unequip="false" gets this far only with checkUnequip off, and is then
  // dropped instead of returned.
  if (rt::Ref<Item> old = getItem(slot); old && !saysFalse(old->info, "unequip"))
    addItems(inventory, old->info, 1, old->value, customName(old));
  _equip(owner, slot, item);
}

void EquipmentSlots::unequip(const rt::String& slot, const rt::Dynamic& owner, bool toInventory) {
  if (!get(slot)) return;
  rt::Ref<Item> item = getItem(slot);
  // A locked item stays while checkUnequip is on. With it off the item leaves the slot but does
  // not reach the inventory, even if the caller asked for that.
  if (item && saysFalse(item->info, "unequip")) {
    if (checkUnequip) return;
    toInventory = false;
  }
  if (item && toInventory) addItems(inventoryOf(owner), item->info, 1, item->value, customName(item));
  _unequip(owner, slot);
}

// Puts an item in a slot without the rule check and hands back the slot's former item, which the
// caller now has to look after. A null item clears the slot. Because the extra slots are emptied
// beforehand, the unequip calls inside _equip find no item there to return to an inventory.
rt::Ref<Item> EquipmentSlots::forceEquip(const rt::String& slot, const rt::Dynamic& owner, const rt::Ref<Item>& item) {
  if (!get(slot)) return nullptr;
  rt::Ref<Item> previous = getItem(slot);
  if (item) {
    // No inventory is touched: whatever the new item displaces from its
    // extra slots, or from this slot through another slot's item, leaves
    // through the inner removal only.
    for (const rt::String& extra : extraSlots(item->info))
      if (extra != slot && get(extra)) _unequip(owner, extra);
    // The mark is read after the extra slots were cleared, as one of those removals may already
    // have freed this slot.
    const rt::String user = cellString(getUsed(slot));
    if (!user.isNull() && user != slot) _unequip(owner, user);
    _equip(owner, slot, item);
  } else {
    _unequip(owner, slot);
  }
  return previous;
}

// Swaps the cell's content without asking canEquip and without taking the new item from an
// inventory. Items in the extra slots, and an item elsewhere that covers this slot, leave through
// unequip; the slot's own item is simply released, so a caller that wants to keep it must save it
// first.
void EquipmentSlots::_equip(const rt::Dynamic& owner, const rt::String& slot, const rt::Ref<Item>& item) {
  rt::Ref<Cell> cell = get(slot);
  if (!cell) return;
  if (item)
    for (const rt::String& extra : extraSlots(item->info))
      if (extra != slot) unequip(extra, owner);
  // An occupant from another slot has to leave before runEquip below, because its removal clears
  // the mark and updateSlots writes a mark only where none stands.
  const rt::String user = cellString(getUsed(slot));
  if (!user.isNull() && user != slot) unequip(user, owner);
  if (rt::Ref<Item> current = getItem(slot)) {
    runUnequip(current, owner, slot);
    getState(slot)->set(rt::Dynamic(0));
  }
  // The cell passes through null, so a swap empties the slot before it fills it. The new item is
  // in place before its handlers run.
  cell->set(rt::Dynamic());
  if (item) {
    cell->set(rt::Dynamic(item));
    runEquip(item, owner, slot);
  }
}

// Runs the handlers while the item is still in its cell, then resets the state and empties the
// cell. An item in another slot that covers this one is not touched.
void EquipmentSlots::_unequip(const rt::Dynamic& owner, const rt::String& slot) {
  rt::Ref<Cell> cell = get(slot);
  if (!cell) return;
  if (rt::Ref<Item> item = getItem(slot)) {
    runUnequip(item, owner, slot);
    getState(slot)->set(rt::Dynamic(0));
  }
  cell->set(rt::Dynamic());
}

// Applies an item's effects: identify on the player, abilities on the owner, then the onEquip
// event with the owner as its "object" variable. The marks come last and are set even with
// fireEquipHandlers off, since the slot rules depend on them.
void EquipmentSlots::runEquip(const rt::Ref<Item>& item, const rt::Dynamic& owner, const rt::String& slot) {
  if (fireEquipHandlers && item && item->info) {
    const rt::Dynamic player = playerOf(owner);
    if (!player.isNull() && item->info->identify) {
      if (Player* p = asPlayer(player))
        p->identify = item->info->identify;
      else
        rt::ByName::setScriptField(player, rt::Atom("identify"), rt::Dynamic(item->info->identify));
    }
    if (auto eq = rt::as<Equipment>(item->info); eq && eq->abilities)
      for (const auto& a : eq->abilities->items()) setAbility(owner, rt::Dynamic(a));
    auto vars = orvexfl::events::EventHandler::createVariables();
    vars->set(rt::String("object"), owner);
    item->info->runEvent(rt::String("onEquip"), player.as<rt::Object>(), rt::Dynamic(item), nullptr, vars, nullptr);
  }
  updateSlots(item, slot);
}

// Reverses what runEquip did. With clearUsed false the marks stay, for a caller such as destroy
// that leaves the items in their cells.
void EquipmentSlots::runUnequip(const rt::Ref<Item>& item, const rt::Dynamic& owner, const rt::String& slot,
                                bool clearUsed) {
  if (!item || !item->info) return;
  if (fireEquipHandlers) {
    const rt::Dynamic player = playerOf(owner);
    if (!player.isNull() && item->info->identify) {
      Player* p = asPlayer(player);
      rt::Dynamic current = p ? rt::Dynamic(p->identify) : rt::ByName::scriptField(player, rt::Atom("identify"));
      // Cleared only if it is still the one from this item's definition; an item equipped later
      // may have put its own there.
      if (current.object() == item->info->identify.get()) {
        if (p)
          p->identify = nullptr;
        else
          rt::ByName::setScriptField(player, rt::Atom("identify"), rt::Dynamic());
      }
    }
    if (auto eq = rt::as<Equipment>(item->info); eq && eq->abilities)
      for (const auto& a : eq->abilities->items()) removeAbility(owner, rt::Dynamic(a));
    auto vars = orvexfl::events::EventHandler::createVariables();
    vars->set(rt::String("object"), owner);
    item->info->runEvent(rt::String("onUnequip"), player.as<rt::Object>(), rt::Dynamic(item), nullptr, vars,
                         nullptr);
  }
  // Only marks that name this slot are removed, since an extra slot may be claimed by an item in
  // another slot.
  if (clearUsed)
    for (const rt::String& extra : extraSlots(item->info))
      if (rt::Ref<Cell> u = getUsed(extra); u && cellString(u) == slot) u->set(rt::Dynamic());
}

// The first claim on a slot stands, as a mark is written only where there is none. An item in slot
// a that uses slot b sets b's mark to a. An item that lists its own slot marks it with its own id,
// which is why other methods compare a mark with the slot before treating it as another item's.
void EquipmentSlots::updateSlots(const rt::Ref<Item>& item, const rt::String& slot) {
  if (!item) return;
  for (const rt::String& extra : extraSlots(item->info))
    if (rt::Ref<Cell> u = getUsed(extra); u && cellString(u).isNull()) u->set(rt::Dynamic(slot));
}

// Runs the handlers for items that were put in the cells without them, as read does. isInit makes
// a repeated call do nothing until destroy has run.
void EquipmentSlots::init(const rt::Dynamic& owner) {
  if (isInit) return;
  isInit = true;
  for (const rt::String& id : slot_ids->items())
    if (rt::Ref<Item> item = getItem(id)) runEquip(item, owner, id);
}

// Undoes the items' effects but leaves the items in their cells, so a later init can apply them
// again and restore any cleared marks.
void EquipmentSlots::destroy(const rt::Dynamic& owner, bool clearUsed) {
  if (!isInit) return;
  isInit = false;
  for (const rt::String& id : slot_ids->items())
    if (rt::Ref<Item> item = getItem(id)) runUnequip(item, owner, id, clearUsed);
}

// One listener goes on each slot's cell and passes the slot's id ahead of the event, so a single
// function can serve all slots. The id is captured by value because it has to outlive the loop.
void EquipmentSlots::addEventListener(const rt::Ref<rt::Function>& fn) {
  if (!fn) return;
  for (int32_t i = 0; i < slot_ids->length(); ++i) {
    const rt::String id = slot_ids->get(i);
    slots->get(i)->addEventListener(Mutable::UPDATED, rt::fn([fn, id](rt::Dynamic e) { (*fn)(rt::Dynamic(id), e); }));
  }
}

// The same scheme on the state cells, for callers that follow a slot's state rather than its item.
void EquipmentSlots::addStateEventListener(const rt::Ref<rt::Function>& fn) {
  if (!fn) return;
  for (int32_t i = 0; i < slot_ids->length(); ++i) {
    const rt::String id = slot_ids->get(i);
    state->get(i)->addEventListener(Mutable::UPDATED, rt::fn([fn, id](rt::Dynamic e) { (*fn)(rt::Dynamic(id), e); }));
  }
}

// ==== end equip ====

// ==== wear ====

bool EquipmentSlots::isBreakable(const rt::Ref<Item>& item, const rt::String& slot) {
  // An item can break unless its definition says breakable="false", but in the "familiar" slot
  // only with an explicit "true". A null slot skips that second rule.
  if (!item) return false;
  const rt::String b = attr(item->info, "breakable");
  if (!b.isNull() && b == kFalse) return false;
  return slot.isNull() || slot.view() != "familiar" || (!b.isNull() && b == kTrue);
}

void EquipmentSlots::notify(const char* key, const rt::Ref<Item>& item) {
  rt::Ref<Mutable> message = orvex::common::Lang::getText(rt::String("common"), rt::String(key));
  rt::String text = message ? message->get().toStringOrNull() : rt::String();
  // A missing text becomes an empty message, so the replacement below has a string to work on.
  if (text.isNull()) text = rt::String("");
  text = text.replace(rt::String("{item}"), itemLabel(item->info, customName(item), rt::String("ff2222")));
  mining::seam::NoticeSink::notifyFormatted(text, 0xFFFFFF, static_cast<int32_t>(0xAA000000u));
}

// The value counts wear upwards: 0 is unworn and the durability is used up, so a positive amount
// wears and a negative one repairs. The result tells whether the item can take the change, not
// whether its value moved: repairing an unworn item still gives true.
bool EquipmentSlots::increaseValue(const rt::Dynamic& owner, const rt::String& slot, int32_t amount) {
  rt::Ref<Item> item = getItem(slot);
  if (!item || !item->info) return false;
  const int32_t d = equipmentSlotsIntAttr(item->info, "durability");
  // An item already at its limit takes no more wear, so it does not break again here while it sits
  // in the slot, for example during a feeding prompt. Repairs pass.
  if (amount >= 0 && item->value >= d) return false;
  // This matters for repairs: without the attribute d is 0, and the test above already refuses
  // wear on values from 0 up.
  if (!hasAttr(item->info, "durability")) return false;
  // Summed in 64 bits so that a large amount cannot overflow, and held at 0 so that a repair
  // cannot go below unworn.
  const int64_t v = std::max<int64_t>(0, static_cast<int64_t>(item->value) + amount);
  // The warning point is 80 percent of the durability, rounded to the nearest whole number: 100
  // gives 80, and 7 gives 6 from 5.6.
  const int64_t t = static_cast<int64_t>(std::floor(static_cast<double>(d) * 0.8 + 0.5));
  const bool breakable = isBreakable(item, slot);
  // Warns only on the step that reaches or crosses the point: with durability 100, going from 78
  // to 83 warns and from 83 to 88 does not. An item of durability 1 has no stage between new and
  // used up, so it gets no warning.
  if (item->value < t && t <= v && breakable && d > 1) notify("damaged", item);
  if (v < d) {
    if (v != item->value) setItemValue(item, static_cast<int32_t>(v));
  } else {
    // The stored wear stops at the limit: with durability 100, 96 plus 10 is kept as 100. An item
    // that cannot break stays in its slot at that value.
    if (d != item->value) setItemValue(item, d);
    if (breakable) onBreak(owner, slot);
  }
  return true;
}

// Builds what a broken item turns into, keeping its custom name; null means that the definition
// names no broken form. The wear of the new item is brokenValue if given, else the broken form's
// whole durability, so that it starts used up.
rt::Ref<Item> EquipmentSlots::brokenReplacement(const rt::Ref<Item>& item) {
  rt::Ref<ItemInfo> broken = namedInfo(item->info, "broken");
  if (!broken) return nullptr;
  const int32_t value = hasAttr(item->info, "brokenValue") ? equipmentSlotsIntAttr(item->info, "brokenValue")
                                                           : equipmentSlotsIntAttr(broken, "durability");
  return rt::make<Item>(broken, std::clamp(value, 0, 65533), customName(item));
}

// Decides between a rescue and a plain break. A player who holds the retransform item can get a
// feeding prompt, and the outcome then arrives through its callbacks; otherwise the break is
// announced and carried out at once.
void EquipmentSlots::onBreak(const rt::Dynamic& owner, const rt::String& slot) {
  rt::Ref<Item> item = getItem(slot);
  if (!item) return;
  const rt::Dynamic player = playerOf(owner);
  rt::Ref<ItemInfo> retransformInfo = namedInfo(item->info, "retransform");
  if (retransformInfo && !player.isNull()) {
    rt::Dynamic inventory = playerInventory(player);
    int32_t held = 0;
    if (rt::Ref<BaseInventory> inv = inventory.as<BaseInventory>())
      held = inv->getItemCount(retransformInfo);
    else if (!inventory.isNull())
      held = rt::ByName::callScript(inventory, rt::Atom("getItemCount"), {rt::Dynamic(retransformInfo)}).toInt();
    rt::Ref<ItemInfo> broken = namedInfo(item->info, "broken");
    const int32_t hunger = broken ? equipmentSlotsIntAttr(broken, "durability") : 0;
    // A script's player object gives null here and so takes the plain break below.
    rt::Ref<mining::Player> feeder = player.as<mining::Player>();
    // Feeding repairs on the broken definition's scale; without one (or with
    // a durability of 0 or less, which no food could lower and no amount be
    // measured on) there is nothing to feed into, so the item breaks plainly
    // below.
    if (held >= 1 && broken && hunger > 0 && feeder) {
      // The callbacks hold a counted reference, so the slots live as long as the feeding needs
      // them. The last two are given the slot id and not the item, because the slot may hold
      // something else by then; fixItem and killItem read it again.
      rt::Ref<EquipmentSlots> self(this);
      rt::Ref<ItemInfo> info = item->info;
      const rt::String name = customName(item);
      // The ordinary feeding in auto mode: its prompt names the retransform
      // item and the foods; the result repairs, the prompt's end gives up
      // unless the repair took.
      rt::make<FeedItem>(
          nullptr, rt::Ref<rt::Object>(feeder), broken, hunger, name, nullptr, false,
          rt::fn([self, info, name](rt::Dynamic parameters, rt::Dynamic list) {
            return rt::Dynamic(self->retransform(info, name, parameters, list));
          }),
          rt::fn([self, broken, slot](rt::Dynamic n) { self->fixItem(broken, slot, n.toInt()); }),
          rt::fn([self, player, slot]() { self->killItem(player, slot); }));
      // The break is put off: the item stays used up in its slot until the feeding calls back.
      return;
    }
  }
  notify("broken", item);
  completeBreak(player, slot, brokenReplacement(item));
}

void EquipmentSlots::killItem(const rt::Dynamic& player, const rt::String& slot) {
  rt::Ref<Item> item = getItem(slot);
  if (!item) return;
  // A value below the durability means that the item has been repaired, or that the slot now holds
  // one that is not used up, so it is kept.
  if (item->value < equipmentSlotsIntAttr(item->info, "durability")) return;
  notify("broken", item);
  completeBreak(player, slot, brokenReplacement(item));
}

// Converts the amount the feeding reports, measured on the broken form's durability, into wear on
// the item. With durabilities of 200 and 50, an amount of 20 becomes 200 * 20 / 50 = 80. An amount
// of 0 makes the item as new, while 50 leaves it at 200, which killItem still treats as broken.
void EquipmentSlots::fixItem(const rt::Ref<ItemInfo>& broken, const rt::String& slot, int32_t amount) {
  rt::Ref<Item> item = getItem(slot);
  if (!item) return;
  const int32_t brokenDurability = equipmentSlotsIntAttr(broken, "durability");
  // A broken form without durability has no scale to measure the feeding
  // on: nothing changes rather than dividing by zero.
  if (brokenDurability == 0) return;
  // Worked out in double so that the product cannot overflow an int, and clamped before the cast
  // below because converting an out-of-range double to int32_t is undefined.
  const double scaled = std::floor(static_cast<double>(equipmentSlotsIntAttr(item->info, "durability")) * amount /
                                   static_cast<double>(brokenDurability));
  const int32_t value = static_cast<int32_t>(std::clamp(scaled, 0.0, 65533.0));
  if (value != item->value) setItemValue(item, value);
}

// Fills in the feeding prompt by changing both arguments in place: the item's label goes into the
// parameters and one retransform item onto the list. The returned cell holds the message text.
rt::Ref<EquipmentSlots::Cell> EquipmentSlots::retransform(const rt::Ref<ItemInfo>& info, const rt::String& name,
                                                          const rt::Dynamic& parameters, const rt::Dynamic& list) {
  // The feeding's answerer hands in its text parameters and item list.
  if (!parameters.isNull())
    rt::ByName::callScript(parameters, rt::Atom("set"),
                           {rt::Dynamic(rt::String("{item}")), rt::Dynamic(itemLabel(info, name, rt::String("770000")))});
  if (!list.isNull())
    if (rt::Ref<ItemInfo> target = namedInfo(info, "retransform"))
      rt::ByName::callScript(list, rt::Atom("push"), {rt::Dynamic(rt::make<ItemCt>(target, 1))});
  return orvex::common::Lang::getText(rt::String("common"), rt::String("retransform"));
}

// Removes the broken item, places its replacement if there is one, then tries to refill the slot
// if it is still empty. The refill looks first for another copy of the same item, then, for the
// pickaxe slot, asks the player for a pickaxe.
void EquipmentSlots::completeBreak(const rt::Dynamic& owner, const rt::String& slot, const rt::Ref<Item>& replacement) {
  const rt::Dynamic inventory = inventoryOf(owner);
  // Kept now because the cell is cleared below and the search for a spare needs the definition.
  rt::Ref<Item> broken = getItem(slot);
  if (!replacement) {
    _unequip(owner, slot);
  } else {
    const rt::String s = attr(replacement->info, "slot");
    // In the same slot _equip releases the broken item itself, so no separate removal is needed.
    if (!s.isNull() && s == slot) {
      _equip(owner, slot, replacement);
    } else {
      // A replacement for another slot goes there only if no item sits in it, else into the
      // inventory, so it does not push out something the owner wears there.
      if (!s.isNull() && get(s) && !getItem(s))
        _equip(owner, s, replacement);
      else
        addItems(inventory, replacement->info, 1, replacement->value, customName(replacement));
      _unequip(owner, slot);
    }
  }
  if (!getItem(slot) && broken && !inventory.isNull()) {
    rt::Ref<Item> c =
        inventory.as<BaseInventory>()
            ? inventory.as<BaseInventory>()->selectItem(broken->info, 0, rt::String())
            : rt::ByName::callScript(inventory, rt::Atom("selectItem"),
                                     {rt::Dynamic(broken->info), rt::Dynamic(0), rt::Dynamic()})
                  .as<Item>();
    // equip takes the spare out of the inventory and applies the usual rules. The return follows
    // whether or not that worked, so once a spare is found the pickaxe step below is not tried.
    if (c) {
      equip(c, owner);
      return;
    }
  }
  if (slot.view() == "pickaxe" && !getItem(slot)) {
    const rt::Dynamic player = playerOf(owner);
    rt::Ref<Item> c;
    if (Player* p = asPlayer(player))
      c = p->getPickaxe().as<Item>();
    else if (!player.isNull())
      c = rt::ByName::callScript(player, rt::Atom("getPickaxe")).as<Item>();

    // Only an item whose definition has the "equip" action is put in the slot; anything else
    // getPickaxe answers is left where it is.
    if (c && c->info && c->info->hasActionId(rt::String("equip"))) equip(c, owner);
  }
}

// ==== end wear ====

// ==== record ====

void EquipmentSlots::write(const rt::Ref<rt::io::Output>& output, bool withState) {
  // Each slot becomes a 16-bit length, the id, the item record and, if asked for, a state byte.
  // Empty slots are written as well, so the record covers the whole layout.
  for (int32_t i = 0; i < slot_ids->length(); ++i) {
    const rt::String id = slot_ids->get(i);
    output->writeUInt16(static_cast<int32_t>(id.view().size()));
    output->writeString(id);
    Item::write(output, cellItem(slots->get(i)));
    // Only the low eight bits of the state are kept, so 300 would be stored as 44.
    if (withState) output->writeByte(state->get(i)->get().toInt() & 0xFF);
  }
  // The end mark stands where the next length would, so an id has to be shorter than 65535 bytes.
  output->writeUInt16(0xFFFF);
}

// Loads the cells straight from the record, with no rule checks, inventory moves or equip
// handlers. withState must match the value given to write, as the record does not say whether
// state bytes are present. Slots that the record does not name keep their items.
void EquipmentSlots::read(const rt::Ref<rt::io::Input>& input, int32_t version, bool withState) {
  for (;;) {
    const int32_t len = input->readUInt16();
    if (len == 0xFFFF) break;
    const rt::String id = input->readString(len);
    rt::Ref<Item> item = Item::read(input, version);
    // Records before version 48 are read as having no state byte, so none is consumed and the
    // state becomes 0.
    const int32_t st = (version >= 48 && withState) ? input->readByte() : 0;
    const int32_t i = indexOf(id);
    // An unknown slot is skipped only after its whole entry has been read; leaving earlier would
    // start the next entry in the middle of this one.
    if (i < 0) continue;
    // A record replaces the slot's content wholesale: marks of other slots
    // naming this one belong to what it held before and would otherwise
    // make them look occupied by the new item (or by none).
    for (const rt::Ref<Cell>& u : used->items())
      if (cellString(u) == id) u->set(rt::Dynamic());
    slots->get(i)->set(rt::Dynamic(item));
    state->get(i)->set(rt::Dynamic(st));
    if (item) updateSlots(item, id);
  }
}

// ==== end record ====

}  // namespace mining::item

// Registers the class and its members by name, so renaming a string here breaks scripts and other
// callers that use the name.
RT_REGISTER(mining::item::EquipmentSlots, "com.tamsinvoll.mining.item.EquipmentSlots", rt::Object)
void mining::item::EquipmentSlots::__reflect(rt::ClassBuilder<EquipmentSlots>& b) {
  // The rt::opt values stand in for arguments that a caller by name leaves out. For isEquipped, -1
  // accepts any wear; for unequip, true returns the item to the inventory.
  b.ctor<rt::Ref<rt::Array<rt::String>>, rt::Ref<XmlMap>>(rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()))
      .field("slot_ids", &EquipmentSlots::slot_ids)
      .field("slot_map", &EquipmentSlots::slot_map)
      .field("slots", &EquipmentSlots::slots)
      .field("used", &EquipmentSlots::used)
      .field("state", &EquipmentSlots::state)
      .field("slot_xml", &EquipmentSlots::slot_xml)
      .field("fireEquipHandlers", &EquipmentSlots::fireEquipHandlers)
      .field("isInit", &EquipmentSlots::isInit)
      .field("checkUnequip", &EquipmentSlots::checkUnequip)
      .staticMethod("fromXML", &EquipmentSlots::fromXML)
      .staticMethod("sortFirst", &EquipmentSlots::sortFirst)
      .staticMethod("isBreakable", &EquipmentSlots::isBreakable)
      .method("get", &EquipmentSlots::get)
      .method("getItem", &EquipmentSlots::getItem)
      .method("getItemId", &EquipmentSlots::getItemId)
      .method("getItemUsed", &EquipmentSlots::getItemUsed)
      .method("getUsed", &EquipmentSlots::getUsed)
      .method("getState", &EquipmentSlots::getState)
      .method("getStateI", &EquipmentSlots::getStateI)
      .method("getSlotXml", &EquipmentSlots::getSlotXml)
      .method("getSlotFlag", &EquipmentSlots::getSlotFlag)
      .method("getSlots", &EquipmentSlots::getSlots)
      .method("iterator", &EquipmentSlots::iterator)
      .method("getEquipment", &EquipmentSlots::getEquipment, rt::opt(rt::Dynamic()))
      .method("isEmpty", &EquipmentSlots::isEmpty)
      .method("isEquipped", &EquipmentSlots::isEquipped, rt::opt(-1), rt::opt(rt::Dynamic()), rt::opt(false))
      .method("isSlotVisible", &EquipmentSlots::isSlotVisible)
      .method("canChangeSlot", &EquipmentSlots::canChangeSlot)
      .method("canEquip", &EquipmentSlots::canEquip)
      .method("equip", &EquipmentSlots::equip, rt::opt(false), rt::opt(rt::Dynamic()))
      .method("unequip", &EquipmentSlots::unequip, rt::opt(true))
      .method("forceEquip", &EquipmentSlots::forceEquip)
      .method("_equip", &EquipmentSlots::_equip)
      .method("_unequip", &EquipmentSlots::_unequip)
      .method("runEquip", &EquipmentSlots::runEquip)
      .method("runUnequip", &EquipmentSlots::runUnequip, rt::opt(true))
      .method("updateSlots", &EquipmentSlots::updateSlots)
      .method("init", &EquipmentSlots::init)
      .method("destroy", &EquipmentSlots::destroy, rt::opt(true))
      .method("addEventListener", &EquipmentSlots::addEventListener)
      .method("addStateEventListener", &EquipmentSlots::addStateEventListener)
      .method("increaseValue", &EquipmentSlots::increaseValue)
      .method("onBreak", &EquipmentSlots::onBreak)
      .method("completeBreak", &EquipmentSlots::completeBreak)
      .method("killItem", &EquipmentSlots::killItem)
      .method("fixItem", &EquipmentSlots::fixItem)
      .method("retransform", &EquipmentSlots::retransform)
      .method("write", &EquipmentSlots::write, rt::opt(true))
      .method("read", &EquipmentSlots::read, rt::opt(true));
}
