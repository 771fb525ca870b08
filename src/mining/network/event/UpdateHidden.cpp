/*
 * Brings the hidden state of an attackable object's copy in line with the sending game. The body
 * is the base header and one byte, in the same order in `write` and `read`.
 */
#include "mining/network/event/UpdateHidden.hpp"

#include "mining/world/AttackableObject.hpp"
#include "runtime/Event.hpp"

namespace mining::network::event {

bool UpdateHidden::isValid() { return rt::as<world::AttackableObject>(object) != nullptr; }

void UpdateHidden::execute(IConnection* /*connection*/) {
  auto copy = rt::as<world::AttackableObject>(object);
  // A repeated event ends here, so listeners hear of real changes only.
  if (!copy || copy->_hidden == hidden) return;
  // Set before the dispatch, so that a listener reading the field sees the new state.
  copy->_hidden = hidden;
  copy->dispatchEvent(rt::make<rt::Event>(world::AttackableObject::HIDDEN, true, true));
}

void UpdateHidden::write(const rt::Ref<rt::io::Output>& out, const Users& /*users*/) {
  writeHeader(out);
  out->writeByte(hidden ? 1 : 0);
}

void UpdateHidden::read(const rt::Ref<rt::io::Input>& in, const Users& /*users*/) {
  readHeader(in);
  hidden = in->readByte() == 1;
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::UpdateHidden, "com.tamsinvoll.mining.network.event.UpdateHidden",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::UpdateHidden::__reflect(rt::ClassBuilder<UpdateHidden>& b) {
  using E = UpdateHidden;
  b.ctor<rt::Ref<mining::world::Object>, bool>().field("hidden", &E::hidden).staticValue("CODE", E::CODE);
}
