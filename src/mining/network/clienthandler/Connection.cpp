// The handler as the connection of the events it runs (main thread): the
// received events, the replies to this peer, refusals, the binding of a
// replaced player, and the departure.
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/ClientHandler.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/ServerThread.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/network/event/ReplayReactions.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvex/common/Utils.hpp"
#include "runtime/Throw.hpp"

namespace mining::network {

namespace {

void logError() { orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue()); }

}  // namespace

void ClientHandler::readMessage(const std::string& name, const std::vector<uint8_t>& bytes, int32_t channel,
                                Server& server) {
  InflateAhead::Message m;
  m.bytes = bytes;
  m.channel = channel;
  readMessage(name, m, server);
}

void ClientHandler::readMessage(const std::string& name, const InflateAhead::Message& message, Server& server) {
  if (gone_) return;
  // The event and its forward are one replay: reactions it sets off on the
  // host run after the others have been sent the change.
  event::ReplayReactions::Scope replay;
  rt::Ref<event::NetworkEvent> e = Server::handleEvent(message, this, server.users());
  if (!e) return;
  // The sender gets its own event back only when the event asks for it.
  server.forwardEvent(e, e->forwardSelf() ? rt::String() : rt::String(name));
  // The follow-up runs whether or not the forward was posted: an accepted id
  // request joins the host's own world even when no other game is there to
  // hear of it, or the post failed.
  if (auto* follow = dynamic_cast<event::ServerNetworkEvent*>(e.get())) {
    try {
      follow->afterForward(this);
    } catch (...) {
      logError();
    }
  }
}

void ClientHandler::sendEvent(const rt::Ref<event::NetworkEvent>& event) {
  rt::Ref<Server> s = Server::instance;
  if (!s || !event) return;
  if (event->shouldForward()) {
    s->forwardEvent(event, rt::String());
    return;
  }
  if (event::NetworkEvent::sendsBlocked()) return;
  rt::Ref<rt::Array<rt::String>> list = s->users();
  int32_t channel = event->getChannel(s->user, list);
  std::vector<uint8_t> bytes;
  if (!Server::frame(event, list, channel, bytes)) return;
  channel = Server::deliverable(event, list, channel, bytes);
  std::weak_ptr<ClientHandler> weak = weak_from_this();
  s->toThread([weak, bytes = std::move(bytes), channel](ServerThread&) {
    std::shared_ptr<ClientHandler> h = weak.lock();
    if (!h || h->disconnected_ || !h->error_.empty()) return;
    if (channel == 0)
      h->sendReliable(bytes);
    else
      h->sendUnreliable(bytes, channel);
  });
}

void ClientHandler::fail(const rt::String& reason) {
  if (rt::Ref<Server> s = Server::instance) mainFail(*s, reason.std());
}

void ClientHandler::connectUser(const rt::String& name, const rt::Ref<Player>& p, bool quiet) {
  if (!quiet) rt::throwString("Only the server can issue connection events");
  rt::Ref<Main> app = Main::running();
  if (app && app->remotePlayers && app->remotePlayers->exists(name)) {
    if (rt::Ref<Player> old = app->remotePlayers->get(name).as<Player>(); old && old.get() != p.get())
      if (rt::Ref<world::Area> at = old->getArea())
        if (at->objects) at->objects->destroyObject(old, nullptr, nullptr);
  }
  rt::Ref<Server> s = Server::instance;
  if (p) {
    p->__assignId();
    rt::Ref<Player> host = s ? s->hostPlayer() : nullptr;
    if (host) {
      p->state = host->state;
      p->areas = host->areas;
    }
    rt::Ref<rt::Object> area;
    if (world::Area::__areas && world::Area::__areas->exists(p->__location_id))
      area = world::Area::__areas->get(p->__location_id);
    if (!area) area = p->getDefaultArea();
    p->load(area);
    p->init();
  }
  // Held for the thread and registered among the remote players (removed
  // for a null player).
  if (s) s->installPlayer(name.std(), p);
}

void ClientHandler::disconnectUser(const rt::String&) {
  rt::throwString("Only the server can issue disconnection events");
}

// The name the main thread was handed with the accepted login (the network
// thread's `user` is its own).
rt::String ClientHandler::fromUser() const { return mainName_.empty() ? rt::String() : rt::String(mainName_); }

void ClientHandler::displayPos(const rt::Ref<Player>& player, double time) { Server::displayPos(player, time); }

void ClientHandler::onDisconnectUser(const rt::String& name, const rt::Ref<Player>& player, Server& server) {
  server.onDisconnect(name);
  if (player) player->areas = nullptr;
}

}  // namespace mining::network
