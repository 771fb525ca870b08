/*
 * Reads an equipment cost from its XML element and tests, pays and describes it. cancelRun decides
 * whether the conditions switch the cost off; canRun and run both ask it first, so a cost that is
 * off neither blocks the item nor takes anything. run does not call canRun, so a caller that must
 * not overspend asks canRun beforehand. Amounts are costs when positive and gains when negative
 * throughout, and valueText flips the sign for display.
 */
#include "mining/item/EquipCost.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Storage.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/XmlAttr.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"

namespace mining::item {

namespace {

// A missing attribute reads as 0, which every user of these amounts treats as "no such cost".
int32_t intAttr(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  const rt::String v = xml->get(rt::String(name));
  return v.isNull() ? 0 : orvexfl::XmlAttr::parseInt(v);
}

// The comparison is exact: "True" or "1" gives -1, the opposite condition, and only a missing
// attribute gives 0.
int32_t condition(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  const rt::String v = xml->get(rt::String(name));
  if (v.isNull()) return 0;
  return v.view() == "true" ? 1 : -1;
}

// Whether the condition (tri-state c) fails given whether its state holds.
bool fails(int32_t c, bool holds) { return c != 0 && (c == 1) != holds; }

}  // namespace

// A null element leaves the field defaults, a cost that takes nothing and has no conditions. The
// pool amount comes from the attribute "cost", not from one named after the field.
EquipCost::EquipCost(const rt::Ref<orvexfl::IXml>& xml) {
  if (!xml) return;
  health = intAttr(xml, "health");
  stamina = intAttr(xml, "stamina");
  durability = intAttr(xml, "durability");
  storage = xml->get(rt::String("storage"));
  storageCost = intAttr(xml, "cost");
  daylight = condition(xml, "daylight");
  day = condition(xml, "day");
  injured = condition(xml, "injured");
  full = condition(xml, "full");
  desc = xml->get(rt::String("desc"));
}

// Each condition is tested only when set, and the first that fails ends the search. The area is
// needed only by the daylight and day tests, so a player without one can still be cancelled by the
// two tests before it.
bool EquipCost::cancelRun(const rt::Ref<Player>& player, const rt::String& slot) {
  if (!player) return false;
  if (full != 0) {
    // Without an item in the slot the condition is not met, whichever way
    // it is asked: the cost is off rather than paid for nothing.
    rt::Ref<Item> held = player->equipment ? player->equipment->getItem(slot) : nullptr;
    if (!held) return true;
    // An item's value counts its wear. With durability -5 (a repair of 5) wear of 4 is full, as
    // the repair would be partly wasted, while wear of 5 is not.
    const bool isFull = held->value < std::max(0, -durability);
    if (fails(full, isFull)) return true;
  }
  if (injured != 0) {
    const double max = player->getMaxHealth();
    // The division is done in double; in integers every value below the maximum would give 0.
    const bool isInjured = static_cast<double>(player->health) / max < 1.0;
    if (fails(injured, isInjured)) return true;
  }
  rt::Ref<world::Area> area = player->getArea();
  if (!area) return false;
  if (daylight != 0) {
    // floor keeps negative rows in the right group of 16: yTile 40 gives 2 and yTile -1 gives -1,
    // where truncation would give 0.
    const bool light = Main::getSunlight(area, std::floor(player->yTile / 16.0)) > 0.8;
    if (fails(daylight, light)) return true;
  }
  if (day != 0) {
    const double hour = Main::_getGameTime();
    // Hours 5 and 20 themselves still count as day.
    const bool night = hour < 5 || hour > 20;
    // With day 1 the cost is off at night; with day -1 the comparison is false, so it is off when
    // it is not night.
    if ((day == 1) == night) return true;
  }
  return false;
}

// A cost that is switched off answers true, as there is nothing to afford. A null player gets past
// cancelRun and is refused on the next line.
bool EquipCost::canRun(const rt::Ref<Player>& player, const rt::String& slot) {
  if (cancelRun(player, slot)) return true;
  if (!player) return false;
  // Only wear can be refused, not repair, and wear needs an item in the slot to take it.
  if (durability > 0) {
    const rt::Ref<EquipmentSlots>& eq = player->equipment;
    rt::Ref<Item> worn = eq ? eq->getItem(slot) : nullptr;
    rt::Ref<ItemInfo> held = worn ? worn->info : nullptr;
    if (!held) return false;
    const rt::String breakable = held->xml ? held->xml->get(rt::String("breakable")) : rt::String();
    // The limit applies only to items marked breakable="false". With a maximum of 100 and a cost
    // of 10, wear of 90 passes and 91 is refused. Without a durability attribute the maximum is 0.
    if (!breakable.isNull() && breakable.view() == "false") {
      const rt::String d = held->xml->get(rt::String("durability"));
      const int64_t max = d.isNull() ? 0 : orvexfl::XmlAttr::parseInt(d);
      // Widening to 64 bits keeps the sum from overflowing.
      if (static_cast<int64_t>(worn->value) + durability > max) return false;
    }
  }
  if (!storage.isNull() && storageCost > 0) {
    // This test can change the player: getPool creates and announces a pool that does not exist
    // yet.
    rt::Ref<Storage> pool = getPool(player, storage);
    if (pool && pool->cached_value < storageCost) return false;
  }
  return true;
}

// The conditions are checked once, before the first payment, so losing health here cannot switch
// an "injured" condition halfway through.
void EquipCost::run(const rt::Ref<Player>& player, const rt::String& slot) {
  if (!player || cancelRun(player, slot)) return;
  if (health < 0) player->addHealth(-health);
  else if (health > 0) player->loseHealth(health);
  if (stamina < 0) player->addStamina(-stamina);
  else if (stamina > 0) player->loseStamina(stamina);
  // The sign passes through unchanged: positive adds wear, negative takes it away.
  if (durability != 0 && player->equipment) player->equipment->increaseValue(player, slot, durability);
  if (!storage.isNull() && storageCost != 0) {
    // addValue takes a change, so the cost is negated: a cost of 3 adds -3, a gain of -3 adds 3.
    if (rt::Ref<Storage> pool = getPool(player, storage)) pool->addValue(-storageCost);
  }
}

rt::Ref<Storage> EquipCost::getPool(const rt::Ref<Player>& player, const rt::String& name) {
  if (!player || name.isNull()) return nullptr;
  if (!player->storage) player->storage = rt::make<rt::StringMap<rt::Ref<Storage>>>();
  // An entry that holds null counts as missing and is replaced below.
  if (const rt::Ref<Storage>* s = player->storage->find(name); s && *s) return *s;
  auto pool = rt::make<Storage>(name, player->inventory);
  // The pool is updated and entered before the event goes out, so a listener that calls getPool
  // finds this pool instead of making a second one.
  pool->update();
  player->storage->set(name, pool);
  player->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(Player::ADD_STORAGE, rt::Dynamic(pool)));
  return pool;
}

rt::Ref<orvex::common::mutables::Mutable> EquipCost::getDesc(const rt::String& key) {
  if (!desc.isNull()) {
    rt::Ref<orvex::common::mutables::Mutable> t = orvex::common::Lang::getTextFromTitle(desc);
    if (t) return t;
  }
  // The order decides when several conditions are set: injured 1 with day 1 gives "_injured".
  // injured -1 has no suffix and falls through to the others. Key "cost_per_s" with daylight -1
  // gives "cost_per_s_darkness".
  const char* suffix = "";
  if (injured == 1) suffix = "_injured";
  else if (daylight == 1) suffix = "_daylight";
  else if (daylight == -1) suffix = "_darkness";
  else if (day == 1) suffix = "_day";
  else if (day == -1) suffix = "_night";
  else if (full == 1) suffix = "_undamaged";
  else if (full == -1) suffix = "_damaged";
  return orvex::common::Lang::getText(rt::String("item.descriptions"), key + rt::String(suffix));
}

// An amount of 5 gives "-5" and -3 gives "+3". The negation is done in double because -INT32_MIN
// does not fit an int32_t.
rt::String EquipCost::valueText(int32_t amount) {
  const double v = -static_cast<double>(amount);
  const double rounded = std::floor(v * 100 + 0.5) / 100;
  rt::String text = rt::String::fromFloat(rounded);
  return v > 0 ? rt::String("+") + text : text;
}

int32_t EquipCost::addLine(const rt::Ref<platform::display::DisplayObjectContainer>& sprite, int32_t width,
                           int32_t x, int32_t y, const rt::String& name, int32_t amount, bool colon,
                           const rt::String& key) {
  if (!sprite) rt::throwString(rt::kNullObjectReference);
  // Only a name with a tile gets an icon; the text then moves 10 to the right and loses 10 of its
  // width, so the right edge stays put.
  if (rt::Ref<tiles::Tile> tile = tiles::Tile::get(name)) {
    rt::Ref<platform::display::DisplayObject> icon = ItemInfo::_createIcon(rt::Dynamic(tile));
    icon->set_x(x);
    icon->set_y(y);
    sprite->addChild(icon);
    x += 10;
    width -= 10;
  }
  rt::Ref<orvex::common::mutables::Mutable> descText = getDesc(key);
  rt::String line = descText ? descText->get().toStringOrNull() : rt::String();
  if (line.isNull()) line = rt::String("");
  line = line.replace(rt::String("{value}"), valueText(amount));
  rt::Ref<rt::Object> title = orvex::common::Lang::getText(rt::String("common"), name);
  return static_cast<int32_t>(ItemInfo::_addLine(sprite, width, x, y, rt::Dynamic(title), line, colon));
}

// y is handed from line to line, and zero parts leave it alone, so a cost with nothing to show
// returns the y it was given. Wear gets no line.
int32_t EquipCost::addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& sprite, int32_t width, int32_t x, int32_t y, const rt::String& key) {
  if (health != 0) y = addLine(sprite, width, x, y, rt::String("health"), health, false, key);
  if (stamina != 0) y = addLine(sprite, width, x, y, rt::String("stamina"), stamina, false, key);
  if (!storage.isNull() && storageCost != 0) y = addLine(sprite, width, x, y, storage, storageCost, true, key);
  return y;
}

}  // namespace mining::item

RT_REGISTER(mining::item::EquipCost, "com.tamsinvoll.mining.item.EquipCost", rt::Object)
void mining::item::EquipCost::__reflect(rt::ClassBuilder<EquipCost>& b) {
  // Default arguments are not part of a member function pointer, so they are repeated here and
  // must match those in the class declaration.
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("health", &EquipCost::health)
      .field("stamina", &EquipCost::stamina)
      .field("durability", &EquipCost::durability)
      .field("storage", &EquipCost::storage)
      .field("storageCost", &EquipCost::storageCost)
      .field("daylight", &EquipCost::daylight)
      .field("day", &EquipCost::day)
      .field("injured", &EquipCost::injured)
      .field("full", &EquipCost::full)
      .field("desc", &EquipCost::desc)
      .method("cancelRun", &EquipCost::cancelRun)
      .method("canRun", &EquipCost::canRun)
      .method("run", &EquipCost::run)
      .method("getDesc", &EquipCost::getDesc, rt::opt(rt::String("cost_per_s")))
      .method("addLine", &EquipCost::addLine, rt::opt(false), rt::opt(rt::String("cost_per_s")))
      .method("addInfo", &EquipCost::addInfo, rt::opt(rt::String("cost_per_s")))
      .staticMethod("getPool", &EquipCost::getPool)
      .staticMethod("valueText", &EquipCost::valueText);
}
