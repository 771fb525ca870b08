/*
 * Carries a chat line behind its author's header and, on replay, hands it first to the chat and
 * then to the author's player.
 */
#include "mining/network/event/MessageEvent.hpp"

#include "mining/Player.hpp"
#include "mining/network/ChatWindow.hpp"
#include "orvexfl/events/ObjectEvent.hpp"

namespace mining::network::event {

void MessageEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  out->writeStr(message);
}

void MessageEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  // The bound is applied on receipt, so the stored line does not depend on the sender having
  // limited it; write sends the message as it stands.
  message = ChatWindow::bounded(in->readStr());
}

void MessageEvent::fire(IConnection*, const rt::Ref<mining::Player>& player) {
  ChatWindow::receiveMessage(user, message);
  // The player is used directly, so the caller must pass a resolved one.
  player->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(MESSAGE), rt::Dynamic(message)));
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::MessageEvent, "com.tamsinvoll.mining.network.event.MessageEvent",
            mining::network::event::PlayerNetworkEvent)
void mining::network::event::MessageEvent::__reflect(rt::ClassBuilder<MessageEvent>& b) {
  using E = MessageEvent;
  b.ctor<rt::String, rt::String>()
      .field("message", &E::message)
      .staticValue("CODE", E::CODE)
      .staticValue("MESSAGE", rt::String(E::MESSAGE));
}
