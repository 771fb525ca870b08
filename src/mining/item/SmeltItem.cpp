/*
 * Tracks the work left on one unit of a recipe in a processing queue. `fuel` starts at the product
 * of cost and speed and is the amount still to do, from which progress() derives the finished
 * share. read and write store just the recipe id and this remaining work, so the other values are
 * derived from the recipe again on loading.
 */
#include "mining/item/SmeltItem.hpp"

#include <algorithm>

#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"

namespace mining::item {

const rt::Atom SmeltItem::UPDATE_PERCENT("update_percent");

namespace {

int32_t attrInt(const rt::Ref<Recipe>& recipe, const rt::String& name, int32_t fallback) {
  if (!recipe || !recipe->xml || !recipe->xml->exists(name)) return fallback;
  const rt::Dynamic n = rt::Std::parseInt(recipe->xml->get(name));
  // The fallback covers a missing attribute only. One that is present but not a number gives 0.
  return n.isNull() ? 0 : n.toInt();
}

}  // namespace

int32_t SmeltItem::getFuelCost(const rt::Ref<Recipe>& recipe) {
  static const rt::String kCost("fuel_cost");
  return attrInt(recipe, kCost, DEFAULT_FUEL_COST);
}

int32_t SmeltItem::getFuelSpeed(const rt::Ref<Recipe>& recipe) {
  static const rt::String kSpeed("fuel_speed");
  return attrInt(recipe, kSpeed, DEFAULT_FUEL_SPEED);
}

SmeltItem::SmeltItem(const rt::Ref<Recipe>& r) : recipe(r) {
  if (!recipe) rt::throwNullReference();
  partial = 0;
  fuel_cost = std::max(0, getFuelCost(recipe));
  fuel_speed = std::max(0, getFuelSpeed(recipe));
  // The product is taken in 64 bits, since two large attributes could overflow 32 bits and slip
  // past the limit.
  if (static_cast<int64_t>(fuel_cost) * fuel_speed > MAX_WORK) {
    const int32_t cost = std::min(fuel_cost, MAX_WORK);
    // Cost is at least 1 here, as a product above the limit rules out zero factors. If the limit
    // were 60000, cost 1000 at speed 100 would become 1000 at speed 60.
    const int32_t speed = MAX_WORK / cost;
    RT_TRACE(rt::Dynamic(rt::String("Warning: recipe " + recipe->id.std() + " needs " +
                                    std::to_string(static_cast<int64_t>(fuel_cost) * fuel_speed) +
                                    " work units per item, more than " + std::to_string(MAX_WORK) +
                                    "; it takes fuel_cost " + std::to_string(cost) + " at fuel_speed " +
                                    std::to_string(speed))));
    fuel_cost = cost;
    fuel_speed = speed;
  }
  fuel = fuel_cost * fuel_speed;
}

double SmeltItem::progress() const {
  const int32_t total = totalWork();
  // A recipe that needs no work counts as finished, which also avoids dividing by zero.
  if (total <= 0) return 1;
  // With 200 units in total and 50 left this gives 0.75.
  return 1 - static_cast<double>(fuel) / total;
}

rt::Ref<SmeltItem> SmeltItem::read(const rt::Ref<rt::io::Input>& in, int32_t) {
  const rt::String id = in->readStr();
  if (id.isNull()) return nullptr;
  rt::Ref<Recipe> recipe = Recipe::get(id);
  // The work is read before the recipe is tested, so that an unknown id still consumes its whole
  // record and the next read starts in the right place.
  const int32_t work = in->readUInt16();
  if (!recipe) return nullptr;
  auto item = rt::make<SmeltItem>(recipe);
  // Replaces the full amount set by the constructor. `partial` is not stored and starts at 0
  // again.
  item->fuel = work;
  return item;
}

void SmeltItem::write(const rt::Ref<rt::io::Output>& out, const rt::Ref<SmeltItem>& item) {
  if (!item || !item->recipe) {
    // The marker for no item stands alone, with no work value after it, which is why read returns
    // early on a null id.
    out->writeUInt16(0xFFFF);
    return;
  }
  out->writeStr(item->recipe->id.isNull() ? rt::String("") : item->recipe->id);
  out->writeUInt16(std::clamp(item->fuel, 0, MAX_WORK));
}

}  // namespace mining::item

RT_REGISTER(mining::item::SmeltItem, "com.tamsinvoll.mining.item.SmeltItem", rt::EventDispatcher)
void mining::item::SmeltItem::__reflect(rt::ClassBuilder<mining::item::SmeltItem>& b) {
  using T = mining::item::SmeltItem;
  b.ctor<rt::Ref<Recipe>>()
      .field("recipe", &T::recipe)
      .field("fuel", &T::fuel)
      .field("fuel_cost", &T::fuel_cost)
      .field("fuel_speed", &T::fuel_speed)
      .field("partial", &T::partial)
      .staticMethod("getFuelCost", &T::getFuelCost)
      .staticMethod("getFuelSpeed", &T::getFuelSpeed)
      .staticMethod("read", &T::read)
      .staticMethod("write", &T::write)
      .method("progress", &T::progress);
}
