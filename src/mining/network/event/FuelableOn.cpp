/*
 * Copies a burner's on or off state to the receiving game. The state travels as one byte after the
 * object header, and execute compares it with the burner's own before touching anything.
 */
#include "mining/network/event/FuelableOn.hpp"

#include "mining/world/FuelableObject.hpp"
#include "runtime/Event.hpp"

namespace mining::network::event {

bool FuelableOn::isValid() { return rt::as<world::FuelableObject>(object) != nullptr; }

void FuelableOn::execute(IConnection* /*connection*/) {
  auto burner = rt::as<world::FuelableObject>(object);
  // Stops a repeated event from announcing a change twice.
  if (!burner || burner->on == on) return;
  // Set before update() and the dispatch, so both the refresh and the listeners see the new state.
  burner->on = on;
  burner->update();
  burner->dispatchEvent(rt::make<rt::Event>(world::FuelableObject::UPDATE_ON, true, true));
}

void FuelableOn::write(const rt::Ref<rt::io::Output>& out, const Users& /*users*/) {
  writeHeader(out);
  out->writeByte(on ? 1 : 0);
}

void FuelableOn::read(const rt::Ref<rt::io::Input>& in, const Users& /*users*/) {
  readHeader(in);
  on = in->readByte() == 1;
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::FuelableOn, "com.tamsinvoll.mining.network.event.FuelableOn",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::FuelableOn::__reflect(rt::ClassBuilder<FuelableOn>& b) {
  using E = FuelableOn;
  b.ctor<rt::Ref<mining::world::Object>, bool>().field("on", &E::on).staticValue("CODE", E::CODE);
}
