#include "mining/network/event/NetworkEvent.hpp"

namespace mining::network::event {

bool NetworkEvent::sendBlocked = false;

bool NetworkEvent::run() {
  if (!isValid()) return false;
  const bool saved = sendBlocked;
  if (blockSendEvents()) sendBlocked = true;
  try {
    execute();
  } catch (...) {
    sendBlocked = saved;
    throw;
  }
  sendBlocked = saved;
  return true;
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::NetworkEvent, "com.tamsinvoll.mining.network.event.NetworkEvent", rt::Object)
void mining::network::event::NetworkEvent::__reflect(rt::ClassBuilder<NetworkEvent>& b) {
  using E = NetworkEvent;
  b.method("getCode", &E::getCode)
      .method("isValid", &E::isValid)
      .method("execute", &E::execute)
      .method("run", &E::run)
      .method("write", &E::write)
      .method("read", &E::read);
}
