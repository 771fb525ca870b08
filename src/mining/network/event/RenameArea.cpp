/*
 * Extends the area header with a name and, on replay, stores that name in the area the header
 * resolved to; an unresolved area is skipped.
 */
#include "mining/network/event/RenameArea.hpp"

#include "mining/world/Area.hpp"

namespace mining::network::event {

void RenameArea::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  // The header goes first here and in `read`; a different order on one side would misread the area
  // id.
  AreaNetworkEvent::write(out, users);
  out->writeStr(name);
}

void RenameArea::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  AreaNetworkEvent::read(in, users);
  name = in->readStr();
}

void RenameArea::execute(IConnection*) {
  if (area) area->__name = name;
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RenameArea, "com.tamsinvoll.mining.network.event.RenameArea",
            mining::network::event::AreaNetworkEvent)
void mining::network::event::RenameArea::__reflect(rt::ClassBuilder<RenameArea>& b) {
  b.ctor<>().field("name", &RenameArea::name);
}
