/*
 * Applies a pick from a shared choice window and, on the host, tells the sender how it went.
 * `execute` leaves its verdict in `forward`, which `shouldForward` reports afterwards, so it must
 * run before the session asks.
 */
#include "mining/network/event/NetworkChoiceEvent.hpp"

#include "mining/network/IConnection.hpp"
#include "mining/network/NetworkChoice.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/AcceptChoiceEvent.hpp"

namespace mining::network::event {

void NetworkChoiceEvent::execute(IConnection* connection) {
  forward = NetworkChoice::makeChoice(scene, show, choice);
  // The host's own events have a null connection, so there is nobody to answer.
  if (!Server::instance || !connection) return;
  if (forward) {
    connection->sendEvent(rt::make<AcceptChoiceEvent>(choice));
    return;
  }
  const rt::String won = NetworkChoice::winner(scene, show);
  // With no winner recorded there is nothing to tell the chooser.
  if (won.isNull()) return;
  // The answer is for the refused chooser alone: a forwarding event would go
  // to every joined game, whose next window of this pair would take it.
  auto answer = rt::make<NetworkChoiceEvent>(scene, show, won);
  // The constructor with three arguments set this to true.
  answer->forward = false;
  connection->sendEvent(answer);
}

void NetworkChoiceEvent::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  out->writeStr(scene);
  out->writeStr(show);
  out->writeStr(choice);
}

void NetworkChoiceEvent::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  scene = in->readStr();
  show = in->readStr();
  choice = in->readStr();
  // A received pick stays unforwarded until `execute` has accepted it.
  forward = false;
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::NetworkChoiceEvent, "com.tamsinvoll.mining.network.event.NetworkChoiceEvent",
            mining::network::event::NetworkEvent)
void mining::network::event::NetworkChoiceEvent::__reflect(rt::ClassBuilder<NetworkChoiceEvent>& b) {
  using E = NetworkChoiceEvent;
  b.ctor<>()
      .field("scene", &E::scene)
      .field("show", &E::show)
      .field("choice", &E::choice)
      .field("forward", &E::forward)
      .staticValue("CODE", E::CODE);
}
