/*
 * Brings a slot's crop or animal, and the animal's name, in line with the sender's. The crop
 * travels as its definition id and is looked up on arrival; execute changes the crop first and
 * sets the name afterwards.
 */
#include "mining/network/event/CropUpdateEvent.hpp"

#include "mining/item/Animal.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/CropSlot.hpp"

namespace mining::network::event {

CropUpdateEvent::CropUpdateEvent(rt::Ref<structure::Structure> s, rt::Ref<item::CropSlot> sl, int32_t i,
                                 rt::Ref<item::CropInfo> crop, rt::String n)
    : CropNetworkEvent(std::move(s), std::move(sl), i), info(std::move(crop)), name(std::move(n)) {}

void CropUpdateEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  CropNetworkEvent::write(out, users);
  out->writeStr(info ? info->id : rt::String());
  out->writeStr(name);
}

void CropUpdateEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  CropNetworkEvent::read(in, users);
  const rt::String id = in->readStr();
  // A null id stands for an empty slot and skips the registry look-up.
  info = id.isNull() ? nullptr : item::CropInfo::get(id);
  name = in->readStr();
}

void CropUpdateEvent::execute(IConnection*) {
  if (!slot) return;
  // An own reference keeps the slot alive through both steps, even if something they trigger
  // replaces the event's field.
  rt::Ref<item::CropSlot> held = slot;
  // `changeCrop` is the slot's own four steps of a change of crop.
  if (info.get() != held->info.get()) held->changeCrop(info, rt::String());
  // Outside the crop comparison, so a new name arrives even when the definition is unchanged.
  if (auto animal = rt::as<item::Animal>(held)) animal->setName(rt::Dynamic(), name);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::CropUpdateEvent, "com.tamsinvoll.mining.network.event.CropUpdateEvent",
            mining::network::event::CropNetworkEvent)
void mining::network::event::CropUpdateEvent::__reflect(rt::ClassBuilder<CropUpdateEvent>& b) {
  using E = CropUpdateEvent;
  // These types repeat the five-argument constructor's parameters in order; change both together.
  b.ctor<rt::Ref<mining::structure::Structure>, rt::Ref<mining::item::CropSlot>, int32_t,
         rt::Ref<mining::item::CropInfo>, rt::String>()
      .field("info", &E::info)
      .field("name", &E::name)
      .staticValue("CODE", E::CODE);
}
