#include "mining/network/event/RequestArea.hpp"

#include "mining/network/IConnection.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/ReceiveArea.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "orvex/common/Utils.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

void RequestArea::write(const rt::Ref<rt::io::Output>& out, const Users&) { out->writeStr(id); }

void RequestArea::read(const rt::Ref<rt::io::Input>& in, const Users&) { id = in->readStr(); }

void RequestArea::execute(IConnection* connection) {
  // Only the host produces areas; a joined game that got a request has
  // nothing to answer with (its own lookup would ask the host and wait).
  if (!Server::instance) return;
  rt::Ref<world::Areas> areas = world::Areas::local();
  if (!areas) {
    if (connection) connection->fail(rt::String("not_ready"));
    return;
  }
  const bool live = areas->exists(id);
  rt::Ref<world::Area> area;
  bool failed = false;
  world::Areas::__current_owner = connection ? connection->fromUser() : rt::String();
  try {
    area = areas->get(id);
  } catch (...) {
    orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    failed = true;
  }
  world::Areas::__current_owner = rt::String();
  if (!connection) return;
  if (failed || !area) {
    connection->fail(rt::String(world::Areas::MISSING_AREA));
    return;
  }
  // A new area went to every game from the registry; one that was live
  // already goes to the asking game alone, so its wait ends: the answer
  // does not forward, and the other games keep their live copies.
  if (live) {
    rt::Ref<ReceiveArea> answer = rt::make<ReceiveArea>(id, area);
    answer->toAskerOnly = true;
    connection->sendEvent(answer);
  }
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RequestArea, "com.tamsinvoll.mining.network.event.RequestArea",
            mining::network::event::NetworkEvent)
void mining::network::event::RequestArea::__reflect(rt::ClassBuilder<RequestArea>& b) {
  b.ctor<>().field("id", &RequestArea::id);
}
