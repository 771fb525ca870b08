/*
 * Keeps one penned animal as a growth slot that can also be handled as an item. An item put in
 * selects the definition, the change handler resets the maturity and works out its rate, and ticks
 * then raise the maturity until completion swaps in the next kind through the same entry path.
 * Maturity and item value are two views of one number: value = maximum - percent. The cached item
 * is built on demand, so changes to percent or name must go through the setters, or drop the
 * cache, to keep both in step.
 */
#include "mining/item/Animal.hpp"

#include <cmath>
#include <string>

#include "mining/Iteration.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Element.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace mining::item {

// The reflection block at the end repeats both texts as literals, so a changed name has to be
// changed there too.
const rt::Atom Animal::UPDATE_ANIMAL("update_crop");
const rt::Atom Animal::UPDATE_NAME("update_name");

namespace {

// Lets a log line be built from an id or attribute that may be null.
std::string textOf(const rt::String& s) { return s.isNull() ? std::string("null") : s.std(); }

// The first "grow" child of a definition, or null.
rt::Ref<rt::Xml> growOf(const rt::Ref<CropInfo>& info) {
  if (!info || !info->xml) return nullptr;
  const rt::Dynamic it = info->xml->elementsNamed(rt::String("grow"));
  // Entries that do not convert to rt::Xml are passed over; the first that does ends the search.
  while (Iteration::hasNext(it))
    if (rt::Ref<rt::Xml> e = Iteration::next(it).as<rt::Xml>()) return e;
  return nullptr;
}

// The maturity the slot record calls "reset", not "moved".
constexpr int32_t kResetPercent = -30000;

}  // namespace

// A null prefix is stored as an empty string because setItem prepends it and getItemId takes its
// length.
Animal::Animal(const rt::Ref<structure::Structure>& owner, const rt::Dynamic& accept, const rt::String& pre)
    : CropSlot(owner), prefix(pre.isNull() ? rt::String("") : pre), acceptAnimal(accept) {}

// Undoes the concatenation in setItem: with prefix "pen_", the definition "pen_chick" gives the
// item id "chick".
rt::String Animal::getItemId() const {
  if (!info || info->id.isNull()) return rt::String();
  return info->id.substr(prefix.length());
}

// ---- putting an animal in ----

void Animal::setItem(const rt::Ref<Item>& item) {
  // Listeners and a chained growth can run during the change and let go of the slot; this
  // reference keeps it alive to the end.
  rt::Ref<Animal> hold(this);
  rt::Ref<CropInfo> kind;
  if (item) {
    // Must be stored before changeCrop, because onCropChanged takes the new name from this field.
    _name = item->getNameStr();
    kind = item->info ? CropInfo::get(prefix + item->info->id) : nullptr;
  } else {
    _name = rt::String();
  }
  changeCrop(kind, _name);
  // Comes last: the change sets percent to 0, and the maximum must be the new kind's. An item of
  // durability 100 with value 30 enters at 70.
  if (item && info) setPercent(getMaxPercent() - item->value);
}

// Ignores its parameter and uses _name, the hand-over field filled by setItem. The cache is
// dropped first so that setName below cannot rename the previous animal's item. Listeners to the
// percent event still see the old name and rate.
void Animal::onCropChanged(const rt::String&) {
  itemCache = nullptr;
  percent = 0;
  dispatchEvent(rt::make<orvexfl::events::IntEvent>(UPDATE_PERCENT, kResetPercent));
  CropSlot::onCropChanged(_name);
  time = 0;
  setName(rt::Dynamic(), _name);
  // The hand-over is used up, so a later change cannot pick up this animal's name.
  _name = rt::String();
  rt::Ref<rt::Xml> grow = growOf(info);
  static const rt::String kTime("time");
  if (!grow || !grow->exists(kTime)) return;
  const rt::String text = grow->get(kTime);
  const double growTime = text.isNull() ? NAN : rt::parseFloat(text.view());
  if (!(growTime > 0) || !std::isfinite(growTime)) {
    // A grow time that is not a number above 0 cannot be divided by: the
    // animal does not mature by itself.
    RT_TRACE(rt::Dynamic(rt::String("Warning: animal " + textOf(info->id) + ": grow time " + textOf(text) +
                                    " is not a number above 0; it does not mature by itself")));
    return;
  }
  // Rounds to the nearest whole gain per tick unit: durability 1000 over 400 tick units is 2.5,
  // stored as 3. A quotient under one half becomes 0, which tick treats as no maturing.
  const double perUnit = std::floor(getMaxPercent() / (growTime * FarmItem::FARM_SPEED) + 0.5);
  // One tick unit at the maximum already matures the animal fully; the cap also keeps the cast
  // within int32_t.
  time = perUnit > getMaxPercent() ? getMaxPercent() : static_cast<int32_t>(perUnit);
}

// Replaces a grown animal by its successor through setItem, keeping its name. A successor that
// arrives fully grown can re-enter this method before setItem returns, which chain_ counts. With
// "to" naming a hen and value 0, the hen enters at its full maximum, and having no "grow" child it
// ends the chain.
void Animal::complete() {
  rt::Ref<rt::Xml> grow = growOf(info);
  if (!grow) return;
  if (chain_ >= MAX_GROW_CHAIN) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: animal " + textOf(info->id) + ": its grow chain changed kind " +
                                    std::to_string(MAX_GROW_CHAIN) + " times at once; it stops here")));
    return;
  }
  static const rt::String kTo("to"), kValue("value"), kAchievement("achievement");
  const rt::String to = grow->get(kTo);
  rt::Ref<ItemInfo> next = ItemInfo::get(to);
  if (!next) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: animal " + textOf(info->id) + ": grows to " + textOf(to) +
                                    ", which is no item; it stays grown")));
    return;
  }
  int32_t value = 0;
  if (grow->exists(kValue)) {
    const rt::String text = grow->get(kValue);
    value = text.isNull() ? 0 : rt::parseInt(text.view()).value_or(0);
  }
  const rt::String achievement = grow->exists(kAchievement) ? grow->get(kAchievement) : rt::String();
  rt::Ref<Animal> hold(this);
  // Counting in a destructor brings chain_ back down even when setItem throws; a count left high
  // would block later growth.
  struct Depth {
    int32_t& n;
    explicit Depth(int32_t& d) : n(d) { ++n; }
    ~Depth() { --n; }
  } depth(chain_);
  setItem(rt::make<Item>(next, value, name));
  if (!achievement.isNull() && orvexfl::achievement::Achievements::instance)
    orvexfl::achievement::Achievements::instance->gainAchievement(achievement);
}

// An empty slot, an unknown item and a missing, unreadable or non-positive durability all give 1,
// so the scale is never empty.
int32_t Animal::getMaxPercent() {
  if (!info) return 1;
  rt::Ref<ItemInfo> def = ItemInfo::_get(getItemId());
  if (!def) return 1;
  const rt::String text = def->get_attr(rt::String("durability"));
  const int32_t d = text.isNull() ? 0 : rt::parseInt(text.view()).value_or(0);
  return d < 1 ? 1 : d;
}

void Animal::setPercent(int32_t value) {
  rt::Ref<Animal> hold(this);
  CropSlot::setPercent(value);
  // Looked at only after the slot's own update, which may have changed the kind and dropped the
  // cache. At 80 of 100 the item's value becomes 20; an equal value is not set again.
  if (itemCache) {
    const int32_t missing = getMaxPercent() - percent;
    if (missing != itemCache->value) itemCache->setValue(missing);
  }
}

int32_t Animal::getTickSpeed() { return 1; }

void Animal::tick(int32_t units) {
  rt::Ref<Animal> hold(this);
  CropSlot::tick(units);
  if (time == 0) return;
  // Summed in 64 bits because units * time can exceed int32_t; the result is limited to
  // 0..0x7FFFFFFF before it is narrowed. For example, 50 with 5 units at rate 3 becomes 65.
  const int64_t next = static_cast<int64_t>(percent) + static_cast<int64_t>(units) * time;
  setPercent(next > 0x7FFFFFFF ? 0x7FFFFFFF : next < 0 ? 0 : static_cast<int32_t>(next));
}

// ---- the item ----

rt::Ref<Item> Animal::getItem(const rt::Dynamic&) {
  // The item starts with the current missing maturity and name; setPercent and setName update this
  // same object afterwards.
  if (!itemCache && info)
    if (rt::Ref<ItemInfo> def = ItemInfo::get(getItemId())) itemCache = rt::make<Item>(def, getMaxPercent() - percent, name);
  return itemCache;
}

void Animal::setName(const rt::Dynamic&, const rt::String& text) {
  if (text == name) return;
  // Stored before the item is renamed, so a nested call with the same text returns at the first
  // test.
  name = text;
  if (itemCache && itemCache->getNameStr() != text) itemCache->setName(text);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(UPDATE_NAME, rt::Dynamic(text)));
}

void Animal::increaseValue(const rt::Dynamic&, int32_t amount) {
  // With a maximum of 100 and percent 70, an amount of 10 leaves 60, and the item's value goes
  // from 30 to 40.
  setPercent(static_cast<int32_t>(static_cast<int64_t>(percent) - amount));
}

void Animal::remove(const rt::Dynamic&) { setItem(nullptr); }

// ---- record ----

void Animal::write(const rt::Ref<rt::io::Output>& out) {
  CropSlot::write(out);
  // An empty slot writes no name; readAnimal tests the definition in the same way, and the two
  // must stay matched or the following data is read out of place.
  if (info) out->writeStr(name);
}

void Animal::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  rt::Ref<Animal> hold(this);
  try {
    readAnimal(in, version);
  } catch (...) {
    // A record cut short leaves what it read in range too.
    keepInRange();
    // An item built before the failed read would show the old animal.
    itemCache = nullptr;
    throw;
  }
}

// The slot's part comes first because it supplies the definition, on which the maximum and the
// presence of a name depend.
void Animal::readAnimal(const rt::Ref<rt::io::Input>& in, int32_t version) {
  readRecord(in, version);
  if (version < RECORD_VERSION) percent = in->readUInt16();
  const int32_t max = getMaxPercent();
  if (version < MATURITY_VERSION) {
    // For these two kinds an old 0 stays 0; for the others it means fully grown.
    const bool keepsZero = info && (info->id == rt::String("wyrm") || info->id == rt::String("cocoon"));
    if (percent == 0 && info && !keepsZero)
      percent = max;
    else
      percent = static_cast<int32_t>(std::floor(percent / 10000.0 * max));
  }
  if (version >= NAME_VERSION && info) name = in->readStr();
  // The products were made before the name (and so the modifier it carries)
  // was known: their times follow the name read.
  retime(name);
  keepInRange();
  itemCache = nullptr;
}

// Starts from the definition's base time rather than the product's current one, so repeated calls
// do not compound the modifier.
void Animal::retime(const rt::String& params) {
  if (!items) return;
  for (int32_t i = 0; i < items->length(); ++i) {
    const rt::Ref<FarmItem>& p = items->get(i);
    if (!p) continue;
    const int32_t t = FarmInfo::modifiedTime(p->info->time, params);
    p->time = t;
  }
}

// ---- display ----

rt::Dynamic Animal::getName() {
  rt::Ref<Item> item = getItem();
  return item ? item->getName() : rt::Dynamic();
}

rt::Dynamic Animal::createIcon() {
  rt::Ref<Item> item = getItem();
  return item ? item->createIcon() : rt::Dynamic();
}

rt::Dynamic Animal::getElement() {
  rt::Ref<Item> item = getItem();
  if (!item || !item->info) return rt::Dynamic();
  return rt::Dynamic(item->info->_getElement(name));
}

int32_t Animal::addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                        double y) {
  // The item's text is drawn first and the slot's continues at the y it returns; without an item
  // the slot starts at y itself.
  double below = y;
  if (rt::Ref<Item> item = getItem())
    if (item->info) below = item->info->_addInfo(target, width, x, y, item->value, name);
  return CropSlot::addInfo(target, width, x, below);
}

}  // namespace mining::item

RT_REGISTER(mining::item::Animal, "com.tamsinvoll.mining.item.Animal", mining::item::CropSlot)
void mining::item::Animal::__reflect(rt::ClassBuilder<Animal>& b) {
  using A = Animal;
  b.ctor<rt::Ref<structure::Structure>, rt::Dynamic, rt::String>(rt::opt(rt::String("")))
      .implements(ItemValue::__staticClass())
      .field("prefix", &A::prefix)
      .field("acceptAnimal", &A::acceptAnimal)
      .field("time", &A::time)
      .field("name", &A::name)
      .field("_name", &A::_name)
      .field("itemCache", &A::itemCache)
      .field("renderer", &A::renderer)
      .method("setItem", &A::setItem)
      .method("getItemId", &A::getItemId)
      .method("getItem", &A::getItem, rt::opt(rt::Dynamic()))
      .method("setName", &A::setName)
      .method("increaseValue", &A::increaseValue)
      .method("remove", &A::remove, rt::opt(rt::Dynamic()))
      .method("onCropChanged", &A::onCropChanged)
      .method("complete", &A::complete)
      .method("getMaxPercent", &A::getMaxPercent)
      .method("setPercent", &A::setPercent)
      .method("getTickSpeed", &A::getTickSpeed)
      .method("tick", &A::tick)
      .method("write", &A::write)
      .method("read", &A::read)
      .method("getName", &A::getName)
      .method("createIcon", &A::createIcon)
      .method("getElement", &A::getElement)
      .method("addInfo", &A::addInfo)
      .staticValue("UPDATE_ANIMAL", rt::Dynamic(rt::String("update_crop")))
      .staticValue("UPDATE_NAME", rt::Dynamic(rt::String("update_name")));
}
