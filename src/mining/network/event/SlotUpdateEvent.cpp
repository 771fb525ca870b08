#include "mining/network/event/SlotUpdateEvent.hpp"

#include "mining/Main.hpp"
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
  // The record is read as a save of the current version reads it, so the
  // slot's item is the same as the item a save would give.
  item = item::Item::read(in, Main::SAVE_VERSION);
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
