/*
 * Sends an absolute item count and turns it back into a relative change on the receiving copy. The
 * static item helpers hold the wire form of a definition, which PItemRename also uses, so a change
 * to them alters both bodies.
 */
#include "mining/network/event/PItemEvent.hpp"

#include <algorithm>
#include <climits>

#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/network/event/WireU16.hpp"

namespace mining::network::event {

// A null item is written as a default-constructed string, so the reader still finds a record here
// and the fields after it stay aligned.
void PItemEvent::writeItem(const rt::Ref<rt::io::Output>& out, const rt::Ref<item::ItemInfo>& item) {
  out->writeStr(item ? item->id : rt::String());
}

rt::Ref<item::ItemInfo> PItemEvent::readItem(const rt::Ref<rt::io::Input>& in) {
  return item::ItemInfo::_get(in->readStr());
}

void PItemEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  writeItem(out, item);
  WireU16::write(out, count, "PItemEvent", "count");
  WireU16::write(out, value, "PItemEvent", "value");
  out->writeStr(name);
}

void PItemEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  item = readItem(in);
  count = in->readUInt16();
  value = in->readUInt16();
  name = in->readStr();
}

void PItemEvent::fire(IConnection*, const rt::Ref<mining::Player>& player) {
  if (!item || !player->inventory) return;
  int32_t held = 0;
  // `held` stays 0 when the copy has no stack of the item or no values under this name, so the
  // full count is then added.
  if (rt::Ref<item::ItemData> stack = player->inventory->getItem(item))
    if (rt::Ref<item::_ItemData::Values> values = stack->getValues(name, true)) held = values->getValueCount(value);
  // With count 5 and 8 held the delta is -3, so addItems also removes. The subtraction is done in
  // 64 bits because a negative `held` could overflow 32.
  const int64_t delta = static_cast<int64_t>(count) - held;
  player->inventory->addItems(item, static_cast<int32_t>(std::clamp<int64_t>(delta, INT32_MIN, INT32_MAX)), value,
                              name);
  // The set is created on demand, and the mark is made even when the delta is 0.
  if (!player->seen_items) player->seen_items = rt::make<rt::StringMap<bool>>();
  if (!item->id.isNull()) player->seen_items->set(item->id, true);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::PItemEvent, "com.tamsinvoll.mining.network.event.PItemEvent",
            mining::network::event::PlayerNetworkEvent)
void mining::network::event::PItemEvent::__reflect(rt::ClassBuilder<PItemEvent>& b) {
  using E = PItemEvent;
  b.ctor<>()
      .field("item", &E::item)
      .field("count", &E::count)
      .field("value", &E::value)
      .field("name", &E::name)
      .staticValue("CODE", E::CODE);
}
