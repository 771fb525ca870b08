// Answers the session face (seam::Session) for the session that runs: this
// game is joined while a Client runs and hosts while a Server runs; the
// players are Main's. Makes the network events the lower folders send
// (seam::SessionEvents). Both are installed when this object file is loaded
// (the engine library is linked whole, so every program and test has them).

#include <functional>
#include <utility>

#include "mining/Main.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/NewStructure.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/network/event/ReceiveArea.hpp"
#include "mining/network/event/ReceiveInterior.hpp"
#include "mining/network/event/RemoveArea.hpp"
#include "mining/network/event/ReplayReactions.hpp"
#include "mining/network/event/RequestArea.hpp"
#include "mining/network/event/RequestInterior.hpp"
#include "mining/seam/Session.hpp"
#include "mining/seam/SessionEvents.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"

namespace mining::network {

namespace {

bool sessionJoined() { return static_cast<bool>(Client::instance); }

bool sessionHosting() { return static_cast<bool>(Server::instance); }

rt::Ref<rt::Array<rt::String>> sessionPlayerNames() { return Main::getPlayerNames(); }

rt::String sessionLocalName() { return Main::getLocalName(); }

rt::Dynamic sessionLocalPlayer() {
  rt::Ref<Main> app = Main::running();
  return app && app->player ? rt::Dynamic(app->player) : rt::Dynamic();
}

rt::Ref<rt::DynStringMap> sessionRemotePlayers() {
  rt::Ref<Main> app = Main::running();
  return app ? app->remotePlayers : nullptr;
}

void sessionSendToHost(const rt::Dynamic& event) {
  // The joined session frames the event and its network thread sends it
  // (nothing while a received event blocks sends).
  if (rt::Ref<Client> client = Client::instance) client->sendEvent(event);
}

void sessionSendToAll(const rt::Dynamic& event) {
  if (!Server::instance) return;
  // A network event goes through the host's own send (which drops it while
  // a received event blocks sends); anything else is only recorded.
  if (rt::Ref<event::NetworkEvent> e = event.as<event::NetworkEvent>())
    Server::instance->sendEvent(e);
  else
    Server::instance->forwardEvent(event, rt::Dynamic());
}

void sessionHandleFrame() {
  // What the joined session's network thread posted (received events, the
  // host's answers) runs now, also while the main thread waits.
  if (rt::Ref<Client> client = Client::instance) client->handle_frame(rt::Dynamic());
}

void sessionFail(const rt::String& reason) {
  // The session's first failure shows its notice and ends it; later ones
  // do nothing.
  if (rt::Ref<Client> client = Client::instance) client->fail(reason);
}

const bool kSessionAnswered =
    (seam::Session::install({&sessionJoined, &sessionHosting, &sessionPlayerNames, &sessionLocalName,
                             &sessionLocalPlayer, &sessionRemotePlayers, &sessionSendToHost, &sessionSendToAll,
                             &sessionHandleFrame, &sessionFail}),
     true);

rt::Dynamic eventReceiveArea(const rt::String& id, const rt::Ref<rt::Object>& area) {
  return rt::Dynamic(rt::make<event::ReceiveArea>(id, rt::as<world::Area>(area)));
}

rt::Dynamic eventRemoveArea(const rt::String& id) { return rt::Dynamic(rt::make<event::RemoveArea>(id)); }

rt::Dynamic eventRequestArea(const rt::String& id) { return rt::Dynamic(rt::make<event::RequestArea>(id)); }

rt::Dynamic eventReceiveInterior(const rt::Ref<rt::Object>& vehicle, const rt::Ref<rt::Object>& interior) {
  return rt::Dynamic(rt::make<event::ReceiveInterior>(rt::as<world::Object>(vehicle), rt::as<world::Area>(interior)));
}

rt::Dynamic eventRequestInterior(const rt::Ref<rt::Object>& vehicle) {
  return rt::Dynamic(rt::make<event::RequestInterior>(rt::as<world::Object>(vehicle)));
}

void eventNoteCost(const rt::Ref<rt::Object>& placed, const rt::Ref<rt::Function>& giveBack) {
  NewStructure::noteCost(rt::as<structure::Structure>(placed), giveBack);
}

bool eventHandlingReceived() { return static_cast<bool>(event::NetworkEvent::handling); }

bool eventHoldReaction(std::function<void()> reaction) { return event::ReplayReactions::hold(std::move(reaction)); }

const bool kSessionEventsMade =
    (seam::SessionEvents::install({&eventReceiveArea, &eventRemoveArea, &eventRequestArea, &eventReceiveInterior,
                                   &eventRequestInterior, &eventNoteCost, &eventHandlingReceived,
                                   &eventHoldReaction}),
     true);

}  // namespace

}  // namespace mining::network
