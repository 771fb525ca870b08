/*
 * Runs the life of one growth slot: choosing its crop, ageing the products, spending fertilizer,
 * harvesting, and saving or restoring it all. Each product counts down in `growth`, where 0 means
 * ready, and ticking, harvesting and the record all work on that number. A tick first settles its
 * speed, which may use up fertilizer, then shortens the products allowed to grow at the current
 * hour. Reading goes through the same crop change as planting, so the products exist before their
 * stored growth is filled in. Events run listeners in the middle of these steps, so the methods
 * hold the slot alive.
 */
#include "mining/item/CropSlot.hpp"
#include "mining/item/InfoItem.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Structure.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::item {

const rt::Atom CropSlot::PREPARE_CHANGE_CROP("prepare_change_crop");
const rt::Atom CropSlot::UPDATE_CROP("update_crop");
const rt::Atom CropSlot::UPDATE_PERCENT("update_percent");
const rt::Atom CropSlot::HARVEST("harvest");
rt::Ref<rt::Function> CropSlot::clock;
rt::Ref<rt::StringMap<rt::Ref<rt::Array<rt::String>>>> CropSlot::oldMap;

// The owner is kept as a weak reference, so `getStructure` gives null once the structure is gone.
CropSlot::CropSlot(const rt::Ref<structure::Structure>& owner)
    : items(rt::make<rt::Array<rt::Ref<FarmItem>>>()), structure_(owner) {}

rt::Ref<structure::Structure> CropSlot::getStructure() const { return structure_.lock(); }

// ---- clock ----

double CropSlot::gameTime() {
  if (clock) return clock->call({}).toFloat();
  rt::Ref<Main> app = Main::running();
  // A negative clock counts as noon too, so products grow as by day until the game has a real
  // hour.
  if (!app || app->game_time < 0) return 12;
  return app->game_time;
}

bool CropSlot::isDay(double hour) { return hour >= 5 && hour <= 20; }

// ---- changing the crop ----

void CropSlot::changeCrop(const rt::Ref<CropInfo>& crop, const rt::String& params) {
  rt::Ref<CropSlot> hold(this);
  // Listeners of this first event still see the old `info` and its products; those of the last one
  // see the new state complete.
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(PREPARE_CHANGE_CROP, rt::Dynamic(hold)));
  info = crop;
  onCropChanged(params);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(UPDATE_CROP, rt::Dynamic(hold)));
}

void CropSlot::onCropChanged(const rt::String& params) {
  if (!items) items = rt::make<rt::Array<rt::Ref<FarmItem>>>();
  // The array is emptied in place, not replaced, so whoever holds `items` sees the new products.
  // With no definition it simply stays empty.
  items->resize(0);
  if (!info) return;
  rt::Ref<CropSlot> self(this);
  if (info->farmables)
    for (int32_t i = 0; i < info->farmables->length(); ++i)
      items->push(rt::make<FarmItem>(self, info->farmables->get(i), params));
  static const rt::String kAchievement("achievement");
  if (info->xml && info->xml->exists(kAchievement) && orvexfl::achievement::Achievements::instance)
    orvexfl::achievement::Achievements::instance->gainAchievement(info->xml->get(kAchievement));
}

void CropSlot::complete() {}

int32_t CropSlot::getMaxPercent() { return MAX_FERTILIZER; }

void CropSlot::setPercent(int32_t value) {
  const int32_t max = getMaxPercent();
  if (value < 0) value = 0;
  if (value > max) value = max;
  // An unchanged value ends here, so setting a full stock to the maximum again neither reruns
  // `complete` nor sends an event.
  if (value == percent) return;
  rt::Ref<CropSlot> hold(this);
  const int32_t old = percent;
  percent = value;
  // `complete` runs before the event and may itself change `percent`; the event still carries the
  // difference of this call. With 9,990 in stock, setting 12,000 stores 10,000 and reports 10.
  if (value == max) complete();
  dispatchEvent(rt::make<orvexfl::events::IntEvent>(UPDATE_PERCENT, value - old));
}

// ---- growth ----

bool CropSlot::canProgress() {
  if (!items) return false;
  const bool day = isDay(gameTime());
  for (int32_t i = 0; i < items->length(); ++i) {
    const rt::Ref<FarmItem>& p = items->get(i);
    if (!p || p->growth == 0) continue;
    // By day one unfinished product is enough; at night it must be a night product. Finished ones
    // were skipped above, so a slot with everything ready does not progress.
    if (day || p->info->night) return true;
  }
  return false;
}

bool CropSlot::canHarvest() {
  if (!items) return false;
  for (int32_t i = 0; i < items->length(); ++i)
    if (items->get(i) && items->get(i)->growth == 0) return true;
  return false;
}

int32_t CropSlot::getTickSpeed() {
  // This test comes before the spending, so no fertilizer is used up while everything is ready or
  // the hour stops all growth.
  if (!canProgress()) return 1;
  if (percent < 1) return 1;
  setPercent(percent - 1);
  return 4;
}

void CropSlot::tick(int32_t units) {
  rt::Ref<CropSlot> hold(this);
  // Asked once per call, before the loop, since asking may spend a unit of stock. The cost is one
  // unit whatever `units` or the number of products: `tick(3)` with 50 in stock leaves 49 and
  // takes 12 off each growing product. Its event can run listeners, so `items` is checked only
  // afterwards.
  const int64_t speed = getTickSpeed();
  if (!items) return;
  const bool day = isDay(gameTime());
  // By index, each product held while its listeners run: they may change
  // the slot (a product past the end reads as null).
  for (int32_t i = 0; i < items->length(); ++i) {
    rt::Ref<FarmItem> p = items->get(i);
    if (!p || p->growth == 0) continue;
    if (!day && !p->info->night) continue;
    // The product is computed in 64 bits because `units` times 4 could overflow 32. Overshoot is
    // cut to ready: growth 10 less 12 gives 0, not -2.
    const int64_t left = static_cast<int64_t>(p->growth) - static_cast<int64_t>(units) * speed;
    p->growth = left < 0 ? 0 : static_cast<int32_t>(left);
    // Most slots grow unwatched: no event is made for a product nobody hears.
    if (p->hasEventListener(FarmItem::UPDATE_PERCENT)) p->dispatchEvent(rt::make<rt::Event>(FarmItem::UPDATE_PERCENT));
  }
}

void CropSlot::harvest(const rt::Dynamic& receive) {
  if (!items) return;
  rt::Ref<CropSlot> hold(this);
  // The products are copied first, so a harvest or `receive` that changes `items` cannot disturb
  // the walk.
  std::vector<rt::Ref<FarmItem>> products;
  for (int32_t i = 0; i < items->length(); ++i) products.push_back(items->get(i));
  for (const rt::Ref<FarmItem>& p : products) {
    if (!p) continue;
    // The product is harvested before its item is looked up, so this happens even when `receive`
    // is null or the item id has no definition; only the report is left out.
    const int32_t n = p->harvest();
    if (n < 1) continue;
    if (rt::Ref<ItemInfo> item = ItemInfo::get(p->info->item))
      if (!receive.isNull()) rt::callFunction(receive, {rt::Dynamic(item), rt::Dynamic(n)});
  }
}

int32_t CropSlot::getMaxFertilizer(const rt::Ref<ItemCt>& stack, bool roundDown) {
  if (!stack || !stack->item || stack->count <= 0) return 0;
  static const rt::String kFertilizer("fertilizer");
  const rt::String text = stack->item->get_attr(kFertilizer);
  // A missing attribute or text that is no number becomes 0 and is turned away below, which also
  // keeps the division from a zero divisor.
  const int32_t f = text.isNull() ? 0 : rt::parseInt(text.view()).value_or(0);
  // A stack that fertilizes nothing fills nothing.
  if (f <= 0) return 0;
  // With a maximum of 10,000, 9,000 in stock and 300 per item, the need is 3.33: four items
  // rounded up, the last partly wasted, or three rounded down. A full stock needs 0 and returns 0.
  const double need = static_cast<double>(getMaxPercent() - percent) / f;
  const double n = roundDown ? std::floor(need) : std::ceil(need);
  if (!(n > 0)) return 0;
  // Compared as doubles before the cast, so the converted number is never above the stack's count.
  return n < stack->count ? static_cast<int32_t>(n) : stack->count;
}

void CropSlot::loadItem(const rt::String& id, int32_t growth) {
  if (!items) return;
  for (int32_t i = 0; i < items->length(); ++i) {
    const rt::Ref<FarmItem>& p = items->get(i);
    if (p && p->info->item == id) {
      p->setGrowth(growth);
      return;
    }
  }
}

// ---- record ----

void CropSlot::write(const rt::Ref<rt::io::Output>& out) {
  if (!out) rt::throwString(rt::kNullObjectReference);
  out->writeStr(info ? info->id : rt::String());
  out->writeUInt16(percent < 0 ? 0 : percent > 0xFFFF ? 0xFFFF : percent);
  if (items)
    for (int32_t i = 0; i < items->length(); ++i) {
      const rt::Ref<FarmItem>& p = items->get(i);
      // A product without an item id must be skipped: a null string is written as 0xFFFF, which
      // the reader would take for the end of the list.
      if (!p || p->info->item.isNull()) continue;
      out->writeStr(p->info->item);
      // Growth is held to what 16 bits can store, so 70,000 is saved as 65,535 instead of wrapping
      // round to 4,464.
      out->writeUInt16(p->growth < 0 ? 0 : p->growth > 0xFFFF ? 0xFFFF : p->growth);
    }
  out->writeUInt16(0xFFFF);
}

void CropSlot::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  try {
    readRecord(in, version);
  } catch (...) {
    // A record cut short leaves what it read in range too.
    keepInRange();
    // The same exception goes on to the caller, who still learns that the record failed.
    throw;
  }
  keepInRange();
}

void CropSlot::keepInRange() {
  const int32_t max = getMaxPercent();
  // `percent` is set directly here, not through `setPercent`, so restoring a slot neither runs
  // `complete` nor sends "update_percent".
  if (percent > max) percent = max;
  if (percent < 0) percent = 0;
  // A record made when a product took longer keeps it ready no later than
  // a fresh one.
  if (items)
    for (int32_t i = 0; i < items->length(); ++i)
      if (const rt::Ref<FarmItem>& p = items->get(i)) p->setGrowth(p->growth);
}

void CropSlot::readRecord(const rt::Ref<rt::io::Input>& in, int32_t version) {
  if (!in) rt::throwString(rt::kNullObjectReference);
  rt::Ref<CropSlot> hold(this);
  // The growth as stored, for the first product of the id.
  auto stored = [this](const rt::String& product, int32_t growth) {
    if (!items) return;
    for (int32_t i = 0; i < items->length(); ++i)
      if (const rt::Ref<FarmItem>& p = items->get(i); p && p->info->item == product) {
        // Stored raw, without the limits of `setGrowth`, because the value may still be on an old
        // scale; `read` limits it afterwards.
        p->growth = growth;
        return;
      }
  };
  const rt::String id = in->readStr();
  rt::Ref<CropInfo> crop = CropInfo::get(id);
  // This must come before the growth values, which are matched against the products it builds.
  // When the record names the crop already growing, the products are kept and only those named in
  // the record get a new growth.
  if (crop != info) changeCrop(crop, rt::String());
  if (version >= RECORD_VERSION) {
    percent = in->readUInt16();
    for (;;) {
      // The length is read separately from the text so that the end mark, 0xFFFF, can be told from
      // an item id.
      const int32_t len = in->readUInt16();
      if (len == 0xFFFF) break;
      const rt::String product = in->readString(len);
      // Read even when no product has this id, since the next entry starts right after it; the
      // value is then dropped.
      const int32_t growth = in->readUInt16();
      stored(product, growth);
    }
  } else if (version >= OLD_RECORD_VERSION && info) {
    if (!oldMap) makeOldMap();
    const rt::Ref<rt::Array<rt::String>>* order = oldMap->find(info->id);
    if (!order) {
      // The old records of other kinds cannot be measured: nothing of them
      // is read, the products stay as they are.
      RT_TRACE(rt::Dynamic(rt::String("Warning: no old product order for crop " + info->id.std() +
                                      " (save version " + std::to_string(version) + ")")));
      return;
    }
    // Old values carry no names, so position alone decides: for "pig" three numbers are read, for
    // meat, milk and eggs. Each is consumed even if the definition no longer has that product,
    // which keeps the input aligned for what follows.
    for (int32_t i = 0; i < (*order)->length(); ++i) stored((*order)->get(i), in->readUInt16());
  }
}

// The order within each list is part of the old save format; swapping two entries would give each
// product the other's growth.
void CropSlot::makeOldMap() {
  oldMap = rt::make<rt::StringMap<rt::Ref<rt::Array<rt::String>>>>();
  auto add = [](const char* crop, std::initializer_list<const char*> products) {
    auto list = rt::make<rt::Array<rt::String>>();
    for (const char* p : products) list->push(rt::String(p));
    oldMap->set(rt::String(crop), list);
  };
  add("wheat", {"wheat"});
  add("orchard", {"wood", "fruit"});
  add("sugar", {"sugar"});
  add("cotton", {"cotton"});
  add("pumpkin", {"pumpkin"});
  add("pig", {"meat", "milk", "eggs"});
  add("cow", {"meat", "milk"});
  add("chicken", {"meat", "eggs"});
  add("wyrm", {"dragonblood"});
  // An empty list differs from no entry: nothing is read for this crop, and no warning is logged.
  add("cocoon", {});
  add("dragon", {"dragonblood"});
}

// ---- display ----

rt::Dynamic CropSlot::getName() { return info ? info->getName() : rt::Dynamic(); }

rt::Dynamic CropSlot::createIcon() { return info ? info->createIcon() : rt::Dynamic(); }

rt::Dynamic CropSlot::getElement() { return info ? info->getElement() : rt::Dynamic(); }

int32_t CropSlot::addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                          double y) {
  // Passing the live products instead of the definition's `farmables` is what gives each row its
  // progress bar.
  return CropInfo::addProduction(target, width, x, y, rt::Dynamic(items), rt::String("produces"));
}

}  // namespace mining::item

RT_REGISTER(mining::item::CropSlot, "com.tamsinvoll.mining.item.CropSlot", rt::EventDispatcher)
void mining::item::CropSlot::__reflect(rt::ClassBuilder<CropSlot>& b) {
  using S = CropSlot;
  // "structure" is registered without a setter, so by name the owner can be read but not replaced.
  b.ctor<rt::Ref<structure::Structure>>()
      .implements(InfoItem::__staticClass())
      .field("info", &S::info)
      .field("items", &S::items)
      .field("percent", &S::percent)
      .property("structure", &S::getStructure, nullptr)
      .method("onCropChanged", &S::onCropChanged)
      .method("complete", &S::complete)
      .method("getMaxPercent", &S::getMaxPercent)
      .method("setPercent", &S::setPercent)
      .method("getTickSpeed", &S::getTickSpeed)
      .method("tick", &S::tick)
      .method("write", &S::write)
      .method("read", &S::read)
      .method("getName", &S::getName)
      .method("createIcon", &S::createIcon)
      .method("getElement", &S::getElement)
      .method("addInfo", &S::addInfo)
      .method("changeCrop", &S::changeCrop, rt::opt(rt::Dynamic()))
      .method("canProgress", &S::canProgress)
      .method("canHarvest", &S::canHarvest)
      .method("harvest", &S::harvest)
      .method("getMaxFertilizer", &S::getMaxFertilizer, rt::opt(false))
      .method("loadItem", &S::loadItem)
      .staticField("clock", &S::clock)
      .staticField("oldMap", &S::oldMap)
      .staticMethod("gameTime", &S::gameTime)
      .staticMethod("isDay", &S::isDay)
      .staticMethod("makeOldMap", &S::makeOldMap)
      .staticValue("PREPARE_CHANGE_CROP", rt::Dynamic(rt::String("prepare_change_crop")))
      .staticValue("UPDATE_CROP", rt::Dynamic(rt::String("update_crop")))
      .staticValue("UPDATE_PERCENT", rt::Dynamic(rt::String("update_percent")))
      .staticValue("HARVEST", rt::Dynamic(rt::String("harvest")))
      .staticValue("MAX_FERTILIZER", rt::Dynamic(MAX_FERTILIZER));
}
