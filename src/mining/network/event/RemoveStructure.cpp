/*
 * Replays a structure's removal in two separate steps, id first and area second, so a structure
 * lacking either one still goes through the other.
 */
#include "mining/network/event/RemoveStructure.hpp"

#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"

namespace mining::network::event {

void RemoveStructure::execute(IConnection*) {
  rt::Ref<structure::Structure> s = structure;
  if (!s) return;
  // The pointers are compared because a number can change hands: if id 12 now maps to another
  // structure, it is left registered.
  if (s->__id >= 0 && structure::Structure::getById(s->__id).get() == s.get()) s->__recycleId();
  if (auto at = rt::as<world::Area>(s->getArea())) at->removeStructure(s, nullptr);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RemoveStructure, "com.tamsinvoll.mining.network.event.RemoveStructure",
            mining::network::event::StructureNetworkEvent)
void mining::network::event::RemoveStructure::__reflect(rt::ClassBuilder<RemoveStructure>& b) {
  using E = RemoveStructure;
  b.ctor<rt::Ref<mining::structure::Structure>>().staticValue("CODE", E::CODE);
}
