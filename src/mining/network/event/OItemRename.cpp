#include "mining/network/event/OItemRename.hpp"

#include "mining/item/Inventory.hpp"
#include "mining/network/event/OItemEvent.hpp"
#include "mining/network/event/PItemEvent.hpp"
#include "mining/network/event/WireU16.hpp"
#include "mining/world/Object.hpp"

namespace mining::network::event {

bool OItemRename::isValid() { return object && item && OItemEvent::watchedInventory(object); }

void OItemRename::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeHeader(out);
  PItemEvent::writeItem(out, item);
  WireU16::write(out, value, "OItemRename", "value");
  out->writeStr(from);
  out->writeStr(to);
}

void OItemRename::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  item = PItemEvent::readItem(in);
  value = in->readUInt16();
  from = in->readStr();
  to = in->readStr();
}

void OItemRename::execute(IConnection*) {
  if (rt::Ref<item::Inventory> inventory = OItemEvent::watchedInventory(object))
    if (item) inventory->changeName(item, value, from, to);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::OItemRename, "com.tamsinvoll.mining.network.event.OItemRename",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::OItemRename::__reflect(rt::ClassBuilder<OItemRename>& b) {
  using E = OItemRename;
  b.ctor<rt::Ref<mining::world::Object>, rt::Ref<mining::item::ItemInfo>, int32_t, rt::String, rt::String>()
      .field("item", &E::item)
      .field("value", &E::value)
      .field("from", &E::from)
      .field("to", &E::to)
      .staticValue("CODE", E::CODE);
}
