/*
 * Replays a tool use on this game's copy of a ridden vehicle, and picks the channel the event
 * travels on. The body is the inherited object header and two strings, read in the order they are
 * written. In execute a chain of early returns settles the vehicle, the slot, the item and the
 * sprite before anything changes; after that a running tool is ended, the sound played and the new
 * animation started, in that order.
 */
#include "mining/network/event/VUseTool.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/adv/sound/Sound.hpp"

namespace mining::network::event {

namespace {

// The place of `name` in `names`, -1 when it is not there.
int32_t positionOf(const rt::Ref<rt::Array<rt::String>>& names, const rt::String& name) {
  // A null name gives -1 without a search, which is how a rider without a user name ends up as
  // "not found".
  if (!names || name.isNull()) return -1;
  for (int32_t i = 0; i < names->length(); ++i)
    if (names->get(i) == name) return i;
  return -1;
}

}  // namespace

bool VUseTool::isValid() { return rt::as<world::vehicle::Vehicle>(object) != nullptr && !slot.isNull(); }

int32_t VUseTool::getChannel(const rt::String&, const Users& users) {
  auto vehicle = rt::as<world::vehicle::Vehicle>(object);
  rt::Ref<rt::Object> owner = vehicle ? vehicle->getOwner() : nullptr;
  // Past this line `vehicle` is known to be non-null, since an owner can come from nowhere else;
  // the equipment lookup below relies on it.
  if (!owner) return 0;
  // A rider that is no player has no user name: its position is not found.
  auto rider = rt::as<Player>(owner);
  rt::Ref<orvex::common::mutables::Mutable> name = rider ? rider->getUsername() : nullptr;
  const int32_t u = positionOf(users, name ? name->get().toStringOrNull() : rt::String());
  const int32_t s = positionOf(vehicle->equipment ? vehicle->equipment->slot_ids : nullptr, slot);
  // Slot position 1 and rider position 2 give 4096 + 512 + 90 = 4698. The masks keep each position
  // to four bits, so the largest result is 61440 + 3840 + 90 = 65370; positions 16 apart share a
  // channel, and -1 becomes 15.
  return (s & 15) * 4096 + (u & 15) * 256 + CODE;
}

void VUseTool::execute(IConnection*) {
  auto vehicle = rt::as<world::vehicle::Vehicle>(object);
  if (!vehicle || !vehicle->renderer) return;
  rt::Ref<item::EquipmentSlots> slots = vehicle->equipment;
  // The slot map gives the slot's place; a slot the vehicle lacks stops here.
  if (!slots || !slots->slot_map || !slots->slot_map->exists(slot)) return;
  rt::Ref<item::Item> item = slots->getItem(slot);
  if (!item) return;
  auto sprite = rt::as<world::vehicle::VehicleRenderer>(vehicle->renderer);
  if (!sprite) return;
  // Must come before the check for a null animation, because an event that just ends the tool
  // returns there.
  if (sprite->_showEquip) sprite->__endTool(item);
  if (anim.isNull()) return;
  rt::Ref<orvexfl::IXml> def = item->info ? item->info->xml : nullptr;
  auto shown = rt::as<renderer::AreaRenderer>(Main::currentAreaRenderer);
  if (shown && shown->area && vehicle->getArea().get() == shown->area.get()) {
    rt::String sfx = def ? def->get(rt::String("sfx")) : rt::String();
    // An item without a definition also lands here, and the sound is then resolved from a null
    // value.
    if (sfx.isNull())
      sfx = orvexfl::adv::sound::Sound::resolve(nullptr, def ? rt::Dynamic(def) : rt::Dynamic(), rt::String("swing"));
    renderer::SoundSink::playLoc(sfx, vehicle->renderer, false, nullptr, true);
  }
  sprite->__useTool(item, slot, anim, def && def->exists(rt::String("repeat")), nullptr);
}

void VUseTool::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeHeader(out);
  out->writeStr(slot);
  out->writeStr(anim);
}

void VUseTool::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  slot = in->readStr();
  anim = in->readStr();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::VUseTool, "com.tamsinvoll.mining.network.event.VUseTool",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::VUseTool::__reflect(rt::ClassBuilder<VUseTool>& b) {
  using E = VUseTool;
  b.ctor<rt::Ref<mining::world::Object>, rt::String, rt::String>()
      .field("slot", &E::slot)
      .field("anim", &E::anim)
      .staticValue("CODE", E::CODE);
}
