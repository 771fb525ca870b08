/*
 * Brings a structure's inventory to an absolute count of one kind of item. write caps the count
 * through wireCount, read takes the fields back in the same order, and execute turns the count
 * into a difference against what the inventory holds now. item, value and name together pick the
 * kind, so all three go into both the lookup and the change.
 */
#include "mining/network/event/SItemEvent.hpp"

#include <algorithm>
#include <climits>

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/network/event/PItemEvent.hpp"
#include "mining/network/event/WireU16.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::network::event {

int32_t SItemEvent::wireCount(int32_t count) { return std::clamp(count, 0, MAX_COUNT); }

bool SItemEvent::isValid() { return structure && item && structure->inventory; }

void SItemEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  StructureNetworkEvent::write(out, users);
  PItemEvent::writeItem(out, item);
  out->writeUInt16(wireCount(count));
  WireU16::write(out, value, "SItemEvent", "value");
  out->writeStr(name);
}

void SItemEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  StructureNetworkEvent::read(in, users);
  item = PItemEvent::readItem(in);
  count = in->readUInt16();
  value = in->readUInt16();
  name = in->readStr();
}

void SItemEvent::execute(IConnection*) {
  if (!structure || !item) return;
  rt::Ref<item::Inventory> inventory = structure->inventory;
  if (!inventory) return;
  // Stays 0 when the inventory has no stack of the item or no values under the name; the whole
  // count is then added.
  int32_t held = 0;
  if (rt::Ref<item::ItemData> stack = inventory->getItem(item))
    if (rt::Ref<item::_ItemData::Values> values = stack->getValues(name, true)) held = values->getValueCount(value);
  // A count at the body's cap stands for "that many or more".
  if (count >= MAX_COUNT && held > MAX_COUNT) return;
  // With count 5 and 8 held the delta is -3, so three are taken away. The 64-bit subtraction
  // cannot overflow, and the clamp below keeps the cast back to 32 bits in range.
  const int64_t delta = static_cast<int64_t>(count) - held;
  if (delta == 0) return;
  inventory->addItems(item, static_cast<int32_t>(std::clamp<int64_t>(delta, INT32_MIN, INT32_MAX)), value, name);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SItemEvent, "com.tamsinvoll.mining.network.event.SItemEvent",
            mining::network::event::StructureNetworkEvent)
void mining::network::event::SItemEvent::__reflect(rt::ClassBuilder<SItemEvent>& b) {
  using E = SItemEvent;
  b.ctor<rt::Ref<mining::structure::Structure>, rt::Ref<mining::item::ItemInfo>, int32_t, int32_t, rt::String>()
      .field("item", &E::item)
      .field("count", &E::count)
      .field("value", &E::value)
      .field("name", &E::name)
      .staticValue("CODE", E::CODE)
      .staticValue("MAX_COUNT", E::MAX_COUNT);
}
