/*
 * Carries a label as the object header plus one string and sets it through the object's
 * `ILabelled` side. `isValid` and `execute` make the same lookup, so an object without that side
 * is reported invalid, and even a direct `execute` leaves it alone.
 */
#include "mining/network/event/ObjectLabel.hpp"

#include "mining/world/ILabelled.hpp"

namespace mining::network::event {

bool ObjectLabel::isValid() { return world::ILabelled::of(object) != nullptr; }

void ObjectLabel::execute(IConnection* /*connection*/) {
  if (auto* labelled = world::ILabelled::of(object)) labelled->setLabel(label);
}

void ObjectLabel::write(const rt::Ref<rt::io::Output>& out, const Users& /*users*/) {
  writeHeader(out);
  out->writeStr(label);
}

void ObjectLabel::read(const rt::Ref<rt::io::Input>& in, const Users& /*users*/) {
  readHeader(in);
  label = in->readStr();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ObjectLabel, "com.tamsinvoll.mining.network.event.ObjectLabel",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::ObjectLabel::__reflect(rt::ClassBuilder<ObjectLabel>& b) {
  using E = ObjectLabel;
  b.ctor<rt::Ref<mining::world::Object>, rt::String>().field("label", &E::label).staticValue("CODE", E::CODE);
}
