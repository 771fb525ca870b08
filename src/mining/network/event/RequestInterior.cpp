#include "mining/network/event/RequestInterior.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/IConnection.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/ReceiveInterior.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/RideableObject.hpp"
#include "orvex/common/Utils.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

bool RequestInterior::isValid() { return rt::as<world::RideableObject>(object) != nullptr; }

void RequestInterior::execute(IConnection* connection) {
  // Only the host makes interiors of shared objects; a joined game's own
  // lookup would ask the host and wait.
  if (!Server::instance) return;
  rt::Ref<world::RideableObject> rideable = rt::as<world::RideableObject>(object);
  if (!rideable) return;
  rt::Ref<world::Areas> areas = world::Areas::local();
  if (!areas) {
    if (connection) connection->fail(rt::String("not_ready"));
    return;
  }
  const bool live = static_cast<bool>(rideable->interior);
  rt::Ref<world::Area> interior;
  bool failed = false;
  world::Areas::__current_owner = connection ? connection->fromUser() : rt::String();
  try {
    rt::Ref<world::RideableInfo> definition = rt::as<world::RideableInfo>(rideable->info);
    interior = rt::as<world::Area>(rideable->getInterior(areas, definition));
  } catch (...) {
    orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    failed = true;
  }
  world::Areas::__current_owner = rt::String();
  if (!connection) return;
  if (failed || !interior) {
    connection->fail(rt::String(world::Areas::MISSING_AREA));
    return;
  }
  // A new interior went to every game; one that existed already goes to the
  // asking game alone, so its wait ends: the answer does not forward, and
  // the other games keep their copies.
  if (live) {
    rt::Ref<ReceiveInterior> answer = rt::make<ReceiveInterior>(object, interior);
    answer->toAskerOnly = true;
    connection->sendEvent(answer);
  }
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RequestInterior, "com.tamsinvoll.mining.network.event.RequestInterior",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::RequestInterior::__reflect(rt::ClassBuilder<RequestInterior>& b) { b.ctor<>(); }
