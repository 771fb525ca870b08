/*
 * Runs an event as the one being handled and converts between user names and their index on the
 * wire. `run` opens a `Handling` scope, checks the event and executes it; meanwhile `sendsBlocked`
 * asks the event in the static slot whether sends are dropped. Scopes nest, each keeping the event
 * it displaced.
 */
#include "mining/network/event/NetworkEvent.hpp"

#include "mining/network/event/ReplayReactions.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

rt::Ref<NetworkEvent> NetworkEvent::handling;

void NetworkEvent::abstractMethod() { RT_ABSTRACT(); }

int32_t NetworkEvent::getCode() const { abstractMethod(); }

void NetworkEvent::execute(IConnection*) { abstractMethod(); }

bool NetworkEvent::sendsBlocked() { return handling && handling->blockSendEvents(); }

// A handled event is a span of replay: the reactions it sets off on this
// game are held until the outermost one ends (ReplayReactions).
NetworkEvent::Handling::Handling(rt::Ref<NetworkEvent> event) : previous_(std::move(handling)) {
  handling = std::move(event);
  ReplayReactions::enter();
}

// The slot is given back before `leave`, so whatever that call sets off sees the outer event, or
// none, as the handled one.
NetworkEvent::Handling::~Handling() {
  handling = std::move(previous_);
  ReplayReactions::leave();
}

bool NetworkEvent::run(IConnection* connection) {
  // Taken before the check, so `isValid` also runs with this event in the slot.
  Handling guard(rt::Ref<NetworkEvent>(this));
  if (!isValid()) return false;
  execute(connection);
  return true;
}

int32_t NetworkEvent::userIndex(const Users& users, const rt::String& user) {
  if (!users || user.isNull()) return 255;
  const int32_t i = users->indexOf(user);
  // 254 is the last index that can be sent, because 255 means absent; a user at index 300 goes out
  // as 255 too.
  return i < 0 || i > 254 ? 255 : i;
}

rt::String NetworkEvent::userAt(const Users& users, int32_t index) {
  // In a list of three names, index 255 gives the null string.
  if (!users || index < 0 || index >= users->length()) return rt::String();
  return users->get(index);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::NetworkEvent, "com.tamsinvoll.mining.network.event.NetworkEvent", rt::Object)
void mining::network::event::NetworkEvent::__reflect(rt::ClassBuilder<NetworkEvent>& b) {
  using E = NetworkEvent;
  // Scripts get `replay` under the name `run`, so they cannot pass a connection.
  b.method("getCode", &E::getCode)
      .method("isValid", &E::isValid)
      .method("compress", &E::compress)
      .method("shouldForward", &E::shouldForward)
      .method("forwardSelf", &E::forwardSelf)
      .method("blockSendEvents", &E::blockSendEvents)
      .method("sendTo", &E::sendTo)
      .method("getChannel", &E::getChannel)
      .method("run", &E::replay)
      .method("write", &E::write)
      .method("read", &E::read)
      .staticField("handling", &E::handling);
}
