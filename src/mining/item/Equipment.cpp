#include "mining/item/Equipment.hpp"

#include <algorithm>
#include <cmath>

#include "mining/DifficultyMode.hpp"
#include "mining/Player.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Inventory.hpp"
#include "orvexfl/XmlAttr.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Std.hpp"
#include "runtime/Reflect.hpp"

namespace mining::item {

// ==== equipment ====
namespace {

int32_t intOf(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  const rt::String v = xml ? xml->get(rt::String(name)) : rt::String();
  return v.isNull() ? 0 : orvexfl::XmlAttr::parseInt(v);
}

rt::Dynamic childIterator(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  return xml->elementPathsNamed(rt::String(name));
}

bool hasNext(rt::Dynamic& it) { return rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool(); }
rt::Ref<orvexfl::IXml> next(rt::Dynamic& it) {
  return rt::Reflect::callField(it, rt::Atom("next"), {}).as<orvexfl::IXml>();
}

double numberOr(const rt::Ref<orvexfl::IXml>& xml, const char* name, double absent) {
  const rt::String v = xml->get(rt::String(name));
  return v.isNull() ? absent : rt::Std::parseFloat(v);
}

}  // namespace

Equipment::Equipment(const rt::Ref<orvexfl::IXml>& x) : ItemInfo(x) {
  if (!x) return;
  attack = intOf(x, "attack");
  cut = intOf(x, "cut");
  spirit = intOf(x, "spirit");
  defense = intOf(x, "defense");
  elementDefense = intOf(x, "elementDefense");
  range = intOf(x, "range");
  mine = intOf(x, "mine");
  capacity = intOf(x, "capacity");
  fishing = intOf(x, "fishing");
  if (x->exists(rt::String("storageType"))) {
    storageType = x->get(rt::String("storageType"));
    storageCost = intOf(x, "storageCost");
  } else {
    storageType = rt::String("power");
    storageCost = intOf(x, "power");
  }
  breakPower = numberOr(x, "breakPower", 1.0);
  if (rt::Dynamic it = childIterator(x, "flight"); hasNext(it)) flight = rt::make<Flight>(next(it));
  if (rt::Dynamic it = childIterator(x, "pump"); hasNext(it)) pump = rt::make<EquipCost>(next(it));
  const rt::String on = x->get(rt::String("equipOn"));
  if (!on.isNull()) equipOn->set(on, rt::make<EquipOn>(0, 0, rt::String(), 0, 0, -1));
  for (rt::Dynamic it = childIterator(x, "equipOn"); hasNext(it);) {
    rt::Ref<orvexfl::IXml> e = next(it);
    if (!e) continue;
    const rt::String key = e->get(rt::String("id"));
    if (key.isNull()) continue;
    equipOn->set(key, rt::make<EquipOn>(numberOr(e, "x", 0), numberOr(e, "y", 0), e->get(rt::String("append")),
                                        numberOr(e, "projX", 0), numberOr(e, "projY", 0),
                                        numberOr(e, "delay", -1)));
  }
  for (rt::Dynamic it = childIterator(x, "ability"); hasNext(it);) {
    auto a = rt::make<world::Ability>(next(it), rt::Ref<rt::Object>(this));
    if (a->hotkey < 0) continue;
    if (!abilities) abilities = rt::make<rt::Array<rt::Ref<world::Ability>>>();
    abilities->push(a);
  }
  if (abilities) std::reverse(abilities->items().begin(), abilities->items().end());
}

int32_t Equipment::get(int32_t base, const rt::String& t, const rt::String& attr) {
  if (t.isNull()) return base;
  rt::Ref<orvexfl::IXml> mod = getMod(t);
  if (!mod) return base;
  const rt::String v = mod->get(attr);
  if (v.isNull()) return base;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? base : static_cast<int32_t>(static_cast<int64_t>(base) + n.toInt());
}

int32_t Equipment::getAttr(const rt::Ref<orvexfl::IXml>& x, const rt::String& attr) {
  const rt::String v = x ? x->get(attr) : rt::String();
  return v.isNull() ? 0 : orvexfl::XmlAttr::parseInt(v);
}

int32_t Equipment::getAttack(const rt::String& t) { return get(attack, t, rt::String("attack")); }
int32_t Equipment::getCut(const rt::String& t) { return get(cut, t, rt::String("cut")); }
int32_t Equipment::getRange(const rt::String& t) { return get(range, t, rt::String("range")); }
int32_t Equipment::getMine(const rt::String& t) { return get(mine, t, rt::String("mine")); }
int32_t Equipment::getFishing(const rt::String& t) { return get(fishing, t, rt::String("fishing")); }
int32_t Equipment::getSpirit(const rt::String& t) { return get(spirit, t, rt::String("spirit")); }
int32_t Equipment::_getOxygen(const rt::String& t) { return get(oxygen, t, rt::String("oxygen")); }

int32_t Equipment::getDefense(const rt::Ref<world::Element>& element, const rt::String& t) {
  int32_t d = get(defense, t, rt::String("defense"));
  if (element) d = get(d + elementDefense, t, rt::String("elementDefense"));
  return d;
}

int32_t Equipment::curve(double value) {
  rt::Ref<DifficultyMode> mode = DifficultyMode::getCurrent();
  double v = mode ? DifficultyMode::modify(value, mode->capacityA, mode->capacityB) : value;
  if (v < 0) v = 0;
  return static_cast<int32_t>(std::floor(v + 0.5));
}

int32_t Equipment::getCapacity(const rt::String& t) { return get(curve(capacity), t, rt::String("capacity")); }

bool Equipment::canEquip() { return hasActionId(rt::String("equip")); }

bool Equipment::canFly(const rt::Ref<mining::Player>& player) {
  const rt::String slot = get_attr(rt::String("slot"));
  if (!slot.isNull() && player && player->equipment && player->equipment->hasSlot(slot) &&
      (player->equipment->getState(slot) & 2) != 0)
    return false;
  if (!flight) return false;
  const double carried = player && player->inventory ? player->inventory->weight : 0;
  if (carried > curve(flight->maxWeight)) return false;
  return !flight->equipCost || flight->equipCost->canRun(player, slot);
}

bool Equipment::isEquipment(const rt::Ref<orvexfl::IXml>& x) {
  if (!x) return false;
  for (const char* a : {"slot", "attack", "cut", "spirit", "defense", "range", "mine", "capacity", "fishing"})
    if (x->exists(rt::String(a))) return true;
  return false;
}

bool Equipment::hasProjectile(const rt::String& id) {
  rt::Ref<ItemInfo> item = ItemInfo::get(id);
  if (!item || !item->xml) return false;
  rt::Dynamic it = childIterator(item->xml, "projectile");
  return hasNext(it);
}

int32_t Equipment::modifyEfficiency(int32_t cost, const rt::String& t) {
  rt::Ref<orvexfl::IXml> mod = t.isNull() ? nullptr : getMod(t);
  if (!mod || !mod->exists(rt::String("efficiency"))) return cost;
  const rt::String text = mod->get(rt::String("efficiency"));
  const double e = text.isNull() ? 0 : rt::Std::parseFloat(text);
  // No efficiency to divide by (0, negative or no number) leaves the cost
  // as it is rather than dividing it into a negative or unbounded value.
  if (!(e > 0)) return cost;
  const double v = std::ceil(static_cast<double>(cost) / e);
  if (!(v > 0)) return 0;
  return v >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(v);
}
// ==== end equipment ====

// ==== equipment-info ====
// ==== end equipment-info ====

}  // namespace mining::item

RT_REGISTER(mining::item::Equipment, "com.tamsinvoll.mining.item.Equipment", mining::item::ItemInfo)
void mining::item::Equipment::__reflect(rt::ClassBuilder<Equipment>& b) {
  // ==== reflect equipment ====
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("attack", &Equipment::attack)
      .field("cut", &Equipment::cut)
      .field("defense", &Equipment::defense)
      .field("range", &Equipment::range)
      .field("mine", &Equipment::mine)
      .field("capacity", &Equipment::capacity)
      .field("flight", &Equipment::flight)
      .field("fishing", &Equipment::fishing)
      .field("breakPower", &Equipment::breakPower)
      .field("elementDefense", &Equipment::elementDefense)
      .field("storageCost", &Equipment::storageCost)
      .field("storageType", &Equipment::storageType)
      .field("pump", &Equipment::pump)
      .field("spirit", &Equipment::spirit)
      .field("equipOn", &Equipment::equipOn)
      .field("abilities", &Equipment::abilities)
      .method("getAttack", &Equipment::getAttack)
      .method("getCut", &Equipment::getCut)
      .method("getDefense", &Equipment::getDefense)
      .method("getRange", &Equipment::getRange)
      .method("getMine", &Equipment::getMine)
      .method("getCapacity", &Equipment::getCapacity)
      .method("getFishing", &Equipment::getFishing)
      .method("getSpirit", &Equipment::getSpirit)
      .method("_getOxygen", &Equipment::_getOxygen)
      .method("canEquip", &Equipment::canEquip)
      .method("canFly", &Equipment::canFly)
      .staticMethod("get", &Equipment::get)
      .staticMethod("getAttr", &Equipment::getAttr)
      .staticMethod("isEquipment", &Equipment::isEquipment)
      .staticMethod("hasProjectile", &Equipment::hasProjectile)
      .staticMethod("modifyEfficiency", &Equipment::modifyEfficiency);
  // ==== end reflect equipment ====
  // ==== reflect equipment-info ====
  // ==== end reflect equipment-info ====
}
