/*
 * Shows a notice that a character brought items to a structure. write names the character and the
 * item by id, read looks both up again on the receiving game, and isValid tells whether the
 * lookups gave something usable. execute builds the coloured title locally and hands it to
 * npcAddNotification with the character, item, count and name.
 */
#include "mining/network/event/SNotifyEvent.hpp"

#include <algorithm>

#include "mining/Main.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Object.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

SNotifyEvent::SNotifyEvent(rt::Ref<structure::Structure> s, rt::Ref<world::Object> who, rt::Ref<item::ItemInfo> what,
                           int32_t ct, rt::String n)
    : StructureNetworkEvent(std::move(s)), npc(std::move(who)), item(std::move(what)), count(ct), name(std::move(n)) {}

// npc is held as a plain world object, since the id read may belong to another kind of object; the
// cast rejects those, and execute repeats it to get the type for its call.
bool SNotifyEvent::isValid() {
  return structure != nullptr && item != nullptr && rt::as<npc::NPC>(npc) != nullptr;
}

void SNotifyEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  // Checked before anything is written, so a refused event leaves no bytes.
  if (!npc) rt::throwString(rt::String("SNotifyEvent: no character to name"));
  if (!item) rt::throwString(rt::String("SNotifyEvent: no item to name"));
  StructureNetworkEvent::write(out, users);
  // The mask keeps the low 24 bits, so an id of -1 goes out as 16777215.
  out->writeUInt24(npc->__id & 0xFFFFFF);
  out->writeStr(item->id);
  out->writeUInt16(std::clamp(count, 0, MAX_COUNT));
  out->writeStr(name);
}

void SNotifyEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  StructureNetworkEvent::read(in, users);
  npc = world::Object::getById(in->readUInt24());
  item = item::ItemInfo::_get(in->readStr());
  count = in->readUInt16();
  name = in->readStr();
}

void SNotifyEvent::execute(IConnection*) {
  if (!structure) return;
  rt::Ref<Main> app = Main::running();
  // Without a running game the title is asked for with a null player.
  rt::Ref<rt::Object> player = app ? app->player : nullptr;
  auto title = rt::as<orvex::common::mutables::Mutable>(structure->getTitle(player));
  // A title that is not a Mutable gives empty text; the notice is still added, with nothing
  // between the colour tags.
  const rt::String text = title ? title->get().toString() : rt::String("");
  structure::Structure::npcAddNotification(rt::String("[color=ff2222]" + text.std() + "[/color]"),
                                           rt::as<npc::NPC>(npc), item, count, 0, name);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SNotifyEvent, "com.tamsinvoll.mining.network.event.SNotifyEvent",
            mining::network::event::StructureNetworkEvent)
void mining::network::event::SNotifyEvent::__reflect(rt::ClassBuilder<SNotifyEvent>& b) {
  using E = SNotifyEvent;
  b.ctor<rt::Ref<mining::structure::Structure>, rt::Ref<mining::world::Object>, rt::Ref<mining::item::ItemInfo>,
         int32_t, rt::String>()
      .field("npc", &E::npc)
      .field("item", &E::item)
      .field("count", &E::count)
      .field("name", &E::name)
      .staticValue("CODE", E::CODE)
      .staticValue("MAX_COUNT", E::MAX_COUNT);
}
