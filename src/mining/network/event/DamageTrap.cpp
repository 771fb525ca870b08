/*
 * Carries a sprung trap and the loot it may keep between games. The reader rebuilds the loot from
 * an item id and a count, and execute hands it to the trap, null when there is none. Sender and
 * receiver must treat the fields in the same order, header first.
 */
#include "mining/network/event/DamageTrap.hpp"

#include <algorithm>

#include "mining/item/ItemInfo.hpp"
#include "mining/network/event/WireU16.hpp"
#include "mining/world/TrapObject.hpp"

namespace mining::network::event {

namespace {
constexpr int32_t kMaxCount = 65533;
}  // namespace

bool DamageTrap::isValid() { return rt::as<world::TrapObject>(object) != nullptr; }

// Needs isValid() to have held: the cast result is used unchecked.
void DamageTrap::execute(IConnection*) { rt::as<world::TrapObject>(object)->__damageTrap(loot); }

void DamageTrap::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeHeader(out);
  if (!loot || !loot->item) {
    // Reads back as a null string, so read stops there and expects no count.
    out->writeUInt16(0xFFFF);
    return;
  }
  out->writeStr(loot->item->id);
  // Item counts travel capped at 65533, as every item count of the bodies.
  WireU16::write(out, std::min(loot->count, kMaxCount), "DamageTrap", "count");
}

void DamageTrap::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  loot = nullptr;
  const rt::String id = in->readStr();
  if (id.isNull()) return;
  // Taken before the item lookup, so an unknown id still leaves the stream at the end of this
  // body.
  const int32_t count = in->readUInt16();
  if (auto info = item::ItemInfo::get(id)) loot = rt::make<item::ItemCt>(info, count);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::DamageTrap, "com.tamsinvoll.mining.network.event.DamageTrap",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::DamageTrap::__reflect(rt::ClassBuilder<DamageTrap>& b) {
  using E = DamageTrap;
  b.ctor<rt::Ref<mining::world::Object>, rt::Ref<mining::item::ItemCt>>().field("loot", &E::loot).staticValue("CODE", E::CODE);
}
