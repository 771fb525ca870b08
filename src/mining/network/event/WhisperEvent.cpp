/*
 * Sends a private message as two places in the user list and a string, the sender's part being
 * handled by the inherited write and read. Reading turns the addressee's index back into a name
 * through the receiver's list and bounds the text before keeping it.
 */
#include "mining/network/event/WhisperEvent.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/ChatWindow.hpp"
#include "orvexfl/events/ObjectEvent.hpp"

namespace mining::network::event {

void WhisperEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  out->writeByte(userIndex(users, to));
  out->writeStr(message);
}

void WhisperEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  to = userAt(users, in->readByte());
  message = ChatWindow::bounded(in->readStr());
}

void WhisperEvent::fire(IConnection*, const rt::Ref<mining::Player>& player) {
  const rt::String local = Main::getLocalName();
  // The null checks come before the comparison so that an unresolved addressee and a missing local
  // name cannot count as a match.
  if (to.isNull() || local.isNull() || to != local) return;
  ChatWindow::receiveMessage(user, message, true);
  player->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(MESSAGE), rt::Dynamic(message)));
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::WhisperEvent, "com.tamsinvoll.mining.network.event.WhisperEvent",
            mining::network::event::PlayerNetworkEvent)
void mining::network::event::WhisperEvent::__reflect(rt::ClassBuilder<WhisperEvent>& b) {
  using E = WhisperEvent;
  b.ctor<>().field("to", &E::to).field("message", &E::message).staticValue("CODE", E::CODE);
}
