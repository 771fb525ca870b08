/*
 * Turns an XML element into an equipment definition, answers questions about its numbers and draws
 * its info text. The constructor stores base values once; the getters then add the bonus found
 * through getMod for a parameter string, so the definition itself stays unmodified. innerAddInfo
 * shows base and bonus side by side, and its helpers take a y and return the y for the next line,
 * so their order is the order on screen. The difficulty curve is applied on reading, not on
 * loading.
 */
#include "mining/item/Equipment.hpp"

#include <algorithm>
#include <cmath>

#include "mining/DifficultyMode.hpp"
#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Inventory.hpp"
#include "orvexfl/XmlAttr.hpp"
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Concat.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ClassInfo.hpp"
#include "tiles/Tile.hpp"

#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Std.hpp"
#include "runtime/Reflect.hpp"

namespace mining::item {

// ==== equipment ====
namespace {

// Unlike numberOr and childIterator, this accepts a null element, which reads as 0.
int32_t intOf(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  const rt::String v = xml ? xml->get(rt::String(name)) : rt::String();
  return v.isNull() ? 0 : orvexfl::XmlAttr::parseInt(v);
}

// The element must not be null. The result is an iterator that hasNext and next work on, so it has
// to stay in a variable while looping.
rt::Dynamic childIterator(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  return xml->elementPathsNamed(rt::String(name));
}

bool hasNext(rt::Dynamic& it) { return Iteration::hasNext(it); }
rt::Ref<orvexfl::IXml> next(rt::Dynamic& it) {
  return Iteration::next(it).as<orvexfl::IXml>();
}

// The fallback stands in only for a missing attribute, not for one whose text is no number.
double numberOr(const rt::Ref<orvexfl::IXml>& xml, const char* name, double absent) {
  const rt::String v = xml->get(rt::String(name));
  return v.isNull() ? absent : rt::Std::parseFloat(v);
}

}  // namespace

// The base class reads the element first. A null element stops here and leaves the fields at their
// defaults.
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
  // The presence of storageType chooses the pair of attributes: with it the cost comes from
  // storageCost and any "power" is ignored; without it power="3" means 3 from the pool "power".
  if (x->exists(rt::String("storageType"))) {
    storageType = x->get(rt::String("storageType"));
    storageCost = intOf(x, "storageCost");
  } else {
    storageType = rt::String("power");
    storageCost = intOf(x, "power");
  }
  breakPower = numberOr(x, "breakPower", 1.0);
  // Only the first flight element counts, and likewise the first pump; without one the field is
  // not set here.
  if (rt::Dynamic it = childIterator(x, "flight"); hasNext(it)) flight = rt::make<Flight>(next(it));
  if (rt::Dynamic it = childIterator(x, "pump"); hasNext(it)) pump = rt::make<EquipCost>(next(it));
  const rt::String on = x->get(rt::String("equipOn"));
  // The attribute is the short form: no offsets, no suffix, and -1 for no delay. It is entered
  // before the child elements, so an equipOn element with the same id replaces it.
  if (!on.isNull()) equipOn->set(on, rt::make<EquipOn>(0, 0, rt::String(), 0, 0, -1));
  for (rt::Dynamic it = childIterator(x, "equipOn"); hasNext(it);) {
    rt::Ref<orvexfl::IXml> e = next(it);
    if (!e) continue;
    const rt::String key = e->get(rt::String("id"));
    // An element without an id has no key to be entered under and is skipped.
    if (key.isNull()) continue;
    equipOn->set(key, rt::make<EquipOn>(numberOr(e, "x", 0), numberOr(e, "y", 0), e->get(rt::String("append")),
                                        numberOr(e, "projX", 0), numberOr(e, "projY", 0),
                                        numberOr(e, "delay", -1)));
  }
  for (rt::Dynamic it = childIterator(x, "ability"); hasNext(it);) {
    auto a = rt::make<world::vehicle::Ability>(next(it), rt::Ref<rt::Object>(this));
    // Abilities with a negative hotkey are dropped. The list is made for the first one kept, so it
    // is not created here when there are none.
    if (a->hotkey < 0) continue;
    if (!abilities) abilities = rt::make<rt::Array<rt::Ref<world::vehicle::Ability>>>();
    abilities->push(a);
  }
  // The list ends up in reverse document order: the last ability declared comes first.
  if (abilities) std::reverse(abilities->items().begin(), abilities->items().end());
}

// Adds the modifier's attribute to base: base 10 with "3" gives 13, with "-2" gives 8. A null t,
// no modifier, a missing attribute or text that is no number each give base unchanged.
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

// These getters pair a field with the modifier attribute of the same name; a null t gives the
// plain field.
int32_t Equipment::getAttack(const rt::String& t) { return get(attack, t, rt::String("attack")); }
int32_t Equipment::getCut(const rt::String& t) { return get(cut, t, rt::String("cut")); }
int32_t Equipment::getRange(const rt::String& t) { return get(range, t, rt::String("range")); }
int32_t Equipment::getMine(const rt::String& t) { return get(mine, t, rt::String("mine")); }
int32_t Equipment::getFishing(const rt::String& t) { return get(fishing, t, rt::String("fishing")); }
int32_t Equipment::getSpirit(const rt::String& t) { return get(spirit, t, rt::String("spirit")); }
int32_t Equipment::_getOxygen(const rt::String& t) { return get(oxygen, t, rt::String("oxygen")); }

// Any non-null element adds the elemental part; which element it is makes no difference. With
// defense 10 (+2) and elementDefense 5 (+1) the result is 12 without an element and 18 with one.
int32_t Equipment::getDefense(const rt::Ref<world::Element>& element, const rt::String& t) {
  int32_t d = get(defense, t, rt::String("defense"));
  if (element) d = get(d + elementDefense, t, rt::String("elementDefense"));
  return d;
}

// Applies the current mode's capacity curve, or none when there is no mode, then raises negatives
// to 0 and rounds halves up: 2.5 becomes 3. canFly uses it for the weight limit as well.
int32_t Equipment::curve(double value) {
  rt::Ref<DifficultyMode> mode = DifficultyMode::getCurrent();
  double v = mode ? DifficultyMode::modify(value, mode->capacityA, mode->capacityB) : value;
  if (v < 0) v = 0;
  return static_cast<int32_t>(std::floor(v + 0.5));
}

// The bonus is added after the curve, so difficulty does not scale it.
int32_t Equipment::getCapacity(const rt::String& t) { return get(curve(capacity), t, rt::String("capacity")); }

// The "equip" action decides this, not the slot attribute.
bool Equipment::canEquip() { return hasActionId(rt::String("equip")); }

// Refuses in turn for the state of the slot, a missing flight part, too much weight and an
// unaffordable cost. The occupied slot is confirmed before its state is read.
bool Equipment::canFly(const rt::Ref<mining::Player>& player) {
  const rt::String slot = get_attr(rt::String("slot"));
  if (!slot.isNull() && player && player->equipment && player->equipment->get(slot) &&
      (player->equipment->getStateI(slot) & 2) != 0)
    return false;
  if (!flight) return false;
  const double carried = player && player->inventory ? player->inventory->weight : 0;
  // Carrying exactly the limit is allowed. Without a player or inventory the carried weight is 0.
  if (carried > curve(flight->maxWeight)) return false;
  // No equipCost means flying is free, and canRun also answers true for a cost its conditions
  // switch off.
  return !flight->equipCost || flight->equipCost->canRun(player, slot);
}

// The presence of an attribute is enough, whatever its value: attack="0" makes an item equipment.
// Attributes outside this list, such as elementDefense or power, do not count on their own.
bool Equipment::isEquipment(const rt::Ref<orvexfl::IXml>& x) {
  if (!x) return false;
  for (const char* a : {"slot", "attack", "cut", "spirit", "defense", "range", "mine", "capacity", "fishing"})
    if (x->exists(rt::String(a))) return true;
  return false;
}

// An unknown id, or an item without an element, answers false. The question is about the item
// named by id, not about one that refers to it.
bool Equipment::hasProjectile(const rt::String& id) {
  rt::Ref<ItemInfo> item = ItemInfo::get(id);
  if (!item || !item->xml) return false;
  rt::Dynamic it = childIterator(item->xml, "projectile");
  return hasNext(it);
}

// Divides the cost by the modifier's "efficiency": 10 at 4 gives 3, 10 at 0.5 gives 20. Without a
// modifier or that attribute the cost comes back as it is.
int32_t Equipment::modifyEfficiency(int32_t cost, const rt::String& t) {
  rt::Ref<orvexfl::IXml> mod = t.isNull() ? nullptr : getMod(t);
  if (!mod || !mod->exists(rt::String("efficiency"))) return cost;
  const rt::String text = mod->get(rt::String("efficiency"));
  const double e = text.isNull() ? 0 : rt::Std::parseFloat(text);
  // No efficiency to divide by (0, negative or no number) leaves the cost
  // as it is rather than dividing it into a negative or unbounded value.
  if (!(e > 0)) return cost;
  // Rounding up keeps small costs from vanishing: 1 at 4 is still 1.
  const double v = std::ceil(static_cast<double>(cost) / e);
  if (!(v > 0)) return 0;
  // Converting a double outside the int32_t range is undefined, so it is capped first: 2000000000
  // at 0.5 would be 4000000000 and gives INT32_MAX.
  return v >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(v);
}
// ==== end equipment ====

// ==== equipment-info ====
namespace {

using orvex::common::Lang;
using orvex::common::mutables::Mutable;

// A null view reads as a missing attribute, so the lines below need not ask whether there is a
// modifier.
rt::String attrOf(const rt::Ref<orvexfl::IXml>& view, const char* name) {
  return view ? view->get(rt::String(name)) : rt::String();
}

// Missing text and text that is no number both count as 0.
int32_t whole(const rt::String& v) { return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0); }

bool isTrue(const rt::String& v) { return !v.isNull() && v == std::string_view("true"); }

rt::Ref<Mutable> text(const char* section, const char* key) { return Lang::getText(section, rt::String(key)); }

// The capacity curve of the current difficulty mode, rounded, never below 0.
int32_t curved(double v) {
  // This is the same calculation as Equipment::curve. The two must stay in step, or the info text
  // shows other limits than getCapacity and canFly apply.
  if (rt::Ref<DifficultyMode> mode = DifficultyMode::getCurrent())
    v = DifficultyMode::modify(v, mode->capacityA, mode->capacityB);
  return static_cast<int32_t>(std::floor(std::max(0.0, v) + 0.5));
}

// Places the icon at x and the text 10 to its right, then moves y down by one line height.
double placeIconLine(const rt::Ref<platform::display::DisplayObjectContainer>& c, double x, double y,
                     const char* tile, const rt::Ref<Mutable>& line, int32_t colour) {
  rt::Ref<platform::display::DisplayObject> icon = ItemInfo::_createIcon(rt::Dynamic(tiles::Tile::get(rt::String(tile))));
  icon->set_x(x);
  icon->set_y(y);
  c->addChild(icon);
  auto sprite = rt::make<orvexfl::TextSprite>(line, rt::make<orvex::text::CharacterPlacer>(0, 0), colour, 1, nullptr);
  sprite->set_x(x + 10);
  sprite->set_y(y);
  c->addChild(sprite);
  return y + ItemInfo::lineHeight();
}

}  // namespace

// Writes base and bonus one after the other without adding them: 12 and 3 give "12+3", 12 and -3
// give "12-3", 0 and 3 give "+3". A zero part is left out, so two zeros give an empty text. plus
// puts a sign before a positive base too.
rt::String Equipment::toStr(double value, int32_t bonus, bool plus) {
  std::string out;
  if (value != 0) {
    const double r = std::floor(value * 100 + 0.5) / 100;
    if (plus && value > 0) out += "+";
    out += rt::Dynamic(r).toString().std();
  }
  if (bonus != 0) {
    if (bonus > 0) out += "+";
    out += rt::Dynamic(std::floor(bonus * 100.0 + 0.5) / 100).toString().std();
  }
  return rt::String(out);
}

double Equipment::addLine(const rt::Ref<Container>& c, double width, double x, double y, const rt::Dynamic& title,
                          double value, int32_t bonus, bool colon, bool plus) {
  // The sum is tested, so a base of 3 with a bonus of -3 gets no line either.
  if (value + bonus == 0) return y;
  // The sign of the bonus alone picks the colour; a negative base without a bonus stays 0.
  const int32_t colour = bonus > 0 ? 0x004C00 : bonus < 0 ? 0x4C0000 : 0;
  return ItemInfo::_addLine(c, width, x, y, title, toStr(value, bonus, plus), colon, colour);
}

// Draws one "per hit" line for a pool. The icon is always that of the pool, while the wording may
// follow the object the item is worn on.
double Equipment::addStorage(const rt::Ref<Container>& c, double, double x, double y, const rt::String& pool,
                             int32_t amount) {
  rt::Ref<platform::display::DisplayObject> icon = _createIcon(rt::Dynamic(tiles::Tile::get(pool)));
  icon->set_x(x);
  icon->set_y(y);
  c->addChild(icon);
  // The pool's own name is the fallback. The object's fuelName replaces it only when a "_per_hit"
  // text exists for it, so an object without such a text still gets a worded line.
  rt::String key = pool;
  const rt::String on = get_attr("equipOn");
  if (!on.isNull())
    if (rt::Ref<world::ObjectInfo> o = world::ObjectInfo::_get(on)) {
      const rt::String fuel = o->xml ? o->xml->get(rt::String("fuelName")) : rt::String();
      if (!fuel.isNull() && Lang::hasText("common", fuel + rt::String("_per_hit"))) key = fuel;
    }
  auto line = rt::make<orvex::common::mutables::Concat>(Lang::getText("common", key + rt::String("_per_hit")),
                                                        rt::String(" ") + rt::String::fromInt(amount));
  auto sprite = rt::make<orvexfl::TextSprite>(line, rt::make<orvex::text::CharacterPlacer>(0, 0), 0, 1, nullptr);
  sprite->set_x(x + 10);
  sprite->set_y(y);
  c->addChild(sprite);
  return y + lineHeight();
}

// Draws the lines from y downwards and returns the y below the last one. An item that uses another
// takes the early exit; otherwise the base class lines come last.
double Equipment::innerAddInfo(const rt::Ref<Container>& c, double width, double x, double y, int32_t value,
                               const rt::String& parameters, bool flag, const rt::Dynamic& owner) {
  const rt::Dynamic self(rt::Ref<Equipment>(this));
  // The used item named by the parameter "u": the plain lines, the sentence
  // naming it, then its own lines with this definition as owner.
  const rt::String u = getParameter(parameters, rt::String("u"));
  // When "u" names no known item, the ordinary lines below are drawn instead.
  if (!u.isNull())
    if (rt::Ref<ItemInfo> used = ItemInfo::get(u)) {
      y = ItemInfo::innerAddInfo(c, width, x, y, value, parameters, flag, owner);
      // Cuts 14 characters, the length of a "[color=770000]" tag, off the display text and puts
      // this tag in their place. The display text must have at least that many, since substr
      // throws when the start lies past the end.
      const std::string label = "[color=770000]" + used->getDisplay(rt::Dynamic(), false).std().substr(14);
      std::string t = Lang::getText("item.descriptions", rt::String("use_item"))->get().toString().std();
      // Searching on behind the inserted label keeps a name that itself contains "{item}" from
      // being replaced without end.
      for (size_t at = t.find("{item}"); at != std::string::npos; at = t.find("{item}", at + label.size()))
        t.replace(at, 6, label);
      y = addFormattedText(c, width, x, y, rt::String(t));
      // The parameters are not passed on, so this item's modifier does not colour the used item's
      // numbers. self goes along as owner for the staminaToStorage lookup in the stamina line.
      return used->innerAddInfo(c, width, x, y, value, rt::String(), flag, self);
    }

  // The modifier is looked up once for all lines; without one b gives 0 for each attribute.
  const rt::Ref<orvexfl::IXml> mod = getMod(parameters);
  auto b = [&](const char* a) { return whole(attrOf(mod, a)); };
  const double startY = y;
  // For an item in the "familiar" slot the attack, range, cut and spirit lines are left out.
  if (get_attr("slot") != std::string_view("familiar")) {
    bool loaded = false;
    if (range != 0 && !get_attr("projectile").isNull())
      if (rt::Ref<ItemInfo> p = ItemInfo::get(get_attr("projectile")))
        loaded = p->xml && Iteration::hasNext(p->xml->elementsNamed(rt::String("projectile")));

    y = addLine(c, width, x, y, rt::Dynamic(text("stats", "attack")), attack, b("attack"), true, loaded);
    // A range bonus on an item without a base range is not shown.
    if (range != 0) y = addLine(c, width, x, y, rt::Dynamic(text("stats", "range")), range, b("range"));
    y = addLine(c, width, x, y, rt::Dynamic(text("stats", "cut")), cut, b("cut"));
    y = addLine(c, width, x, y, rt::Dynamic(text("stats", "spirit")), spirit, b("spirit"));
  }
  y = addLine(c, width, x, y, rt::Dynamic(text("stats", "defense")), defense, b("defense"));
  y = addLine(c, width, x, y, rt::Dynamic(text("stats", "elementDefense")), elementDefense, b("elementDefense"));
  y = addLine(c, width, x, y, rt::Dynamic(text("stats", "mine")), mine, b("mine"));
  // The base is curved and the bonus is not, as in getCapacity.
  y = addLine(c, width, x, y, rt::Dynamic(text("common", "capacity")), curved(capacity), b("capacity"), false);
  y = addLine(c, width, x, y, rt::Dynamic(text("stats", "fishing")), fishing, b("fishing"));
  y = addLine(c, width, x, y, rt::Dynamic(text("common", "depth")), whole(get_attr("max_depth")), b("max_depth"),
              false);
  const double o = oxygen;
  const int32_t ob = b("oxygen");
  // Unlike addLine, this hides negative totals as well as zero.
  if (o + ob > 0)
    y = placeIconLine(c, x, y, "oxygen",
                      rt::make<orvex::common::mutables::Concat>(text("common", "oxygen"),
                                                                rt::String(": ") + toStr(o, ob)),
                      ob > 0 ? 0x004C00 : ob < 0 ? 0x4C0000 : 0);
  // A key without a text adds nothing, so an unknown "block" value leaves no gap.
  auto note = [&](const rt::String& key) {
    if (Lang::hasText("item.descriptions", key))
      y = addFormattedText(c, width, x, y, Lang::getText("item.descriptions", key)->get().toString());
  };
  if (!get_attr("block").isNull()) note(rt::String("block_") + get_attr("block"));
  if (isTrue(get_attr("omnidirectional"))) note(rt::String("omnidirectional"));
  if (isTrue(get_attr("blockIgnoreArmor"))) note(rt::String("blockIgnoreArmor"));

  // Details of flight and pump are indented by 16 and narrowed by as much, which keeps the right
  // edge.
  const double ix = x + 16, iw = width - 16;
  if (flight) {
    const double height = flight->height;
    if (height > 0)
      y = _addLine(c, width, x, y, rt::Dynamic(text("common", "flight")), twoDigits(height), false);
    // With flag set, the details are dropped once the lines since startY, the flight line
    // included, take 40 or more: 39 still shows them. Without flag they are always shown.
    if (!(flag && y - startY >= 40)) {
      const double speed = flight->speed;
      if (speed > 0) y = _addLine(c, iw, ix, y, rt::Dynamic(text("stats", "speed")), twoDigits(speed));
      // Uses the curved limit, the one canFly compares against.
      const int32_t w = curved(flight->maxWeight);
      if (w > 0)
        y = _addLine(c, iw, ix, y, rt::Dynamic(text("item.descriptions", "max_weight")), rt::String::fromInt(w));
      // addInfo works in whole numbers, so a fraction in y is cut off here.
      if (flight->equipCost)
        y = flight->equipCost->addInfo(c, static_cast<int32_t>(iw), static_cast<int32_t>(ix), static_cast<int32_t>(y));
    }
  }
  if (pump) {
    y = addFormattedText(c, width, x, y, text("item.descriptions", "pump")->get().toString());
    // The pump's costs are worded per tile instead of with the default key "cost_per_s".
    y = pump->addInfo(c, static_cast<int32_t>(iw), static_cast<int32_t>(ix), static_cast<int32_t>(y),
                      rt::String("cost_per_tile"));
  }
  y = addHitEffects(c, width, x, y);

  // Storage and stamina costs both go through the efficiency of the same modifier.
  auto efficient = [&](int32_t cost) { return modifyEfficiency(cost, parameters); };
  if (storageCost > 0) y = addStorage(c, width, x, y, storageType, efficient(storageCost));

  // Items with the "eat" action get no stamina line here.
  if (stamina > 0 && !hasActionId(rt::String("eat"))) {
    rt::Ref<Main> main = Main::current();
    // Without a player (menus, the title screen) the raw stamina shows.
    rt::Ref<mining::Player> player = main ? rt::as<mining::Player>(main->player) : nullptr;
    const int32_t s = efficient(player ? getStamina(player) : stamina);
    // The owner's own record when these lines are drawn for an item it uses.
    rt::Ref<ItemInfo> who = owner.as<ItemInfo>();
    // Without an owner the item answers for itself.
    if (!who) who = rt::Ref<ItemInfo>(this);
    const rt::String ratio = attrOf(who->xml, "staminaToStorage");
    // With a ratio on the owner the stamina is shown as a storage cost, drawn with the owner's
    // storageType and not this item's. Stamina 5 at ratio 1.5 is 7.5, rounded to 8; a ratio that
    // is no number counts as 0.
    if (!ratio.isNull()) {
      double r = rt::parseFloat(ratio.view());
      if (std::isnan(r)) r = 0;
      const rt::Ref<Equipment> whoEquipment = rt::as<Equipment>(who);
      y = addStorage(c, width, x, y, whoEquipment ? whoEquipment->storageType : rt::String(),
                     static_cast<int32_t>(std::floor(s * r + 0.5)));
    } else {
      y = placeIconLine(c, x, y, "stamina",
                        rt::make<orvex::common::mutables::Concat>(text("common", "stamina_per_hit"),
                                                                  rt::String(" ") + rt::String::fromInt(s)),
                        0);
    }
  }

  if (equipOn) {
    std::vector<rt::String> ids = equipOn->keys();
    // Sorting by text gives the lines a fixed order that does not depend on how the map yields its
    // keys.
    std::sort(ids.begin(), ids.end(), [](const rt::String& a, const rt::String& b) { return a.std() < b.std(); });
    for (const rt::String& oid : ids) {
      rt::Ref<world::ObjectInfo> info = world::ObjectInfo::_get(oid);
      // Ids that match no object are left out.
      if (!info) continue;
      rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
      // The title is asked for with "this" bound to the object, for titles that refer to it.
      vars->set(rt::String("this"), rt::Dynamic(info));
      if (rt::Ref<Mutable> t = info->getTitle(vars))
        y = _addLine(c, width, x, y, rt::Dynamic(text("item.descriptions", "equipOn")), t->get().toString());
    }
  }
  return ItemInfo::innerAddInfo(c, width, x, y, value, parameters, flag, owner);
}
// ==== end equipment-info ====

}  // namespace mining::item

// Names ItemInfo as the base for reflection. The optional values further down stand for the
// trailing parameters: for addLine a bonus of 0, colon true and plus false.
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
  b.method("innerAddInfo", &Equipment::innerAddInfo, rt::opt(false), rt::opt(rt::Dynamic()))
      .staticMethod("addLine", &Equipment::addLine, rt::opt(0), rt::opt(true), rt::opt(false))
      .staticMethod("toStr", &Equipment::toStr, rt::opt(false))
      .method("addStorage", &Equipment::addStorage);
  // ==== end reflect equipment-info ====
}
