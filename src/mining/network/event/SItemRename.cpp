#include "mining/network/event/SItemRename.hpp"

#include "mining/item/Inventory.hpp"
#include "mining/network/event/PItemEvent.hpp"
#include "mining/network/event/WireU16.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::network::event {

bool SItemRename::isValid() { return structure && item && structure->inventory; }

void SItemRename::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  StructureNetworkEvent::write(out, users);
  PItemEvent::writeItem(out, item);
  WireU16::write(out, value, "SItemRename", "value");
  out->writeStr(from);
  out->writeStr(to);
}

void SItemRename::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  StructureNetworkEvent::read(in, users);
  item = PItemEvent::readItem(in);
  value = in->readUInt16();
  from = in->readStr();
  to = in->readStr();
}

void SItemRename::execute(IConnection*) {
  if (structure && item && structure->inventory) structure->inventory->changeName(item, value, from, to);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SItemRename, "com.tamsinvoll.mining.network.event.SItemRename",
            mining::network::event::StructureNetworkEvent)
void mining::network::event::SItemRename::__reflect(rt::ClassBuilder<SItemRename>& b) {
  using E = SItemRename;
  b.ctor<rt::Ref<mining::structure::Structure>, rt::Ref<mining::item::ItemInfo>, int32_t, rt::String, rt::String>()
      .field("item", &E::item)
      .field("value", &E::value)
      .field("from", &E::from)
      .field("to", &E::to)
      .staticValue("CODE", E::CODE);
}
