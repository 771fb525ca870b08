#include "mining/network/event/DamageTrap.hpp"

#include <algorithm>

#include "mining/item/ItemInfo.hpp"
#include "mining/world/TrapObject.hpp"

namespace mining::network::event {

bool DamageTrap::isValid() { return rt::as<world::TrapObject>(object) != nullptr; }

void DamageTrap::execute(IConnection* connection) {
  if (auto trap = rt::as<world::TrapObject>(object)) trap->__damageTrap(loot);
}

void DamageTrap::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  writeHeader(out);
  if (!loot || !loot->item) {
    out->writeUInt16(0xFFFF);
    return;
  }
  out->writeStr(loot->item->id);
  // A count past the u16 field is sent as the most it can carry.
  out->writeUInt16(std::clamp(loot->count, 0, 0xFFFE));
}

void DamageTrap::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  readHeader(in);
  loot = nullptr;
  const rt::String id = in->readStr();
  if (id.isNull()) return;
  const int32_t count = in->readUInt16();
  if (auto info = item::ItemInfo::get(id)) loot = rt::make<item::ItemCt>(info, count);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::DamageTrap, "com.tamsinvoll.mining.network.event.DamageTrap",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::DamageTrap::__reflect(rt::ClassBuilder<DamageTrap>& b) {
  b.ctor<>().field("loot", &DamageTrap::loot);
}
