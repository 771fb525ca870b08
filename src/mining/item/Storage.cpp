#include "mining/item/Storage.hpp"

#include <algorithm>

#include "orvexfl/events/ObjectEvent.hpp"

namespace mining::item {

rt::String Storage::UPDATED = "updated";

Storage::Storage(rt::String id, int32_t max) : id(std::move(id)), max(max) {}

Storage::Storage(rt::String id, rt::Ref<rt::Object> inventory) : id(std::move(id)), inventory(std::move(inventory)) {}

void Storage::setValue(int32_t v) {
  v = std::clamp(v, 0, std::max(max, 0));
  if (v == value) return;
  int32_t old = value;
  value = v;
  cached_value = v;
  static const rt::Atom kUpdated("updated");
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(kUpdated, rt::Dynamic(old)));
}

bool Storage::addValue(int32_t amount) {
  if (amount < 0) return lose(amount == INT32_MIN ? INT32_MAX : -amount);
  if (amount == 0 || value >= max) return false;
  int64_t next = std::min<int64_t>(static_cast<int64_t>(value) + amount, max);
  setValue(static_cast<int32_t>(next));
  return true;
}

bool Storage::lose(int32_t amount) {
  if (amount <= 0 || value == 0) return false;
  setValue(static_cast<int32_t>(std::max<int64_t>(static_cast<int64_t>(value) - amount, 0)));
  return true;
}

}  // namespace mining::item

RT_REGISTER(mining::item::Storage, "com.tamsinvoll.mining.item.Storage", rt::EventDispatcher)
void mining::item::Storage::__reflect(rt::ClassBuilder<Storage>& b) {
  b.ctor<rt::String, int32_t>()
      .field("id", &Storage::id)
      .field("value", &Storage::value)
      .field("max", &Storage::max)
      .field("cached_value", &Storage::cached_value)
      .field("inventory", &Storage::inventory)
      .method("getMaxValue", &Storage::getMaxValue)
      .staticField("UPDATED", &Storage::UPDATED)
      .method("addValue", &Storage::addValue)
      .method("lose", &Storage::lose)
      .method("getValue", &Storage::getValue)
      .method("setValue", &Storage::setValue);
}
