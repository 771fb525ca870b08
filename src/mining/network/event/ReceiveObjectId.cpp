/*
 * Passes an object number from the host to the local player watcher, and does nothing without a
 * client or a watcher.
 */
#include "mining/network/event/ReceiveObjectId.hpp"

#include "mining/network/Client.hpp"
#include "mining/network/WatchPlayer.hpp"

namespace mining::network::event {

void ReceiveObjectId::execute(IConnection*) {
  rt::Ref<Client> client = Client::instance;
  if (!client || !client->watch) return;
  rt::Ref<WatchPlayer> watch = client->watch;
  // Only the low 24 bits count, as in the body: 0x1000005 becomes 5, and -1 becomes 0xFFFFFF,
  // which is REFUSED_ID.
  watch->receiveObjectId(id & 0xFFFFFF);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ReceiveObjectId, "com.tamsinvoll.mining.network.event.ReceiveObjectId",
            mining::network::event::NetworkEvent)
void mining::network::event::ReceiveObjectId::__reflect(rt::ClassBuilder<ReceiveObjectId>& b) {
  using E = ReceiveObjectId;
  b.ctor<int32_t>().field<int32_t>("id", &E::id).staticValue("CODE", E::CODE).staticValue("REFUSED_ID", E::REFUSED_ID);
}
