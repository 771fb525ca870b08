/*
 * Sends an animal's new name to the same slot on other games. The base class resolves the slot,
 * and the name follows its header.
 */
#include "mining/network/event/CropNameEvent.hpp"

#include "mining/item/Animal.hpp"

namespace mining::network::event {

// Stricter than the base check: a slot that resolved but holds no animal fails too.
bool CropNameEvent::isValid() { return rt::as<item::Animal>(slot) != nullptr; }

void CropNameEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  CropNetworkEvent::write(out, users);
  out->writeStr(name);
}

void CropNameEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  CropNetworkEvent::read(in, users);
  name = in->readStr();
}

void CropNameEvent::execute(IConnection*) {
  // Casts again instead of relying on isValid; a null name is passed on as it is.
  if (auto animal = rt::as<item::Animal>(slot)) animal->setName(rt::Dynamic(), name);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::CropNameEvent, "com.tamsinvoll.mining.network.event.CropNameEvent",
            mining::network::event::CropNetworkEvent)
void mining::network::event::CropNameEvent::__reflect(rt::ClassBuilder<CropNameEvent>& b) {
  using E = CropNameEvent;
  b.ctor<rt::Ref<mining::structure::Structure>, rt::Ref<mining::item::CropSlot>, int32_t, rt::String>()
      .field("name", &E::name)
      .staticValue("CODE", E::CODE);
}
