/*
 * Carries the id of a removed area and drops whatever the receiving game holds under it.
 */
#include "mining/network/event/RemoveArea.hpp"

#include "mining/world/Areas.hpp"

namespace mining::network::event {

void RemoveArea::write(const rt::Ref<rt::io::Output>& out, const Users&) { out->writeStr(id); }

void RemoveArea::read(const rt::Ref<rt::io::Input>& in, const Users&) { id = in->readStr(); }

// The area is found by id in this game's own registry, so the event needs no area object. Without
// a local registry it does nothing.
void RemoveArea::execute(IConnection*) {
  // Only here: the host's session passes the event on itself.
  if (rt::Ref<world::Areas> areas = world::Areas::local()) areas->__remove(id);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RemoveArea, "com.tamsinvoll.mining.network.event.RemoveArea",
            mining::network::event::NetworkEvent)
void mining::network::event::RemoveArea::__reflect(rt::ClassBuilder<RemoveArea>& b) {
  b.ctor<>().field("id", &RemoveArea::id);
}
