/*
 * Keeps a stack's counts by custom name and value, and converts them to and from the save record.
 * Changes reach a Values object through getValues; the total in count is kept beside these maps,
 * and add updates both. On reading, read handles the plain old format itself and leaves the rest
 * to loadBody, which readBody, loadWith and load share, each with its own way to store a pair. On
 * writing, names or values other than 0 call for pairs; otherwise the plain total is enough.
 */
#include "mining/item/ItemData.hpp"

#include <algorithm>

#include "mining/item/Item.hpp"
#include "mining/item/ItemDataIterator.hpp"
#include "runtime/Function.hpp"
#include "runtime/MapBase.hpp"

namespace mining::item {

namespace {
// The markers share the u16 range with the data, so kMaxCount, the largest word below both, caps
// values as well as counts.
constexpr int32_t kEnd = 0xFFFF;
constexpr int32_t kName = 0xFFFE;
constexpr int32_t kMaxCount = 0xFFFD;
}  // namespace

namespace _ItemData {

Values::Values() : valueMap(rt::make<rt::IntMap<int32_t>>()) {}

int32_t Values::add(int32_t count, int32_t value) {
  // Values live within 0..0xFFFD, so no entry meets the record's markers.
  value = Item::clampValue(value);
  const int32_t* found = valueMap->find(value);
  const int32_t cur = found ? *found : 0;
  // The number to take away, in 64 bits because the negative of the lowest int32_t does not fit in
  // 32.
  const int64_t remove = -static_cast<int64_t>(count);
  // The test is strict, so an entry that is used up exactly gets removed below instead of staying
  // with 0. Adding 0 to a missing value does store an entry of 0.
  if (count >= 0 || cur > remove) {
    valueMap->set(value, cur + count);
    return 0;
  }
  valueMap->remove(value);
  if (cur == remove) return 0;
  // With 2 of value 0 and 4 of value 5, add(-5, 0) uses up the first entry and leaves rest at 3;
  // value 5 drops to 1 and rest becomes 3 - 4 = -1. The full c is subtracted even when only part
  // was taken, so callers must treat every result of 0 or less as done.
  int64_t rest = remove - cur;
  for (int32_t key : valueMap->keys()) {
    const int32_t c = valueMap->get(key);
    if (c > rest)
      valueMap->set(key, static_cast<int32_t>(c - rest));
    else
      valueMap->remove(key);
    rest -= c;
    if (rest < 1) return static_cast<int32_t>(rest);
  }
  return static_cast<int32_t>(rest);
}

void Values::changeValue(int32_t from, int32_t to) {
  from = Item::clampValue(from);
  to = Item::clampValue(to);
  const int32_t* found = valueMap->find(from);
  if (!found || *found <= 0) return;
  if (*found == 1)
    valueMap->remove(from);
  else
    valueMap->set(from, *found - 1);
  // Looked up only after `from` was written, so equal values cancel out: a count of 3 goes to 2
  // and back to 3.
  const int32_t* t = valueMap->find(to);
  valueMap->set(to, t ? *t + 1 : 1);
}

int32_t Values::getValueCount(int32_t value) {
  const int32_t* found = valueMap->find(value);
  return found ? *found : 0;
}

// Value 0 does not count, since a plain total can stand for it; negative values do not either,
// since write skips them.
bool Values::hasDurability() {
  for (const auto& e : *valueMap)
    if (writable(e.key) && e.key != 0 && e.value > 0) return true;
  return false;
}

bool Values::hasValue() {
  for (const auto& e : *valueMap)
    if (writable(e.key) && e.value >= 1) return true;
  return false;
}

void Values::write(const rt::Ref<rt::io::Output>& out) {
  for (const auto& e : *valueMap) {
    const int32_t v = e.key, c = e.value;
    if (!writable(v)) continue;
    out->writeUInt16(std::min(v, kMaxCount));
    out->writeUInt16(std::min(c, kMaxCount));
  }
}

}  // namespace _ItemData

using _ItemData::Values;

rt::Ref<rt::Array<rt::String>> ItemData::oldDurability;
rt::Ref<rt::StringMap<bool>> ItemData::oldDurabilityMap;

void ItemData::resetStatics() {
  oldDurability = rt::make<rt::Array<rt::String>>(std::vector<rt::String>{
      rt::String("iron_pickaxe"), rt::String("iron_sword"), rt::String("iron_armor"), rt::String("buckler"),
      rt::String("rusty_axe"), rt::String("steel_pickaxe"), rt::String("steel_sword"), rt::String("steel_armor"),
      rt::String("kite_shield"), rt::String("ice_shield"), rt::String("fishing_rod")});
  // The map is derived from the list; dropping it makes the next hasOldDurability call rebuild it,
  // otherwise a changed list would go unnoticed.
  oldDurabilityMap = nullptr;
}

namespace {
// Must stay below the definitions of the two statics: initialisation within a source file follows
// their order.
const bool kStaticsReady = (ItemData::resetStatics(), true);
}  // namespace

// The base gets 0 because add raises the total itself; passing count there would double it. A
// count of 0 or less gives an empty stack.
ItemData::ItemData(rt::Ref<ItemInfo> item, int32_t count, int32_t value, rt::String name) : ItemCt(std::move(item), 0) {
  if (count > 0) add(count, value, name);
}

// Hands out the live object: a change made through it alters the stack's entries but not its
// total.
rt::Ref<Values> ItemData::getValues(const rt::String& name, bool lookUpOnly) {
  if (name.isNull()) {
    if (!values && !lookUpOnly) values = rt::make<Values>();
    return values;
  }
  if (!nameMap) {
    if (lookUpOnly) return nullptr;
    nameMap = rt::make<rt::StringMap<rt::Ref<Values>>>();
  }
  if (const rt::Ref<Values>* found = nameMap->find(name)) return *found;
  if (lookUpOnly) return nullptr;
  auto made = rt::make<Values>();
  nameMap->set(name, made);
  return made;
}

// With 1 item named "A" and 4 unnamed ones, all of value 0, add(-3, 0, "A") takes the named one,
// leaving r at 2, then 2 unnamed ones. A map already used up returns r unchanged, so visiting it
// again does no harm. The total falls by the full 3 at once, whatever the maps hold.
void ItemData::add(int32_t n, int32_t value, const rt::String& name) {
  count += n;
  int32_t r = getValues(name)->add(n, value);
  if (r > 0 && values) r = values->add(-r, value);
  if (r > 0 && nameMap) {
    for (const rt::String& key : nameMap->keys()) {
      r = nameMap->get(key)->add(-r, value);
      if (r <= 0) break;
    }
  }
}

int32_t ItemData::getValueCount(int32_t value, const rt::String& name) {
  rt::Ref<Values> map = getValues(name, true);
  return map ? map->getValueCount(value) : 0;
}

void ItemData::changeValue(const rt::String& name, int32_t from, int32_t to) {
  if (rt::Ref<Values> map = getValues(name, true)) map->changeValue(from, to);
}

void ItemData::changeName(int32_t value, const rt::String& from, const rt::String& to, int32_t n) {
  rt::Ref<Values> source = getValues(from, true);
  // All or nothing: without this test the removal would spill over to other values of the same
  // name. The total needs no change, as items only move between maps.
  if (!source || source->getValueCount(value) < n) return;
  source->add(-n, value);
  getValues(to)->add(n, value);
}

bool ItemData::hasName() {
  if (!nameMap) return false;
  for (const auto& e : *nameMap)
    if (e.value->hasValue()) return true;
  return false;
}

rt::Ref<ItemDataIterator> ItemData::getItemValues() { return rt::make<ItemDataIterator>(rt::Ref<ItemData>(this)); }

void ItemData::write(const rt::Ref<rt::io::Output>& out) {
  if (hasName()) {
    // Unnamed pairs must come before the first name marker, because a reader assigns pairs to the
    // last name it met.
    if (values && values->hasValue()) values->write(out);
    for (const auto& e : *nameMap) {
      const rt::String& key = e.key;
      const rt::Ref<Values>& map = e.value;
      if (!map->hasValue()) continue;
      out->writeUInt16(kName);
      out->writeStr(key);
      map->write(out);
    }
    out->writeUInt16(kEnd);
  } else if (values && values->hasDurability()) {
    values->write(out);
    out->writeUInt16(kEnd);
  } else {
    // Twelve unnamed items of value 0 become the two words 0xFFFF and 12.
    out->writeUInt16(kEnd);
    out->writeUInt16(clampCount(count));
  }
}

rt::Ref<rt::IntMap<int32_t>> ItemData::_valueFunc(const rt::String& name) { return getValues(name)->valueMap; }

void ItemData::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  // Up to version 27 a record is a bare count; 28 and 29 have the longer form only for the listed
  // ids; from 30 on it is used throughout. Without an item the id is null, which counts as not
  // listed.
  const bool plain = version <= 27 || ((version == 28 || version == 29) && !hasOldDurability(item ? item->id : rt::String()));
  if (plain) {
    count = in->readUInt16();
    getValues(rt::String())->valueMap->set(0, count);
    return;
  }
  // Expects a stack without entries: the total is replaced, while pairs are added to what the maps
  // already hold.
  count = readBody(in, version);
}

bool ItemData::hasOldDurability(const rt::String& id) {
  if (!oldDurabilityMap) {
    oldDurabilityMap = rt::make<rt::StringMap<bool>>();
    if (oldDurability)
      for (const rt::String& s : oldDurability->items()) oldDurabilityMap->set(s, true);
  }
  return !id.isNull() && oldDurabilityMap->exists(id);
}

int32_t ItemData::clampCount(int32_t n) { return n < 0xFFFE ? n : kMaxCount; }

namespace {
// The record body; `put(name, value, count, replace)` stores one count (no
// callback: the record is only consumed).
template <class Put>
int32_t loadBody(const rt::Ref<rt::io::Input>& in, int32_t version, bool store, Put put) {
  // A name holds until the next marker. The words 0, 1, then a name section with 5, 2, then 0xFFFF
  // give one unnamed item of value 0, two named ones of value 5, and a total of 3.
  rt::String name;
  int32_t total = 0;
  int32_t w = in->readUInt16();
  if (w == kEnd) {
    // Before version 30 a leading end marker is the whole record; reading another word would eat
    // into the data that follows.
    if (version < 30) return 0;
    const int32_t c = in->readUInt16();
    if (c > 0 && store) put(rt::String(), 0, c, true);
    return c;
  }
  while (true) {
    if (w == kName) {
      rt::String s = in->readStr();
      name = s.isNull() ? s : ItemInfo::sortParameters(s);
      w = in->readUInt16();
      if (w == kEnd) break;
      // A section without pairs: the next word may start another one.
      if (w == kName) continue;
    }
    const int32_t c = in->readUInt16();
    // Counted even when nothing is stored, so a caller can skip a record and still learn its
    // total.
    total += c;
    if (c > 0 && store) put(name, w, c, false);
    w = in->readUInt16();
    if (w == kEnd) break;
  }
  return total;
}
}  // namespace

// Fills this stack's maps as loadWith with _valueFunc would, without the
// std::function and the map reference each call hands back: every stored
// stack of a saved area is read through here, a few pairs each.
int32_t ItemData::readBody(const rt::Ref<rt::io::Input>& in, int32_t version) {
  return loadBody(in, version, true, [this](const rt::String& name, int32_t value, int32_t c, bool replace) {
    _ItemData::Values* v;
    rt::Ref<_ItemData::Values> named;
    if (name.isNull()) {
      if (!values) values = rt::make<_ItemData::Values>();
      v = values.get();
    } else {
      named = getValues(name);
      v = named.get();
    }
    rt::IntMap<int32_t>* m = v->valueMap.get();
    if (!m) return;
    const int32_t* cur = m->find(value);
    m->set(value, replace || !cur ? c : *cur + c);
  });
}

int32_t ItemData::loadWith(const rt::Ref<rt::io::Input>& in, int32_t version,
                           const std::function<rt::Ref<rt::IntMap<int32_t>>(const rt::String&)>& mapFor) {
  return loadBody(in, version, static_cast<bool>(mapFor),
                  [&](const rt::String& name, int32_t value, int32_t c, bool replace) {
                    rt::Ref<rt::IntMap<int32_t>> m = mapFor(name);
                    if (!m) return;
                    const int32_t* cur = m->find(value);
                    m->set(value, replace || !cur ? c : *cur + c);
                  });
}

int32_t ItemData::load(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& mapFor) {
  rt::Ref<rt::Function> fn = rt::fromDynamic<rt::Ref<rt::Function>>(mapFor);
  // Without a function the record is still read to its end, leaving the stream at the data behind
  // it.
  return loadBody(in, version, static_cast<bool>(fn),
                  [&](const rt::String& name, int32_t value, int32_t c, bool replace) {
                    rt::Ref<rt::MapBase> m = rt::fromDynamic<rt::Ref<rt::MapBase>>((*fn)(rt::Dynamic(name)));
                    if (!m) return;
                    const rt::Dynamic key(value);
                    const int32_t cur = replace || !m->existsDyn(key) ? 0 : m->getDyn(key).toInt();
                    m->setDyn(key, rt::Dynamic(cur + c));
                  });
}

}  // namespace mining::item

RT_REGISTER(mining::item::_ItemData::Values, "com.tamsinvoll.mining.item._ItemData.Values", rt::Object)
void mining::item::_ItemData::Values::__reflect(rt::ClassBuilder<Values>& b) {
  b.ctor<>()
      .field("valueMap", &Values::valueMap)
      .method("add", &Values::add)
      .method("changeValue", &Values::changeValue)
      .method("getValueCount", &Values::getValueCount)
      .method("hasDurability", &Values::hasDurability)
      .method("hasValue", &Values::hasValue)
      .method("write", &Values::write);
}

RT_REGISTER(mining::item::ItemData, "com.tamsinvoll.mining.item.ItemData", mining::item::ItemCt)
void mining::item::ItemData::__reflect(rt::ClassBuilder<ItemData>& b) {
  // The optional arguments below repeat the defaults declared in the header and must change along
  // with them.
  b.ctor<rt::Ref<ItemInfo>, int32_t, int32_t, rt::String>()
      .field("nameMap", &ItemData::nameMap)
      .field("values", &ItemData::values)
      .staticField("oldDurability", &ItemData::oldDurability)
      .staticField("oldDurabilityMap", &ItemData::oldDurabilityMap)
      .method("add", &ItemData::add)
      .method("getValues", &ItemData::getValues, rt::opt(false))
      .method("getValueCount", &ItemData::getValueCount)
      .method("changeValue", &ItemData::changeValue)
      .method("changeName", &ItemData::changeName, rt::opt(1))
      .method("hasName", &ItemData::hasName)
      .method("getItemValues", &ItemData::getItemValues)
      .method("write", &ItemData::write)
      .method("read", &ItemData::read)
      .method("_valueFunc", &ItemData::_valueFunc)
      .staticMethod("hasOldDurability", &ItemData::hasOldDurability)
      .staticMethod("clampCount", &ItemData::clampCount)
      .staticMethod("load", &ItemData::load, rt::opt(rt::Dynamic()));
}
