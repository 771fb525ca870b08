/*
 * Sends an object's oxygen as one number and applies it through the `IOxygen` side of the
 * receiving object. `execute` uses the cast's result without a test, so `isValid` must have
 * answered true for the same object first.
 */
#include "mining/network/event/OxygenEvent.hpp"

#include "mining/network/event/OwnerChannel.hpp"
#include "mining/network/event/WireU16.hpp"
#include "mining/world/IOxygen.hpp"

namespace mining::network::event {

namespace {
// The cast of a null pointer is null, so an unresolved object needs no test of its own. The result
// is borrowed and lasts only as long as the object.
world::IOxygen* breather(const rt::Ref<world::Object>& o) { return dynamic_cast<world::IOxygen*>(o.get()); }
}  // namespace

int32_t OxygenEvent::getChannel(const rt::String&, const Users& users) { return OwnerChannel::of(object, CODE, users); }

bool OxygenEvent::isValid() { return breather(object) != nullptr; }

void OxygenEvent::execute(IConnection*) { breather(object)->setOxygen(oxygen); }

void OxygenEvent::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeHeader(out);
  WireU16::write(out, oxygen, "OxygenEvent", "oxygen");
}

void OxygenEvent::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  oxygen = in->readUInt16();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::OxygenEvent, "com.tamsinvoll.mining.network.event.OxygenEvent",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::OxygenEvent::__reflect(rt::ClassBuilder<OxygenEvent>& b) {
  using E = OxygenEvent;
  b.ctor<rt::Ref<mining::world::Object>, int32_t>().field("oxygen", &E::oxygen).staticValue("CODE", E::CODE);
}
