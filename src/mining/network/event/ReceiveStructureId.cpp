/*
 * Passes a structure number from the host to the local player watcher, first turning it into a
 * refusal when another structure here already has that number.
 */
#include "mining/network/event/ReceiveStructureId.hpp"

#include "mining/network/Client.hpp"
#include "mining/network/NewStructure.hpp"
#include "mining/network/WatchPlayer.hpp"
#include "mining/structure/Structure.hpp"
#include "orvex/common/Dequeue.hpp"

namespace mining::network::event {

void ReceiveStructureId::execute(IConnection*) {
  rt::Ref<Client> client = Client::instance;
  if (!client || !client->watch) return;
  rt::Ref<WatchPlayer> watch = client->watch;
  int32_t given = id & 0xFFFFFF;
  // A refusal is not a structure number, so it skips the lookup and goes straight to the watcher.
  if (given != REFUSED_ID) {
    if (rt::Ref<structure::Structure> holder = structure::Structure::getById(given)) {
      rt::Ref<NewStructure> oldest;
      if (watch->structure_queue && !watch->structure_queue->isEmpty())
        oldest = watch->structure_queue->at(0).as<NewStructure>();
      // If number 7 belongs to structure B while A waits at the front of the queue, A is refused.
      // If A itself already has 7, the number stands. An empty queue counts as a mismatch.
      if (!oldest || oldest->structure.get() != holder.get()) given = REFUSED_ID;
    }
  }
  watch->receiveStructureId(given);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ReceiveStructureId, "com.tamsinvoll.mining.network.event.ReceiveStructureId",
            mining::network::event::NetworkEvent)
void mining::network::event::ReceiveStructureId::__reflect(rt::ClassBuilder<ReceiveStructureId>& b) {
  using E = ReceiveStructureId;
  b.ctor<int32_t>().field<int32_t>("id", &E::id).staticValue("CODE", E::CODE).staticValue("REFUSED_ID", E::REFUSED_ID);
}
