#include "mining/network/event/SlotUpdateEvent.hpp"

#include "mining/item/ItemInfo.hpp"
#include "mining/network/event/WireU16.hpp"
#include "mining/structure/Slot.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::network::event {

void SlotUpdateEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  SlotNetworkEvent::write(out, users);
  if (!item || !item->info || item->info->id.isNull()) {
    out->writeStr(rt::String());
    return;
  }
  out->writeStr(item->info->id);
  WireU16::write(out, item->value, "SlotUpdateEvent", "value");
  out->writeStr(item->getNameStr());
}

void SlotUpdateEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  SlotNetworkEvent::read(in, users);
  item = nullptr;
  const rt::String id = in->readStr();
  if (id.isNull()) return;
  // An unknown non-empty id is reported; the record is read to its end.
  rt::Ref<item::ItemInfo> info = id.length() > 0 ? item::ItemInfo::get(id) : rt::Ref<item::ItemInfo>();
  const int32_t value = in->readUInt16();
  const rt::String name = in->readStr();
  if (info) item = rt::make<item::Item>(info, value, name);
}

void SlotUpdateEvent::execute(IConnection*) {
  if (slot && slot->item.get() != item.get()) slot->putItem(item);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SlotUpdateEvent, "com.tamsinvoll.mining.network.event.SlotUpdateEvent",
            mining::network::event::SlotNetworkEvent)
void mining::network::event::SlotUpdateEvent::__reflect(rt::ClassBuilder<SlotUpdateEvent>& b) {
  using E = SlotUpdateEvent;
  b.ctor<rt::Ref<mining::structure::Structure>, rt::Ref<mining::structure::Slot>, int32_t,
         rt::Ref<mining::item::Item>>()
      .field("item", &E::item)
      .staticValue("CODE", E::CODE);
}
