/*
 * Sends a structure's name behind the structure header and applies it on replay, telling listeners
 * only when the stored name really differs.
 */
#include "mining/network/event/RenameStructure.hpp"

#include "mining/structure/Structure.hpp"

namespace mining::network::event {

void RenameStructure::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  StructureNetworkEvent::write(out, users);
  out->writeStr(name);
}

void RenameStructure::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  StructureNetworkEvent::read(in, users);
  name = in->readStr();
}

void RenameStructure::execute(IConnection*) {
  if (!structure) return;
  const rt::String& now = structure->name;
  // Null is checked apart from the text, so going from no name to an empty one counts as a change
  // however `==` treats the two. `now` refers to the live field and holds the old name only until
  // the assignment below.
  if (now.isNull() == name.isNull() && now == name) return;
  structure->name = name;
  structure->dispatchEvent(rt::make<rt::Event>(structure::Structure::UPDATE_NAME));
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RenameStructure, "com.tamsinvoll.mining.network.event.RenameStructure",
            mining::network::event::StructureNetworkEvent)
void mining::network::event::RenameStructure::__reflect(rt::ClassBuilder<RenameStructure>& b) {
  using E = RenameStructure;
  b.ctor<rt::Ref<mining::structure::Structure>, rt::String>().field("name", &E::name).staticValue("CODE", E::CODE);
}
