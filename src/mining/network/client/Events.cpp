// The joined session as a connection: sending this game's events to the
// host (framed on the main thread, bytes posted to the network thread),
// objects still waiting for their ids, users joining and the local player
// replaced.
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/ClientThread.hpp"
#include "mining/network/NetTrace.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/network/NewObject.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchPlayer.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/seam/SessionPlayers.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/InvokeLater.hpp"
#include "runtime/Reflect.hpp"

namespace mining::network {

namespace {

// Falls back to the plain word "joined" when the language has no such text; a null name is filled
// in as empty.
rt::String joinedText(const rt::String& name) {
  auto t = orvex::common::Lang::getText(rt::String("multiplayer"), rt::String("joined"));
  std::string text = t ? t->get().toString().std() : std::string("joined");
  const std::string pattern = "{name}";
  const std::string value = name.isNull() ? std::string() : name.std();
  // The search resumes behind the inserted name. A user called "{name}" would otherwise be found
  // and replaced again without end; here the next search starts at 7, after the inserted text.
  for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + value.size()))
    text.replace(at, pattern.size(), value);
  return rt::String(text);
}

}  // namespace

// Channel 0 is the reliable one, and any other number goes out unreliably on that channel. It
// needs the ClientThread itself, so sendEvent calls it from a function posted to that thread.
void Client::sendMessage(const std::vector<uint8_t>& bytes, int32_t channel, ClientThread& peer) {
  if (channel == 0)
    peer.sendReliable(bytes);
  else
    peer.sendUnreliable(bytes, channel);
}

// Copies the names under the mutex and builds the runtime strings after releasing it, so the lock
// shared with the network thread is held only briefly. A session without a thread has no users.
rt::Ref<rt::Array<rt::String>> Client::users() {
  auto out = rt::make<rt::Array<rt::String>>();
  if (!thread_) return out;
  std::vector<std::string> names;
  {
    std::lock_guard<std::mutex> lock(mutex);
    names = thread_->array;
  }
  for (const std::string& n : names) out->push(rt::String(n));
  return out;
}

// The thread's tables store bare Player pointers, so the session must own a reference of its own
// for them to stay valid.
void Client::hold(const rt::Ref<Player>& player) {
  if (player) held_.push_back(player);
}

void Client::sendEvent(const rt::Ref<event::NetworkEvent>& e) {
  // Blocked sends are dropped altogether: they are neither queued nor recorded in sent.
  if (!e || event::NetworkEvent::sendsBlocked()) return;
  if (!thread_) {
    sent->push(rt::Dynamic(e));
    return;
  }
  // One snapshot of the names serves the channel choice, the framing and the delivery check, so
  // all three agree even if a user joins in between.
  rt::Ref<rt::Array<rt::String>> names = users();
  int32_t channel = e->getChannel(user, names);
  std::vector<uint8_t> bytes;
  // An event that cannot be framed is dropped here. The channel is settled only afterwards,
  // because deliverable also looks at the finished bytes and may return another one.
  if (!Server::frame(e, names, channel, bytes)) return;
  channel = Server::deliverable(e, names, channel, bytes);
  if (NetTrace::on()) NetTrace::sent(*e);
  // The bytes are moved into the posted function, which may run after this call has returned.
  toThread([bytes = std::move(bytes), channel](ClientThread& t) { sendMessage(bytes, channel, t); });
}

void Client::sendEvent(const rt::Dynamic& value) {
  // Network events take the typed overload above, with its framing and thread.
  if (rt::Ref<event::NetworkEvent> e = value.as<event::NetworkEvent>()) {
    sendEvent(e);
    return;
  }
  // Anything else only a stand-in session keeps.
  if (!thread_ && !event::NetworkEvent::sendsBlocked()) sent->push(value);
}

void Client::sendEventObject(const rt::Ref<rt::Object>& object, const rt::Ref<event::NetworkEvent>& e) {
  // An object still waiting for its host id keeps its events in its
  // entry of the player watcher's queue; they go out once the id is known.
  if (watch && watch->object_queue && object) {
    // The object is matched by identity, and the first entry that has a sender takes the event;
    // returning at once keeps it from also going out directly below. With no such entry the event
    // is sent normally.
    const int32_t n = watch->object_queue->length();
    for (int32_t i = 0; i < n; ++i) {
      auto pending = watch->object_queue->at(i).as<NewObject>();
      if (!pending || pending->object.get() != object.get() || !pending->sendEvent) continue;
      (*pending->sendEvent)(rt::Dynamic(e));
      return;
    }
  }
  sendEvent(e);
}

void Client::toThread(std::function<void(ClientThread&)> f) {
  // Without a thread the function is dropped and never runs, so callers must not count on its
  // effects.
  if (thread_) thread_->post(std::move(f));
}

void Client::connectUser(const rt::String& name, const rt::Ref<Player>& player, bool quiet) {
  if (!thread_) {
    // A stand-in session only keeps the locators in step.
    if (!quiet) seam::SessionPlayers::connected(name, player, true);
    return;
  }
  {
    // The network thread shares these tables, so both change under one lock. The name is added
    // only if it is new, while the player entry is replaced each time, with a flag for health
    // above 0.
    std::lock_guard<std::mutex> lock(mutex);
    const std::string n = name.isNull() ? std::string() : name.std();
    if (std::find(thread_->array.begin(), thread_->array.end(), n) == thread_->array.end())
      thread_->array.push_back(n);
    thread_->players[n] = ClientThread::Remote{player.get(), player && player->health > 0};
  }
  hold(player);
  if (!playerNames) playerNames = rt::make<rt::Array<rt::String>>();
  // A separate list for the main thread, also kept free of duplicates; the lock above does not
  // cover it.
  if (playerNames->indexOf(name) < 0) playerNames->push(name);
  rt::Ref<Main> app = Main::running();
  rt::Ref<rt::DynStringMap> remote = app ? app->remotePlayers : nullptr;
  // A player who joins again replaces an earlier record. The earlier object is taken out of its
  // area first, or it would be left standing there once the table no longer leads to it.
  if (!name.isNull() && remote && remote->exists(name)) {
    if (rt::Ref<Player> old = remote->get(name).as<Player>())
      if (rt::Ref<world::Area> at = old->getArea())
        if (at->objects) at->objects->destroyObject(old, nullptr, nullptr);
  }
  if (remote) {
    if (player)
      remote->set(name, rt::Dynamic(player));
    else
      remote->remove(name);
  }
  if (!quiet) {
    // The notification is put off through the invoke-later queue, so it runs after this call has
    // set up the player; the function holds both name and player until then.
    Main::addInvokeLater(rt::make<orvexfl::InvokeLater>(
        rt::fn([name, player] { seam::SessionPlayers::connected(name, player, true); }), 0));
    ChatWindow::receiveMessage(rt::String(), joinedText(name));
  }
  loadPlayer(player);
}

void Client::disconnectUser(const rt::String&) {}

// Needs a local player, whose areas and state the new one shares. With noDefault set, a player
// whose area is not loaded here gets no area but is still initialised.
void Client::loadPlayer(const rt::Ref<Player>& player, bool noDefault) {
  if (!player) return;
  rt::Ref<Main> app = Main::running();
  rt::Ref<Player> local = app ? rt::as<Player>(app->player) : nullptr;
  if (local) {
    player->areas = local->areas;
    player->state = local->state;
    if (!player->location.isNull()) {
      // Its own live area first: the default one may not be live here, and
      // asking the host for it would hold the game up for nothing.
      rt::Ref<rt::Object> area;
      if (player->__location_id >= 0 && world::Area::__areas && world::Area::__areas->exists(player->__location_id))
        area = world::Area::__areas->get(player->__location_id);
      if (!area && !noDefault) area = player->getDefaultArea();
      if (area) player->load(area);
    }
    player->init();
  } else if (rt::Ref<world::vehicle::Vehicle> v = player->vehicle) {
    v->setPlayer(player);
  }
}

void Client::setPlayer(const rt::Ref<Player>& player) {
  // The old watcher is stopped before it is let go, as its listeners belong to the player being
  // replaced.
  if (watch) watch->stop();
  watch = nullptr;
  if (thread_ && player) {
    Player* old = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // The exchange swaps the pointer and hands back the previous one in a single step.
      old = thread_->player.exchange(player.get());
    }
    hold(player);
    // A different player object takes over the id of the one it replaces, so the local player goes
    // on under the same id. Passing the same object again changes nothing.
    if (old && old != player.get()) player->__loadId(old->__id);
  }
  // Set even without a thread or a player, so the change is flagged in every case.
  updatePlayer = true;
}

// The form of setPlayer that reflection exposes, with an optional second argument: that one is
// used if it is a Player, otherwise the first. With neither, only the watcher is dropped and the
// flag set.
void Client::swapPlayer(const rt::Dynamic& from, const rt::Dynamic& to) {
  rt::Ref<Player> p = to.as<Player>();
  setPlayer(p ? p : from.as<Player>());
}

}  // namespace mining::network

RT_REGISTER(mining::network::Client, "com.tamsinvoll.mining.network.Client", rt::EventDispatcher)
void mining::network::Client::__reflect(rt::ClassBuilder<Client>& b) {
  using C = Client;
  // The cast picks the overload that takes any value, since a bare pointer to sendEvent would be
  // ambiguous. Calls by name thus pass through the type check there. The name "setPlayer" leads to
  // swapPlayer.
  b.ctor<>()
      .field("user", &C::user)
      .field("sent", &C::sent)
      .field("watch", &C::watch)
      .field("updatePlayer", &C::updatePlayer)
      .field("reloadMods", &C::reloadMods)
      .staticField("instance", &C::instance)
      .staticField("playerNames", &C::playerNames)
      .staticField("localName", &C::localName)
      .staticField("failure", &C::failure)
      .staticMethod("stop", &C::stop)
      .method("sendEvent", static_cast<void (C::*)(const rt::Dynamic&)>(&C::sendEvent))
      .method("sendEventObject", &C::sendEventObject)
      .method("connectUser", &C::connectUser, rt::opt(false))
      .method("disconnectUser", &C::disconnectUser)
      .method("post", &C::post)
      .method("handle_frame", &C::handle_frame, rt::opt(rt::Dynamic()))
      .method("fail", &C::fail)
      .method("onConnect", &C::onConnect)
      .method("onDisconnect", &C::onDisconnect)
      .method("loadPlayer", &C::loadPlayer, rt::opt(false))
      .method("setPlayer", &C::swapPlayer, rt::opt(rt::Dynamic()))
      .method("killTooltip", &C::killTooltip);
}
