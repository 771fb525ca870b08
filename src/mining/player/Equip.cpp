/*
 * Chooses which tool or weapon a player works with, refreshes the player's state when worn gear
 * changes, and checks and charges each use of an item. The choosers rank the worn items together
 * with the inventory's equipment, and they read stats through the custom name, so two items of one
 * definition can rank differently. A slot that may not be unequipped overrides the ranking: the
 * answer is then the item in that slot or nothing. canUseEquipment asks whether a use is possible
 * without spending anything, while useEquipment spends ammunition, storage and stamina as it goes.
 * Changes of gear are summed up afresh from the worn items, written to the observable values where
 * they differ, and announced by an event at the end.
 */
#include "mining/Player.hpp"

#include "mining/ElementValue.hpp"
#include "mining/Iteration.hpp"
#include "mining/player/Internal.hpp"
#include "mining/familiar/Familiar.hpp"
#include "mining/familiar/FamiliarHandler.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Storage.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/MutableTemplateStatic.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Std.hpp"
#include "runtime/String.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <vector>

namespace mining {

using player_detail::kTrue;
using player_detail::kFalse;
using orvex::common::Lang;

namespace {
// Gives a null string when the definition, its XML or the attribute is missing, so a comparison
// with kTrue or kFalse fails for an item that says nothing. Callers therefore treat silence as
// "not set" and need no null checks of their own.
rt::String equipAttr(const rt::Ref<item::ItemInfo>& def, const char* name) {
  return def && def->xml ? def->xml->get(rt::String(name)) : rt::String();
}
rt::String equipCustomName(const rt::Ref<item::Item>& it) { return it ? it->getCustomName() : rt::String(); }
// The modifier element of an item instance, or null.
rt::Ref<orvexfl::IXml> equipModifier(const rt::Ref<item::Item>& it) {
  const rt::String t = equipCustomName(it);
  return t.isNull() ? nullptr : item::ItemInfo::getMod(t);
}
// Turns a definition's base stat into that of one instance. The modifier can supply a stat the
// base lacks, which is why callers test the result and not the base.
int32_t equipStat(const rt::Ref<item::Item>& it, int32_t base, const char* name) {
  // Without a custom name there is no modifier: the base stands.
  const rt::String custom = equipCustomName(it);
  if (custom.isNull()) return base;
  return item::Equipment::get(base, custom, rt::String(name));
}
}  // namespace

// ---- tool choice ----

namespace {

// Hands every equipment candidate of p to `visit`: the worn items in slot
// order, then the equipment in the inventory, one item per value, in the
// inventory's order. Every value of a stack shares its definition, so
// stacks of other things are passed over whole without making items.
// `visit` must leave the equipment and the inventory as they are.
template <class Visit>
void visitEquipmentCandidates(Player& p, Visit&& visit) {
  // The choosers dereference asEquipment(c) without a test, so isEquip must let through only
  // definitions that are item::Equipment. Loosening this filter or the one on stacks below would
  // hand them a null.
  if (p.equipment && p.equipment->slot_ids)
    for (const rt::String& slot : p.equipment->slot_ids->items())
      if (rt::Ref<item::Item> worn = p.equipment->getItem(slot); worn && Player::isEquip(worn->info)) visit(worn);
  if (p.inventory && p.inventory->items)
    for (const auto& entry : *p.inventory->items) {
      // This reference points into the inventory's own storage and the value iterator below walks
      // the live stack, which is why a visitor that adds or removes items would break the loop.
      const rt::Ref<item::ItemData>& stack = entry.value;
      if (!stack || stack->count < 1 || !Player::isEquip(stack->item)) continue;
      // Each value gets a newly made Item, so an inventory candidate is not the same object as any
      // other Item for that value. Compare candidates by definition, value and name, not by
      // pointer.
      for (auto values = stack->getItemValues(); values->hasNext();)
        if (rt::Ref<item::ItemValueCt> e = values->next()) visit(rt::make<item::Item>(e->item, e->value, e->name));
    }
}

}  // namespace

// Takes a snapshot for callers that run other code per candidate or hand the list on. The choosers
// with a simple test visit the candidates directly and save the list.
std::vector<rt::Ref<item::Item>> Player::equipmentCandidates() {
  std::vector<rt::Ref<item::Item>> out;
  visitEquipmentCandidates(*this, [&](const rt::Ref<item::Item>& c) { out.push_back(c); });
  return out;
}

// An item counts as locked when the equipment enforces unequip rules and its definition says
// unequip="false"; a missing attribute leaves it unlocked. Choosers that get a result here must
// not offer an item from elsewhere, because the slot could not be swapped.
rt::Ref<item::Item> Player::lockedTool(const rt::String& slot) {
  if (!equipment || !equipment->checkUnequip) return nullptr;
  rt::Ref<item::Item> used = equipment->getItemUsed(slot);
  if (!used || equipAttr(used->info, "unequip") != kFalse) return nullptr;
  return used;
}

// Reports the power of the pickaxe now in use, not of the best one owned, which getPickaxe finds.
// An item that is no Equipment starts from 0 but can still gain power through its custom name.
int32_t Player::getMine() {
  rt::Ref<item::Item> used = equipment ? equipment->getItemUsed(rt::String("pickaxe")) : nullptr;
  rt::Ref<item::Equipment> e = asEquipment(used);
  if (!used || !used->info) return 0;
  return equipStat(used, e ? e->mine : 0, "mine");
}

rt::Dynamic Player::getPickaxe() {
  static const rt::String slot("pickaxe");
  if (rt::Ref<item::Item> locked = lockedTool(slot)) {
    rt::Ref<item::Equipment> e = asEquipment(locked);
    // A locked item without mining power means no pickaxe at all; the inventory is not searched
    // for a substitute.
    return e && equipStat(locked, e->mine, "mine") > 0 ? rt::Dynamic(locked) : rt::Dynamic();
  }
  rt::Ref<item::Item> best;
  int32_t bestMine = 0;
  visitEquipmentCandidates(*this, [&](const rt::Ref<item::Item>& c) {
    const int32_t m = equipStat(c, asEquipment(c)->mine, "mine");
    if (m < 1 || equipAttr(c->info, "slot") != slot) return;
    // The comparison is strict, so the first of equals stays, and worn items come first. With a
    // worn pickaxe of 3, another 3 in the inventory changes nothing, but a 4 replaces it.
    if (!best || m > bestMine) best = c, bestMine = m;
  });
  return best ? rt::Dynamic(best) : rt::Dynamic();
}

// Without a pickaxe the mine_speed stat still counts. Passing useFamiliar charges the summoned
// familiar on each call, so code that merely wants the number should pass false.
double Player::getBreakPower(const rt::Ref<item::Equipment>& pickaxe, bool useFamiliar) {
  const double power = (pickaxe ? pickaxe->breakPower : 0) + statOrZero(rt::String("mine_speed"));
  if (useFamiliar && familiar) {
    // The summoned familiar (the handler's `familiar`, null when none) is
    // charged for its mining bonus; the power itself is unchanged.
    if (rt::Ref<familiar::Familiar> summoned = rt::as<familiar::Familiar>(familiar->familiar))
      summoned->useBreakPower();
  }
  return power;
}

rt::Ref<item::Item> Player::getFishingRod() {
  static const rt::String slot("weapon");
  if (lockedTool(slot)) {
    // The lock was judged on the item getItemUsed reports, while the rod comes from what getItem
    // holds in the slot. Its fishing value is tested again because a weapon slot can be locked by
    // something that cannot fish.
    rt::Ref<item::Item> held = equipment->getItem(slot);
    rt::Ref<item::Equipment> e = asEquipment(held);
    return e && equipStat(held, e->fishing, "fishing") > 0 ? held : nullptr;
  }
  rt::Ref<item::Item> best;
  int32_t bestFishing = 0;
  visitEquipmentCandidates(*this, [&](const rt::Ref<item::Item>& c) {
    const int32_t f = equipStat(c, asEquipment(c)->fishing, "fishing");
    // The cheap tests come first, and canUseEquipment is asked just for a rod that would beat the
    // current best. An unusable rod does not raise the bar: after a usable 2, an unusable 5 is
    // passed over and a usable 3 still wins.
    if (f < 1 || equipAttr(c->info, "slot") != slot || (best && f <= bestFishing)) return;
    if (canUseEquipment(c)) best = c, bestFishing = f;
  });
  return best;
}

// Scores each usable weapon of range 0 against this particular target, so the answer can differ
// from target to target. The result is null when nothing scores above 0, which includes a target
// that is not a world::Object.
rt::Ref<item::Item> Player::getMeleeWeapon(const rt::Ref<rt::Object>& target) {
  const rt::String slot("weapon");
  // Dereferences the item's Equipment, so callers must have established that it is one. The locked
  // path checks it explicitly; the loop relies on the candidate filter.
  auto sortPower = [&](const rt::Ref<item::Item>& c) {
    rt::Ref<item::Equipment> e = asEquipment(c);
    const rt::String t = equipCustomName(c);
    return getSortAttackPower(target, equipStat(c, e->attack, "attack"), equipStat(c, e->cut, "cut"),
                              equipStat(c, e->spirit, "spirit"), e->_getElement(t), true, t);
  };
  if (lockedTool(slot)) {
    rt::Ref<item::Item> held = equipment->getItem(slot);
    rt::Ref<item::Equipment> e = asEquipment(held);
    // A locked ranged weapon gives null, because no melee weapon could take its place in the slot.
    if (!e || equipStat(held, e->range, "range") != 0 || !canUseEquipment(held)) return nullptr;
    return sortPower(held) > 0 ? held : nullptr;
  }
  rt::Ref<item::Item> best;
  double bestScore = 0;
  // Works on the snapshot because scoring calls the target's attackPower in the middle of the
  // loop, and that must not depend on a live inventory iterator.
  for (const rt::Ref<item::Item>& c : equipmentCandidates()) {
    rt::Ref<item::Equipment> e = asEquipment(c);
    if (equipStat(c, e->range, "range") != 0 || equipAttr(c->info, "slot") != slot ||
        !e->hasActionId(rt::String("equip")) || !canUseEquipment(c))
      continue;
    double score = sortPower(c);
    // A weapon that drains its wielder ranks far below one that does not.
    // Read from the first "projectile" child when there is one.
    rt::String steal;
    // When a "projectile" child exists, the first one decides alone: if it has no hpSteal, the
    // weapon's own attribute is not consulted.
    if (e->xml) {
      rt::Dynamic it = e->xml->elementsNamed(rt::String("projectile"));
      if (Iteration::hasNext(it)) {
        const rt::String v = ElementValue::attr(Iteration::next(it), rt::String("hpSteal"));
        if (!v.isNull()) steal = v;
      } else {
        steal = e->xml->get(rt::String("hpSteal"));
      }
    }
    // Dividing by 32 keeps draining weapons in order among themselves and above 0, so one is still
    // chosen when there is nothing better. A draining weapon of power 4 scores 0.125 and loses to
    // a plain one of power 1. The score is a double for this reason; as an integer it would fall
    // to 0.
    if (!steal.isNull() && rt::Std::parseFloat(steal) < 0) score *= 0.03125;
    if (score > bestScore) best = c, bestScore = score;
  }
  return best;
}

// Gives a ranking number that is at least 0, where 0 means "do not choose". It builds on the
// target's own attackPower and shifts it by one step for the element.
int32_t Player::getSortAttackPower(const rt::Ref<rt::Object>& target, int32_t attack, int32_t cut, int32_t spirit,
                                   const rt::Ref<world::Element>& element, bool flag, const rt::String& customName) {
  // An item with a "u" parameter depends on another item, which getUseItem looks up. Scoring it 0
  // keeps the automatic choice from picking it.
  if (!customName.isNull() && !item::ItemInfo::getParameter(customName, rt::String("u")).isNull()) return 0;
  rt::Ref<world::Object> o = rt::as<world::Object>(target);
  if (!o) return 0;
  const int32_t p = o->attackPower(rt::Dynamic(attack), rt::Dynamic(cut), rt::Dynamic(spirit), rt::Dynamic(element),
                                   rt::Dynamic(flag));
  // Leaves before the element step, so a weapon that does nothing to the target cannot be lifted
  // to 1 by a critical element.
  if (p == 0) return 0;
  rt::Ref<world::Element> d = o->getDefenseElement();
  if (element && d && p >= 1) {
    // One step up for a critical element, one down for a resisted one, with critical tested first.
    // A power of 3 becomes 4 or 2, and a resisted power of 1 becomes 0 and so drops out of the
    // choice.
    if (element->criticalId(d->id)) return p + 1;
    if (d->resistsId(element->id)) return std::max(p - 1, 0);
  }
  return std::max(p, 0);
}

// Builds the coloured icon and name that fill placeholders in warning texts. A null custom name is
// allowed and is what callers pass when they mean the plain definition.
rt::String Player::warningLabel(const rt::Ref<item::ItemInfo>& info, const rt::String& customName) {
  if (!info) return rt::String();
  auto shown = rt::make<item::ItemMutable>(info->getName(), customName);
  return rt::String("[color=ff2222]") + item::Item::getIconDisplay(info, customName) + rt::String(" ") +
         shown->get().toString() + rt::String("[/color]");
}

// Resolves an item to the one that is really used. Without a "u" parameter, or with one that names
// no known item, that is the item itself; otherwise it is the needed item, or null when the player
// lacks it.
rt::Ref<item::Item> Player::getUseItem(const rt::Ref<item::Item>& it, bool warn) {
  if (!it) return nullptr;
  const rt::String t = equipCustomName(it);
  const rt::String id = t.isNull() ? rt::String() : item::ItemInfo::getParameter(t, rt::String("u"));
  rt::Ref<item::ItemInfo> needed = id.isNull() ? nullptr : item::ItemInfo::get(id);
  if (!needed) return it;
  rt::Ref<item::Item> result;
  // A worn copy is taken before one from the inventory. The inventory is searched just when the
  // needed item is not worn.
  if (equipment && equipment->isEquipped(needed)) {
    const rt::String slot = equipAttr(needed, "slot");
    result = slot.isNull() ? nullptr : equipment->getItem(slot);
  } else if (inventory) {
    result = inventory->selectItem(needed, -1, rt::String());
  }
  // The warning is optional so that callers can probe for the needed item without putting a
  // message on screen.
  if (!result && warn) {
    auto vars = rt::make<rt::StringMap<rt::Dynamic>>();
    vars->set(rt::String("{weapon}"), rt::Dynamic(warningLabel(it->info, t)));
    vars->set(rt::String("{item}"), rt::Dynamic(warningLabel(needed, rt::String())));
    showWarning(rt::Dynamic(rt::make<orvex::common::mutables::MutableTemplateStatic>(
        Lang::getText(rt::String("warning"), rt::String("use_missing")), vars)));
  }
  return result;
}

// ---- equipment and vanity changes ----

void Player::changeEquipment(const rt::Dynamic& slotId, const rt::Dynamic&) {
  // Everything below is worked out again from all worn items instead of adjusting for the one slot
  // that changed, so missed or repeated calls cannot make the totals drift. A null slot means a
  // general refresh and skips the steps tied to one slot.
  const rt::String slot = slotId.isNull() ? rt::String() : slotId.toString();
  // Starts from the player type's depth, and items raise it through a maximum instead of adding
  // up. With 10 from the type and items of 25 and 15 the result is 25. Oxygen, by contrast, is
  // summed over the items.
  int32_t depth = info ? info->max_depth : 0;
  int32_t hair = SHOW_HAIR, oxy = 0;
  bool view = false;
  if (equipment && equipment->slot_ids)
    for (const rt::String& s : equipment->slot_ids->items()) {
      rt::Ref<item::Item> worn = equipment->getItem(s);
      if (!worn || !worn->info) continue;
      const rt::Ref<item::ItemInfo>& def = worn->info;
      // An item whose slot is covered by vanity has no say in the hair. The running value is
      // passed along, so slots are applied in order, and the vanity loop comes after this one to
      // have the last word.
      if (!hasVanity(def, equipAttr(def, "slot"))) hair = parseShowHair(equipAttr(def, "hair"), hair);
      rt::Ref<orvexfl::IXml> mod = equipModifier(worn);
      if (rt::Ref<item::Equipment> e = rt::as<item::Equipment>(def)) oxy += e->_getOxygen(equipCustomName(worn));
      // If the modifier has the attribute at all, its value replaces the definition's, so a
      // modifier can also switch the effect off. One item that says "true" is enough for the whole
      // outfit.
      const rt::String v = mod && mod->exists(rt::String("viewHidden")) ? mod->get(rt::String("viewHidden"))
                                                                         : equipAttr(def, "viewHidden");
      if (v == kTrue) view = true;
      if (const rt::String d = equipAttr(def, "max_depth"); !d.isNull())
        depth = std::max(depth, rt::parseInt(d.view()).value_or(0));
    }
  if (vanity && vanity->slot_ids)
    for (const rt::String& s : vanity->slot_ids->items())
      if (rt::Ref<item::Item> worn = vanity->getItem(s)) hair = parseShowHair(equipAttr(worn->info, "hair"), hair);
  if (max_depth) max_depth->set(rt::Dynamic(depth));
  // The new value is stored before updateColors so that the colours are worked out with it, and an
  // unchanged value skips the work.
  if (hair != showHair) {
    showHair = hair;
    updateColors();
  }
  // This value reflects equipment alone, so it must be written before the area's own viewHidden is
  // mixed into the same flag below.
  if (viewHiddenEq && viewHiddenEq->get().toBool() != view) viewHiddenEq->set(rt::Dynamic(view));
  if (rt::Ref<world::Area> a = getArea()) {
    rt::Ref<orvexfl::IXml> def = areaDefinition(a->id);
    if (def && def->get(rt::String("viewHidden")) == kTrue) view = true;
  }
  // Holds the combined answer of gear and area. The comparison prevents a needless
  // onPositionChanged when both already agree.
  if (viewHidden && viewHidden->get().toBool() != view) {
    viewHidden->set(rt::Dynamic(view));
    onPositionChanged();
  }
  if (!slot.isNull()) {
    rt::Ref<item::Item> newItem = equipment ? equipment->getItem(slot) : nullptr;
    // A change in the slot named by `hidden` clears it, so newly worn gear does not stay hidden
    // because of its predecessor.
    if (hidden && !hidden->get().isNull() && hidden->get().toString() == slot) hidden->set(rt::Dynamic());
    // Compares object identity, not contents: a held shield is kept just while the very same Item
    // still sits in the slot.
    if (slot.view() == "shield" && shield) {
      rt::Ref<item::Item> held = shield->get().as<item::Item>();
      if (held && held.get() != newItem.get()) shield->set(rt::Dynamic());
    }
  }
  updateFlight();
  if (getArea())
    if (rt::Ref<renderer::PlayerObjectRenderer> sprite = rt::as<renderer::PlayerObjectRenderer>(renderer))
      sprite->equipmentChanged();
  update_weight();
  if (info) info->runEvent(rt::Ref<rt::Object>(this), rt::String("changeEquip"),
                           slot.isNull() ? rt::Dynamic(info) : rt::Dynamic(slot), nullptr, nullptr);
  // Stored before updateMaxOxygen so the new maximum can take it into account.
  if (eq_oxygen && eq_oxygen->get().toInt() != oxy) {
    eq_oxygen->set(rt::Dynamic(oxy));
    updateMaxOxygen(rt::Dynamic());
  }
  // Sent last, so listeners find depth, view, weight and oxygen already brought up to date. They
  // get the caller's original slot value, not the text made from it.
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(CHANGE_EQUIP, slotId));
}

void Player::changeEqState(const rt::Dynamic& slotId, const rt::Dynamic&) {
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(CHANGE_EQ_STATE, slotId));
}

// The event goes out at once, but the hair settles on the next frame, so a listener may still read
// the old showHair. The listener object is kept in a field because change_vanity has to remove the
// same one.
void Player::change_equipment_vanity(const rt::Dynamic& slotId, const rt::Dynamic&) {
  // A burst of vanity changes settles the look once, on the stage's next
  // frame (which runs while the world is paused too).
  if (!vanityFrameListener_) vanityFrameListener_ = rt::self(this, &Player::change_vanity);
  if (rt::Ref<platform::display::Stage> stage = platform::Lib::stage())
    stage->addEventListener(rt::Event::ENTER_FRAME, vanityFrameListener_);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(CHANGE_VANITY, slotId));
}

// Removes itself first, so it runs once per burst and not on each frame.
void Player::change_vanity(const rt::Dynamic&) {
  if (vanityFrameListener_)
    if (rt::Ref<platform::display::Stage> stage = platform::Lib::stage())
      stage->removeEventListener(rt::Event::ENTER_FRAME, vanityFrameListener_);
  const int32_t h = getShowHair(true);
  if (h != showHair) {
    showHair = h;
    updateColors();
  }
}

// Puts on one item by id and does nothing when the id is unknown, the current inventory has none,
// or the equipment has no such slot.
void Player::equipItem(const rt::String& id, bool onlyIfEmpty) {
  rt::Ref<item::ItemInfo> def = item::ItemInfo::get(id);
  if (!def || !equipment) return;
  rt::Ref<item::BaseInventory> stock = currentInventory().as<item::BaseInventory>();
  rt::Ref<item::ItemData> stack = stock ? stock->getItem(def) : nullptr;
  if (!stack || stack->count == 0) return;
  const rt::String slot = equipAttr(def, "slot");
  if (slot.isNull() || !equipment->get(slot)) return;
  // Tested before the item is selected, so an occupied slot leaves the inventory untouched.
  if (onlyIfEmpty && equipment->getItem(slot)) return;
  // The item comes from the player's own inventory, also while riding.
  rt::Ref<item::Item> one = inventory ? inventory->selectItem(def, -1, rt::String()) : nullptr;
  if (one) equipment->equip(one, rt::Dynamic(rt::Ref<Player>(this)));
}

bool Player::isEquipped(const rt::String& id) {
  rt::Ref<item::ItemInfo> def = item::ItemInfo::get(id);
  return def && equipment && equipment->isEquipped(def);
}

// Tells the player that an item cannot be put on. With a null item the message still appears, but
// nothing is supplied for its {item} placeholder.
void Player::noEquip(const rt::Ref<item::Item>& it) {
  auto vars = rt::make<rt::StringMap<rt::Dynamic>>();
  if (it) vars->set(rt::String("{item}"), rt::Dynamic(warningLabel(it->info, equipCustomName(it))));
  showWarning(rt::Dynamic(rt::make<orvex::common::mutables::MutableTemplateStatic>(
      Lang::getText(rt::String("warning"), rt::String("no_equip")), vars)));
}

// The iterator runs over a list made for this call, so the receiver may change gear while walking
// it.
rt::Dynamic Player::_getEquipment() {
  auto list = rt::make<rt::DynArray>();
  for (const rt::Ref<item::Item>& c : equipmentCandidates()) list->push(rt::Dynamic(c));
  return rt::Reflect::iterator(rt::Dynamic(list));
}

// Gives null both for no item and for an item whose definition is not Equipment, so one check
// covers both.
rt::Ref<item::Equipment> Player::asEquipment(const rt::Ref<item::Item>& it) {
  return it ? rt::as<item::Equipment>(it->info) : nullptr;
}

// ---- using equipment ----

int32_t Player::applyEfficiency(int32_t cost, const rt::String& customName) {
  // Divides a cost by the modifier's efficiency and rounds up. A cost of 10 becomes 7 at 1.5 and
  // 20 at 0.5; a cost of 1 at 100 stays 1, so a positive cost does not vanish.
  rt::Ref<orvexfl::IXml> mod = customName.isNull() ? nullptr : item::ItemInfo::getMod(customName);
  const rt::String text = mod ? mod->get(rt::String("efficiency")) : rt::String();
  if (text.isNull()) return cost;
  const double e = rt::Std::parseFloat(text);
  // Only a finite efficiency above 0 divides: 0, negative, infinite or no
  // number leaves the cost as it is instead of making it free or unbounded.
  if (!(e > 0) || !std::isfinite(e)) return cost;
  const double v = std::ceil(static_cast<double>(cost) / e);
  if (!(v > 0)) return 0;
  // A tiny efficiency can push the quotient past the integer range, where the cast would be
  // undefined, so it stops at the maximum first.
  return v >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(v);
}

bool Player::canUseEquipment(const rt::Ref<item::Item>& it, bool checkProjectile) {
  if (!it || !it->info) return false;
  const rt::Ref<item::ItemInfo>& def = it->info;
  const std::optional<int32_t> d = rt::parseInt(equipAttr(def, "durability").view());
  // `value` counts wear upwards. With durability 100, an item at 99 has one use left and passes,
  // while one at 100 is refused. A missing or non-positive durability sets no limit. The
  // subtraction is done in 64 bits so it cannot overflow.
  if (d && *d >= 1 && static_cast<int64_t>(*d) - it->value < 1) return false;
  rt::Ref<item::Equipment> e = rt::as<item::Equipment>(def);
  if (!e) return false;
  // The ridden vehicle's cell, else the player's (false outside an area).
  if (!checkUnderwater(def, isUnderwater())) return false;
  if (checkProjectile) {
    const rt::String ammoId = equipAttr(def, "projectile");
    // An id that names no known item demands no ammunition; a known one needs a stack that is not
    // empty.
    if (rt::Ref<item::ItemInfo> ammo = ammoId.isNull() ? nullptr : item::ItemInfo::get(ammoId)) {
      rt::Ref<item::ItemData> stack = inventory ? inventory->getItem(ammo) : nullptr;
      if (!stack || stack->count == 0) return false;
    }
  }
  rt::Ref<item::Storage> pool = e->storageType.isNull() ? nullptr : getStorage(e->storageType);
  // A missing pool counts as 0, so such an item is usable just when it costs nothing.
  return (pool ? pool->cached_value : 0) >= e->storageCost;
}

// Returns true once the use has been paid for. The steps run in order and nothing is given back
// when a later one refuses, so moving a step changes what a refused use costs the player.
bool Player::useEquipment(const rt::Ref<item::Item>& it, const rt::Ref<item::ItemInfo>& projectileArg,
                          const rt::Ref<item::Item>& sourceArg) {
  if (!it || !it->info) return false;
  // The source is the item on whose behalf `it` is used. It is the one that must be worn, and it
  // decides below whether stamina is converted to storage; wear and ammunition come from `it`.
  rt::Ref<item::Item> source = sourceArg ? sourceArg : it;
  const rt::Ref<item::ItemInfo>& def = it->info;
  rt::Ref<Player> self(this);
  // 1. The source must be worn or wearable now.
  if (equipment && source->info && !equipment->isEquipped(source->info) &&
      !equipment->canEquip(rt::Dynamic(self), equipAttr(source->info, "slot"), source->info)) {
    noEquip(source);
    return false;
  }
  // 2. Worn out.
  const std::optional<int32_t> d = rt::parseInt(equipAttr(def, "durability").view());
  // An item with value 0 passes whatever its durability. The refusal stays silent unless the
  // definition names a warning text.
  if (d && *d > 0 && it->value > 0 && it->value >= *d) {
    const rt::String ref = equipAttr(def, "durabilityWarning");
    if (rt::Ref<orvex::common::mutables::Mutable> text = ref.isNull() ? nullptr : Lang::getTextFromTitle(ref))
      showWarning(rt::Dynamic(text));
    return false;
  }
  // 3. Ammunition: the instance's "p", else the definition's "projectile";
  // it is taken before the scripted conditions are asked.
  rt::Ref<item::ItemInfo> projectile = projectileArg;
  const rt::String t = equipCustomName(it);
  if (!projectile) {
    const rt::String p = t.isNull() ? rt::String() : item::ItemInfo::getParameter(t, rt::String("p"));
    if (!p.isNull()) projectile = item::ItemInfo::_get(p);
    // A "p" that is missing or names no item falls back to the definition's own ammunition.
    if (!projectile) {
      const rt::String ammoId = equipAttr(def, "projectile");
      if (!ammoId.isNull()) projectile = item::ItemInfo::get(ammoId);
    }
  }
  if (projectile) {
    // The removal is itself the test: addItems reports whether it took one, so no separate count
    // is needed that could disagree with it.
    if (!inventory || !inventory->addItems(projectile, -1)) {
      auto vars = rt::make<rt::StringMap<rt::Dynamic>>();
      vars->set(rt::String("{weapon}"), rt::Dynamic(warningLabel(def, t)));
      vars->set(rt::String("{projectile}"), rt::Dynamic(warningLabel(projectile, rt::String())));
      showWarning(rt::Dynamic(rt::make<orvex::common::mutables::MutableTemplateStatic>(
          Lang::getText(rt::String("warning"), rt::String("no_projectiles")), vars)));
      return false;
    }
  }
  // 4. Scripted conditions, in document order; only those with "enabled".
  if (def->xml) {
    rt::Ref<rt::DynStringMap> vars;
    rt::Dynamic list = def->xml->elementsNamed(rt::String("canAttack"));
    while (Iteration::hasNext(list)) {
      rt::Dynamic el = Iteration::next(list);
      auto attr = [&](const char* n) {
        return ElementValue::attr(el, rt::String(n));

      };
      const rt::String cond = attr("enabled");
      if (cond.isNull()) continue;
      // The variables are built at the first condition that needs them and shared by the rest, so
      // items without conditions do not pay for the binding.
      if (!vars) {
        vars = orvexfl::events::EventHandler::createVariables();
        world::Area::bindPlayerVariables(vars, rt::Dynamic(self));
      }
      rt::Dynamic result;
      try {
        result = orvexfl::events::EventHandler::_execute(cond, vars);
      } catch (...) {
        // A failing condition is not true.
      }
      // A condition that throws leaves the result null, which is not true, so the use is refused.
      if (!(result == rt::Dynamic(true))) {
        const rt::String fail = attr("fail");
        if (rt::Ref<orvex::common::mutables::Mutable> text = fail.isNull() ? nullptr : Lang::getTextFromTitle(fail))
          showWarning(rt::Dynamic(text));
        return false;
      }
    }
  }
  rt::Ref<item::Equipment> e = rt::as<item::Equipment>(def);
  if (!e) return false;
  // 5. Storage cost.
  auto pay = [&](const rt::String& type, int32_t cost) {
    rt::Ref<item::Storage> pool = type.isNull() ? nullptr : getStorage(type);
    if ((pool ? pool->cached_value : 0) < cost) {
      showWarning(rt::Dynamic(Lang::getText(rt::String("warning"), type)));
      return false;
    }
    // The pool cannot be null here: without one the amount available counts as 0, and a positive
    // cost has already been refused above.
    if (cost > 0) pool->loseValue(cost);
    return true;
  };
  if (!pay(e->storageType, applyEfficiency(e->storageCost, t))) return false;
  // 6. Stamina, or storage in its place when the source converts it.
  const int32_t s = applyEfficiency(e->getStamina(self), t);
  // The attribute's presence alone switches the mode, so even a ratio of 0 means that stamina is
  // left untouched.
  const rt::String ratio = source->info ? equipAttr(source->info, "staminaToStorage") : rt::String();
  if (!ratio.isNull()) {
    double r = rt::Std::parseFloat(ratio);
    if (!std::isfinite(r)) r = 0;
    // Rounds halves up: a stamina cost of 5 at ratio 0.5 gives 2.5 and is charged as 3. The charge
    // goes to the source's storage type, not to that of `it`.
    const int32_t k = rt::floatToInt(std::floor(s * r + 0.5));
    rt::Ref<item::Equipment> se = rt::as<item::Equipment>(source->info);
    if (!se || !pay(se->storageType, k)) return false;
  } else {
    loseStamina(s);
  }
  // 7. Sound and the definition's "use" event.
  rt::String sfx = equipAttr(def, "sfx");
  // The "sfx" attribute wins; the "swing" sound is looked up in the XML just when it is absent.
  if (sfx.isNull() && def->xml)
    sfx = orvexfl::adv::sound::Sound::resolve(nullptr, rt::Dynamic(def->xml), rt::String("swing"));
  if (!sfx.isNull()) orvexfl::adv::sound::Sound::play(sfx);
  // Runs after all costs are paid, so its script sees what remains, and its outcome does not alter
  // the result.
  def->runEvent(rt::String("use"), self, rt::Dynamic(it), nullptr, nullptr, nullptr);
  return true;
}

}  // namespace mining
