/*
 * Turns an NPC's delivery into a vehicle's hold into bytes and back, and replays it as a coloured
 * notice. `read` resolves both ids at once, so either reference may come out null. `isValid` tests
 * the vehicle type that `execute` then casts to without testing again, so it has to be asked
 * first.
 */
#include "mining/network/event/ONotifyEvent.hpp"

#include <algorithm>

#include "mining/Main.hpp"
#include "mining/network/event/WireU16.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

bool ONotifyEvent::isValid() {
  return rt::as<world::vehicle::Vehicle>(object) && item && rt::as<npc::NPC>(npc);
}

void ONotifyEvent::execute(IConnection*) {
  auto vehicle = rt::as<world::vehicle::Vehicle>(object);
  rt::Ref<Main> app = Main::running();
  auto title = rt::as<orvex::common::mutables::Mutable>(vehicle->getTitle(app ? app->player : nullptr));
  // A title that is no `Mutable` gives an empty text; the notice is still sent, with nothing
  // between its colour tags.
  const std::string shown = title ? title->get().toString().std() : std::string();
  structure::Structure::npcAddNotification(rt::String("[color=ff2222]" + shown + "[/color]"), npc, item, count, 0,
                                           name);
}

void ONotifyEvent::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  // Tested before the header goes out, so this throw leaves no half-written body in `out`.
  if (!npc || !item) rt::throwString(rt::kNullObjectReference);
  writeHeader(out);
  out->writeUInt24(npc->__id & 0xFFFFFF);
  out->writeStr(item->id);
  // Only the upper end is cut here: 70000 becomes 65533, while a negative count reaches `WireU16`
  // as it is.
  WireU16::write(out, std::min(count, MAX_COUNT), "ONotifyEvent", "count");
  out->writeStr(name);
}

void ONotifyEvent::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  // The id may belong to an object of another kind; `isValid` is what tests for an NPC.
  npc = world::Object::getById(in->readUInt24());
  // Looked up without a report: an unknown item only drops the notice.
  const rt::String id = in->readStr();
  item = id.isNull() ? nullptr : item::ItemInfo::_get(id);
  count = in->readUInt16();
  name = in->readStr();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ONotifyEvent, "com.tamsinvoll.mining.network.event.ONotifyEvent",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::ONotifyEvent::__reflect(rt::ClassBuilder<ONotifyEvent>& b) {
  using E = ONotifyEvent;
  b.ctor<rt::Ref<mining::world::Object>, rt::Ref<mining::world::Object>, rt::Ref<mining::item::ItemInfo>, int32_t,
         rt::String>()
      .field("npc", &E::npc)
      .field("item", &E::item)
      .field("count", &E::count)
      .field("name", &E::name)
      .staticValue("CODE", E::CODE);
}
