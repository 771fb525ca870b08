/*
 * Builds item definitions from XML and keeps them in two shared maps, one for definitions by id
 * and one for aliases. loadItem is the way in: a plain element goes through create and add, while
 * an alias element becomes an Item on top of an existing definition, so a base has to be loaded
 * before its aliases. Both kinds also get a world object under their id. Of the lookups, get
 * reports a miss, whereas _get, exists and getAlias stay silent.
 */
#include "mining/item/ItemInfo.hpp"

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Registry.hpp"
#include "mining/item/EquipCost.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Identify.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/iteminfo/Internal.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/NullIterator.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Std.hpp"
#include "tiles/Tile.hpp"

#include <string>
#include <vector>

namespace mining::item {

using namespace iteminfo_detail;

// Either map may be null, before anything is loaded and after reset, so the lookups test for that
// first.
rt::Ref<rt::StringMap<rt::Ref<ItemInfo>>> ItemInfo::items;
rt::Ref<rt::StringMap<rt::Ref<Item>>> ItemInfo::aliases;

namespace {

// The first child element of that name as a view, or null.
rt::Ref<orvexfl::IXml> firstView(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  if (!xml) return nullptr;
  rt::Dynamic it = xml->elementPathsNamed(rt::String(name));
  if (it.isNull() || !Iteration::hasNext(it)) return nullptr;
  return Iteration::next(it).cast<orvexfl::IXml>();
}

// The amount of a vital attribute and whether it is a percentage.
void readAmount(const rt::Ref<orvexfl::IXml>& xml, const char* name, int32_t& amount, bool& percent) {
  rt::String text = xml->get(rt::String(name));
  amount = readInt(text);
  // "25%" sets the flag and "25" clears it. An amount of 0 leaves it alone, since a percentage of
  // nothing is nothing.
  if (amount != 0) percent = text.endsWith(rt::String("%"));
}

}  // namespace

// A definition made from an id alone has no XML, so get_attr answers null for each attribute.
ItemInfo::ItemInfo(rt::String id) : id(std::move(id)) {
  actions = rt::make<rt::Array<rt::Ref<rt::Object>>>();
  slots = rt::make<rt::Array<rt::String>>();
  type = ItemCategory::default_type;
}

ItemInfo::ItemInfo(const rt::Ref<orvexfl::IXml>& element) {
  // create hands a null element on to here, where it ends in a thrown string instead of a null
  // access.
  if (!element) rt::throwString(rt::String("Null Object Reference"));
  id = element->get(rt::String("id"));
  rt::String typeId = element->get(rt::String("type"));
  if (!typeId.isNull() && typeId == "none") {
    type = ItemCategory::none;
  } else {
    rt::Ref<ItemCategory> found;
    if (!typeId.isNull() && ItemCategory::types) found = ItemCategory::types->get(typeId);
    // An unknown or missing type is not an error; the item gets the default type.
    type = found ? found : ItemCategory::default_type;
  }
  cost = readInt(element->get(rt::String("cost")));
  xml = element;
  actions = rt::make<rt::Array<rt::Ref<rt::Object>>>();
  // Reads type, xml and actions, so all three must be set by now.
  readActions();
  rt::String w = element->get(rt::String("weight"));
  weight = w.isNull() ? 0.0 : rt::Std::parseFloat(w);
  animation = element->get(rt::String("animation"));
  readAmount(element, "health", health, health_p);
  readAmount(element, "stamina", stamina, stamina_p);
  readAmount(element, "oxygen", oxygen, oxygen_p);
  // eatStorage names the pool that getStorage looks up. Only with it is the value attribute read
  // as a storage amount.
  if (element->exists(rt::String("eatStorage"))) readAmount(element, "value", storage, storage_p);
  rt::String c = element->get(rt::String("color"));
  // The attribute holds bare hex digits, so the prefix is added before parsing.
  if (!c.isNull()) color = readInt(rt::String("0x") + c);
  rt::String cs = element->get(rt::String("colorScale"));
  if (!cs.isNull()) colorScale = rt::Std::parseFloat(cs);
  if (rt::Ref<rt::Xml> l = world::ObjectInfo::firstChild(element, rt::String("light")))
    light = rt::make<world::LightInfo>(rt::Ref<rt::Object>(l));
  if (auto e = firstView(element, "equipCost")) equipCost = rt::make<EquipCost>(e);
  if (auto e = firstView(element, "identify")) identify = rt::make<Identify>(rt::Dynamic(e));
  slots = rt::make<rt::Array<rt::String>>();
  for (const auto& use : children(element, "use")) {
    rt::String slot = use->get(rt::String("slot"));
    if (!slot.isNull()) slots->push(slot);
  }
  // 65535 is the largest unsigned 16-bit number, the same limit that loadItem keeps alias values
  // to. Throwing here means loadItem never reaches add, so such an item is not registered.
  if (element->exists(rt::String("durability")) && readInt(element->get(rt::String("durability"))) > 65535)
    rt::throwString(rt::String("Max item durability is 65535"));
}

ItemInfo::~ItemInfo() = default;

rt::String ItemInfo::get_attr(const rt::String& name) const { return xml ? xml->get(name) : rt::String(); }

rt::Ref<Item> ItemInfo::asItem(int32_t value, const rt::String& name) {
  return rt::make<Item>(rt::Ref<ItemInfo>(this), value, name);
}

// One of these attributes is enough to make an Equipment. Presence is what counts, so attack="0"
// qualifies too.
rt::Ref<ItemInfo> ItemInfo::create(const rt::Ref<orvexfl::IXml>& xml) {
  static const char* const kEquipment[] = {"slot",  "attack", "cut",      "spirit", "defense",
                                           "range", "mine",   "capacity", "fishing"};
  if (xml)
    for (const char* a : kEquipment)
      if (xml->exists(rt::String(a))) return rt::make<Equipment>(xml);
  return rt::make<ItemInfo>(xml);
}

namespace {

// Registers the world-object definition of an item or an alias, unless the
// id already names another kind of world object.
void registerObject(const rt::Ref<ItemInfo>& item, const rt::String& id, const rt::String& name) {
  // An alias passes its own id; a plain item passes null and its definition's id is used for the
  // check.
  const rt::String objectId = id.isNull() ? item->id : id;
  if (!objectId.isNull() && world::ObjectInfo::info)
    if (const rt::Ref<world::ObjectInfo>* held = world::ObjectInfo::info->find(objectId))
      if (*held && !rt::as<world::ItemObjectInfo>(*held)) return;
  world::ObjectInfo::loadInfo(rt::make<world::ItemObjectInfo>(item, id, name));
}

}  // namespace

void ItemInfo::loadItem(const rt::Ref<orvexfl::IXml>& xml) {
  if (!xml) return;
  rt::String aliasId = xml->get(rt::String("alias"));
  if (!aliasId.isNull()) {
    // On an alias element, id names the base. If that is not loaded, get reports the miss and the
    // alias is dropped.
    rt::Ref<ItemInfo> base = get(xml->get(rt::String("id")));
    if (!base) return;
    if (!aliases) aliases = rt::make<rt::StringMap<rt::Ref<Item>>>();
    int32_t value = 0;
    // The stored value is the base's durability minus the alias's value: 100 and 30 store 70,
    // while 100 and 130 give -30, which is clamped to 0. Without the attribute the value stays 0.
    // The subtraction runs in 64 bits so that it can't overflow before the check.
    if (xml->exists(rt::String("value"))) {
      // Values are saved in 16 bits: keep them in range so the save still writes.
      int64_t v = int64_t(readInt(base->get_attr(rt::String("durability")))) - readInt(xml->get(rt::String("value")));
      if (v < 0 || v > 65535) {
        int64_t clamped = v < 0 ? 0 : 65535;
        RT_TRACE(rt::Dynamic(rt::String("Warning: alias ") + aliasId + " value " + rt::Std::string(rt::Dynamic(double(v))) +
                             " clamped to " + rt::Std::string(rt::Dynamic(int32_t(clamped)))));
        v = clamped;
      }
      value = int32_t(v);
    }
    // Storing the alias id in the text is what lets getPlace find the alias's own world object
    // later.
    rt::String text = setParameter(xml->get(rt::String("name")), rt::String("a"), aliasId);
    for (const auto& p : children(xml, "parameter")) {
      rt::String key = p->get(rt::String("id"));
      if (key.isNull() || key.empty()) continue;
      // Parameter keys are one character long, so an id of "color" is stored under "c".
      text = setParameter(text, key.charAt(0), p->get(rt::String("value")));
    }
    aliases->set(aliasId, rt::make<Item>(base, value, text));
    registerObject(base, aliasId, text);
    return;
  }
  rt::Ref<ItemInfo> item = create(xml);
  add(item);
  if (!item->id.isNull()) registerObject(item, rt::String(), rt::String());
}

rt::Ref<ItemInfo> ItemInfo::_get(const rt::String& id) {
  if (!items || id.isNull()) return nullptr;
  return items->get(id);
}

void ItemInfo::raiseMissing() { Main::error = true; }

// A null or empty id is a quiet miss, so optional attributes can be passed straight in, as
// getBroken does with "broken". Other misses are traced and set Main::error.
rt::Ref<ItemInfo> ItemInfo::get(const rt::String& id) {
  rt::Ref<ItemInfo> found = _get(id);
  if (!found && !id.isNull() && !id.empty()) {
    RT_TRACE(rt::Dynamic(rt::String("No Item found: ") + id));
    raiseMissing();
  }
  return found;
}

bool ItemInfo::exists(const rt::String& id) { return items && !id.isNull() && items->exists(id); }

rt::Ref<Item> ItemInfo::getAlias(const rt::String& id) {
  if (!aliases || id.isNull()) return nullptr;
  return aliases->get(id);
}

rt::Dynamic ItemInfo::getAll() {
  // An iterator is returned even when nothing is loaded, so callers can loop without a null test.
  if (!items) return rt::Dynamic(rt::make<orvex::common::NullIterator>());
  return rt::Dynamic(items->valuesIterator());
}

void ItemInfo::add(const rt::Ref<ItemInfo>& item) {
  Registry::store(items, item->id, item, "Overwrite Item: ");
}

// Looks the item up directly instead of through get, so an unknown id is simply not powered and
// raises no error.
bool ItemInfo::isPowered(const rt::String& id) {
  if (!items || id.isNull()) return false;
  const rt::Ref<ItemInfo>* item = items->find(id);
  if (!item || !*item) return false;
  const rt::String v = (*item)->get_attr(rt::String("powered"));
  return !v.isNull() && v == std::string_view("true");
}

void ItemInfo::reset() {
  items = nullptr;
  aliases = nullptr;
}

// Compares by character code, so "Z" sorts before "a".
bool ItemInfo::lessThan(const rt::String& a, const rt::String& b) { return a.view() < b.view(); }

rt::Ref<platform::display::DisplayObject> ItemInfo::_createIcon(const rt::Dynamic& tile) {
  return tiles::Tile::makeIcon(tile);
}

}  // namespace mining::item
