// The object watcher's listener on a dragon: the game that runs the dragon
// announces every change of its behaviour state, and the other games follow
// it through DragonAttacks.

#include "mining/enemy/Dragon.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/event/DragonAttacks.hpp"
#include "orvexfl/events/IntEvent.hpp"

namespace mining::network {

void WatchObject::listenDragon() {
  if (!rt::as<enemy::Dragon>(object)) return;
  listen(object, enemy::Dragon::UPDATE_ATTACKS.str().c_str(), &WatchObject::onDragonAttacks);
}

void WatchObject::onDragonAttacks(const rt::Ref<rt::Event>& e) {
  auto value = rt::as<orvexfl::events::IntEvent>(e);
  if (!value || !maySend(e, true)) return;
  send(rt::make<event::DragonAttacks>(object, value->value));
}

}  // namespace mining::network
