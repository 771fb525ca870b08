// The host session: starting and stopping, the per-frame drain of what the
// network thread posted, arrivals and departures, kicks, and the binding
// table.
#include <algorithm>
#include <string>

#include "gog/GoGNetwork.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/familiar/FamiliarHandler.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/network/ClientHandler.hpp"
#include "mining/network/LoginKey.hpp"
#include "mining/network/LoginSecret.hpp"
#include "mining/network/NetworkChoice.hpp"
#include "mining/network/EventAuthority.hpp"
#include "mining/network/PeerErrors.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/ServerThread.hpp"
#include "mining/network/WatchPlayer.hpp"
#include "mining/network/event/ConnectEvent.hpp"
#include "mining/network/event/DisconnectEvent.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/network/event/ReplayReactions.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/seam/SessionPlayers.hpp"
#include "mining/ui/ChatTooltip.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::network {

rt::Ref<Server> Server::instance;
int32_t Server::MAX_PLAYERS = 4;
int32_t Server::PORT = 16124;
rt::Ref<rt::IntMap<rt::Ref<rt::ClassValue>>> Server::events;
rt::Ref<rt::Array<rt::String>> Server::playerNames;
rt::String Server::localName;
rt::Ref<rt::Array<rt::String>> Server::ERRORS = rt::make<rt::Array<rt::String>>(
    std::initializer_list<rt::String>{rt::String("not_ready"), rt::String("exists"), rt::String("reject"),
                                      rt::String("missing_area"), rt::String("full"), rt::String("bad_ver")});

namespace {

std::mutex reasonLock;
std::string reason;

void logError() { orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue()); }

rt::String languageText(const char* key, const rt::String& name) {
  auto t = orvex::common::Lang::getText(rt::String("multiplayer"), rt::String(key));
  std::string text = t ? t->get().toString().std() : std::string(key);
  const std::string pattern = "{name}";
  for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + name.std().size()))
    text.replace(at, pattern.size(), name.std());
  return rt::String(text);
}

// A chat line of the session's own (no sender); the window keeps the latest.
void chatLine(const rt::String& text) { ChatWindow::receiveMessage(rt::String(), text); }

// Arguments for a constructor; the list lives to the end of the call.
struct ArgList {
  std::vector<rt::Dynamic> values;
  operator rt::Args() const { return rt::Args(values.data(), values.size()); }
};
ArgList args(std::initializer_list<rt::Dynamic> v) { return ArgList{std::vector<rt::Dynamic>(v)}; }

void resetShared() {
  NetworkChoice::reset();
  seam::SessionPlayers::reset();
}

rt::Ref<Player> remotePlayerNamed(const rt::String& name) {
  rt::Ref<Main> app = Main::running();
  if (!app || !app->remotePlayers || !app->remotePlayers->exists(name)) return nullptr;
  return app->remotePlayers->get(name).as<Player>();
}

}  // namespace

void Server::setDisconnectReason(const std::string& r) {
  std::lock_guard<std::mutex> lock(reasonLock);
  reason = r;
}

std::string Server::disconnectReason() {
  std::lock_guard<std::mutex> lock(reasonLock);
  return reason;
}

std::string Server::takeDisconnectReason() {
  std::lock_guard<std::mutex> lock(reasonLock);
  std::string out;
  out.swap(reason);
  return out;
}

Server::Server(const rt::String& u, int32_t p) : user(u), port(p == -1 ? PORT : p) {
  // A new session's peers start with clean error accounts.
  PeerErrors::reset();
  EventAuthority::reset();
}

Server::~Server() {
  if (thread_) thread_->join();
}

bool Server::start(const rt::Ref<Player>& player, bool isPublic) {
  if (thread_) return true;
  if (instance && instance.get() != this) return false;
  resetShared();
  setDisconnectReason("");
  PeerErrors::reset();
  EventAuthority::reset();
  int done = 0;
  try {
    // The network thread inflates the large kinds' bodies the table names.
    InflateAhead::publish();
    thread_ = std::make_unique<ServerThread>(*this, player.get(), user.std(), port);
    player_ = player;
    // The host's own player is named by its object id like every joined
    // game's (which gets one as it connects): the joined games resolve its
    // events (equipment, vitals, blows, gifts) by it, and the world hand-over
    // names it with it. Without one its changes reached no game that was
    // already in the world, and a gift made to it there never left the
    // giving game. An id it already holds is kept.
    if (player && player->__id < 0) player->__assignId();
    done = 1;
    if (afterStartStep) afterStartStep(done);
    rt::Ref<Main> app = Main::running();
    rt::Ref<platform::display::Stage> stage = app ? app->get_stage() : nullptr;
    frame_ = rt::Subscription(stage, rt::Event::ENTER_FRAME, rt::self(this, &Server::onFrame));
    done = 2;
    if (afterStartStep) afterStartStep(done);
    instance = rt::Ref<Server>(this);
    playerNames = rt::make<rt::Array<rt::String>>(std::initializer_list<rt::String>{user});
    localName = user;
    done = 3;
    if (afterStartStep) afterStartStep(done);
    if (gog::GoGNetwork::available()) gog::GoGNetwork::startServer(isPublic);
    done = 4;
    if (afterStartStep) afterStartStep(done);
    if (player) watch = rt::make<WatchPlayer>(user, player, rt::self(this, &Server::sendEvent));
    done = 5;
    if (afterStartStep) afterStartStep(done);
    dispatchEvent(rt::make<rt::Event>(START));
    if (app && stage) ui::ChatTooltip::_show();
    return true;
  } catch (...) {
    logError();
    undoStart(done);
    return false;
  }
}

void Server::undoStart(int steps) {
  // Each step is undone in the reverse order it was done; an error while
  // undoing one is logged and the earlier ones are still undone.
  auto attempt = [](auto&& f) {
    try {
      f();
    } catch (...) {
      logError();
    }
  };
  if (steps >= 5) attempt([&] {
      if (watch) watch->stop();
      watch = nullptr;
    });
  if (steps >= 4) attempt([] {
      if (gog::GoGNetwork::available()) gog::GoGNetwork::stopServer();
    });
  if (steps >= 3) attempt([&] {
      if (instance.get() == this) instance = nullptr;
      playerNames = nullptr;
      localName = rt::String();
    });
  if (steps >= 2) attempt([&] { frame_.clear(); });
  if (steps >= 1) attempt([&] {
      std::unique_ptr<ServerThread> t = std::move(thread_);
      if (t) t->join();
      player_ = nullptr;
    });
}

bool Server::stop() {
  rt::Ref<Server> hold(this);
  resetShared();
  if (!thread_) {
    if (instance.get() == this) instance = nullptr;
    playerNames = nullptr;
    localName = rt::String();
    return true;
  }
  if (watch) watch->stop();
  watch = nullptr;
  try {
    std::unique_ptr<ServerThread> t = std::move(thread_);
    t->join();
    frame_.clear();
    mainQueue_.clear();
    // An accept prompt still open has nobody left to answer for.
    for (const auto& [name, h] : handlers_) h->leave();
    handlers_.clear();
    players_.clear();
    retired_.clear();
    player_ = nullptr;
    dispatchEvent(rt::make<rt::Event>(STOP));
    if (instance.get() == this) {
      instance = nullptr;
      playerNames = nullptr;
      localName = rt::String();
      if (gog::GoGNetwork::available()) gog::GoGNetwork::stopServer();
    }
    return true;
  } catch (...) {
    logError();
    return false;
  }
}

void Server::inUse(Server& server) {
  server.stop();
  const rt::String text = languageText("in_use", rt::String());
  RT_TRACE(rt::Dynamic(text));
  if (Main::running()) ui::DialogueBox::show(text);
}

void Server::toMain(std::function<void(Server&)> f) { mainQueue_.post(std::move(f)); }

void Server::onFrame(const rt::Ref<rt::Event>&) { handle_frame(); }

void Server::handle_frame(const rt::Dynamic&) {
  rt::Ref<Server> hold(this);
  gameClock.store(Main::_getGameTime());
  mainQueue_.run(*this, [] { logError(); });
  // The network thread takes a remote player's positions only while it lives.
  for (const auto& [name, h] : handlers_) {
    auto it = players_.find(name);
    h->alive.store(it != players_.end() && it->second && it->second->health > 0);
  }
  if (updatePlayer) {
    updatePlayer = false;
    rt::Ref<Main> app = Main::running();
    if (rt::Ref<Player> p = app ? rt::as<Player>(app->player) : nullptr) {
      // The player event of the replaced player is its subsystem's; until
      // it is registered the other games see the change at their next join.
      if (events && events->exists(22)) {
        if (const rt::ClassInfo* c = events->get(22)->info()) {
          try {
            if (auto e = rt::as<event::NetworkEvent>(c->create(args({rt::Dynamic(user), rt::Dynamic(p)}))))
              forwardEvent(e, user);
          } catch (...) {
            logError();
          }
        }
      }
      watch = rt::make<WatchPlayer>(user, p, rt::self(this, &Server::sendEvent));
    }
  }
}

void Server::retire(const rt::Ref<Player>& p) {
  if (!p) return;
  const uint64_t mark = ++retireMark_;
  retired_.emplace_back(mark, p);
  toThread([mark](ServerThread& t) { t.toMain([mark](Server& s) { s.released(mark); }); });
}

void Server::released(uint64_t mark) {
  std::erase_if(retired_, [mark](const auto& entry) { return entry.first <= mark; });
}

void Server::setPlayer(const rt::Ref<Player>& p) {
  if (watch) watch->stop();
  watch = nullptr;
  if (thread_ && p) {
    if (player_) {
      p->__loadId(player_->__id);
      retire(player_);
    }
    p->__assignId();
    player_ = p;
    Player* raw = p.get();
    toThread([raw](ServerThread& t) { t.player.store(raw); });
  }
  updatePlayer = true;
}

std::shared_ptr<ClientHandler> Server::handlerOf(const std::string& name) const {
  auto it = handlers_.find(name);
  return it == handlers_.end() ? nullptr : it->second;
}

void Server::admitted(const std::string& name, const std::shared_ptr<ClientHandler>& handler) {
  handlers_[name] = handler;
  handler->loadUser(name, *this);
}

void Server::forget(const std::string& name) {
  handlers_.erase(name);
  // The thread has dropped the handler before posting this: it reads the
  // player no more.
  players_.erase(name);
}

void Server::departed(const std::string& name, const ClientHandler* self, bool reached) {
  std::shared_ptr<ClientHandler> h = handlerOf(name);
  if (!h || h.get() != self) return;
  h->leave();
  // A later login under the name starts with a clean account.
  PeerErrors::forget(name);
  EventAuthority::forget(rt::String(name));
  auto it = players_.find(name);
  if (h->prepared() && it != players_.end() && it->second) {
    // The others were told it joined: they learn that it left. A world that
    // never reached the peer ends with "bad_user".
    if (!reached && disconnectReason().empty()) setDisconnectReason("bad_user");
    // The departure forgets the held player: keep it for the call.
    const rt::Ref<Player> leaving = it->second;
    ClientHandler::onDisconnectUser(rt::String(name), leaving, *this);
    forget(name);
  } else {
    forget(name);
  }
}

void Server::holdPlayer(const std::string& name, const rt::Ref<Player>& p) {
  auto it = players_.find(name);
  if (it != players_.end() && it->second && it->second.get() != p.get()) retire(it->second);
  players_[name] = p;
  if (std::shared_ptr<ClientHandler> h = handlerOf(name)) h->alive.store(p && p->health > 0);
}

rt::Ref<Player> Server::heldPlayer(const std::string& name) const {
  auto it = players_.find(name);
  return it == players_.end() ? nullptr : it->second;
}

void Server::installPlayer(const std::string& name, const rt::Ref<Player>& p) {
  std::shared_ptr<ClientHandler> h = handlerOf(name);
  if (!h) return;
  holdPlayer(name, p);
  if (rt::Ref<Main> app = Main::running()) {
    if (!app->remotePlayers) app->remotePlayers = rt::make<rt::DynStringMap>();
    if (p)
      app->remotePlayers->set(rt::String(name), rt::Dynamic(p));
    else
      app->remotePlayers->remove(rt::String(name));
  }
  Player* raw = p.get();
  std::weak_ptr<ClientHandler> weak = h;
  toThread([weak, raw](ServerThread&) {
    if (std::shared_ptr<ClientHandler> live = weak.lock())
      if (live->player.load()) live->player.store(raw);
  });
}

rt::Ref<Player> Server::hostPlayer() const { return player_; }

void Server::showPosition(const std::string& name) {
  if (rt::Ref<Player> p = heldPlayer(name)) ClientHandler::displayPos(p, 6);
}

void Server::receive(const std::string& name, const std::vector<uint8_t>& bytes, int32_t channel) {
  if (std::shared_ptr<ClientHandler> h = handlerOf(name)) h->readMessage(name, bytes, channel, *this);
}

void Server::onConnect(const rt::String& name, const rt::Ref<rt::Object>& p) {
  seam::SessionPlayers::connected(name, p, true);
  chatLine(languageText("joined", name));
  // Every other logged-in game learns of the newcomer; it learnt of them
  // at its login.
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(CONNECT, rt::Dynamic(name)));
  try {
    forwardEvent(rt::make<event::ConnectEvent>(name, rt::as<Player>(p)), name);
  } catch (...) {
    logError();
  }
}

void Server::onDisconnect(const rt::String& name) {
  const std::string why = takeDisconnectReason();
  if (!why.empty()) RT_TRACE(rt::Dynamic(rt::String("Disconnect: " + why)));
  rt::Ref<Player> p;
  auto it = players_.find(name.std());
  if (it != players_.end()) p = it->second;
  if (!p) p = remotePlayerNamed(name);
  // The departure runs here as on every game (its replay is userLeft),
  // then travels to the others.
  auto e = rt::make<event::DisconnectEvent>(name);
  bool ran = false;
  try {
    // What the departure sets off here runs after the others heard of it.
    event::ReplayReactions::Scope replay;
    ran = e->run(nullptr);
    if (ran) forwardEvent(e, name);
  } catch (...) {
    logError();
  }
  // A departure whose player no longer resolves still has its local effects.
  if (!ran) userLeft(name, p);
  forget(name.std());
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(DISCONNECT, rt::Dynamic(name)));
}

void Server::userLeft(const rt::String& name, const rt::Ref<Player>& p) {
  // The leaving player's type hears of it; only the host's run counts as
  // a local change that the watchers relay.
  if (p) {
    try {
      orvexfl::transition::ActionKeyScope hosting(static_cast<bool>(instance));
      rt::Ref<Main> app = Main::running();
      rt::Ref<rt::Object> local = app ? app->player : nullptr;
      Main::runEvent(rt::String("onDisconnect"), local, p->getXml(), rt::Dynamic(p), nullptr, nullptr, nullptr);
    } catch (...) {
      logError();
    }
  }
  seam::SessionPlayers::disconnected(name);
  if (p && p->familiar) p->familiar->hide();
  if (p) p->dispatchEvent(rt::make<rt::Event>(rt::Atom("disconnect")));
  chatLine(languageText("left", name));
}

rt::String Server::kick(const rt::Ref<rt::Object>& p) {
  rt::Ref<rt::Array<rt::String>> list = users();
  for (int32_t i = 0; i < list->length(); ++i) {
    const rt::String name = list->get(i);
    rt::Ref<Player> remote = remotePlayerNamed(name);
    if (!remote || remote.get() != p.get()) continue;
    std::shared_ptr<ClientHandler> h = handlerOf(name.std());
    if (!h) continue;
    const std::string address = ClientHandler::banAddress(h->peerAddress);
    h->fail(rt::String("reject"));
    return rt::String(address);
  }
  return rt::String();
}

bool Server::isConnected(const rt::Ref<rt::Object>& p) {
  rt::Ref<rt::Array<rt::String>> list = users();
  for (int32_t i = 0; i < list->length(); ++i) {
    const rt::String name = list->get(i);
    rt::Ref<Player> remote = remotePlayerNamed(name);
    if (remote && remote.get() == p.get()) return static_cast<bool>(handlerOf(name.std()));
  }
  return false;
}

void Server::disconnectAll() {
  rt::Ref<rt::Array<rt::String>> list = users();
  for (int32_t i = 0; i < list->length(); ++i) {
    const rt::String name = list->get(i);
    if (name == user) continue;
    if (handlerOf(name.std())) onDisconnect(name);
  }
}

void Server::setBans(const std::vector<std::string>& addresses) {
  if (!thread_) return;
  std::lock_guard<std::mutex> lock(mutex);
  thread_->bans = std::set<std::string>(addresses.begin(), addresses.end());
}

std::vector<std::string> Server::banList() {
  std::vector<std::string> out;
  rt::Ref<Main> app = Main::running();
  if (!app || !app->remotePlayers) return out;
  for (const rt::String& name : app->remotePlayers->keys()) {
    rt::Ref<Player> p = app->remotePlayers->get(name).as<Player>();
    if (!p || p->__ban_data.isNull() || p->__ban_data.view().empty() || p->__ban_data.startsWith(rt::String("*")) ||
        LoginSecret::isDigest(p->__ban_data) || LoginKey::isRecordKey(p->__ban_data))
      continue;
    out.push_back(p->__ban_data.std());
  }
  return out;
}

void Server::updateBans() { setBans(banList()); }

}  // namespace mining::network

RT_REGISTER(mining::network::Server, "com.tamsinvoll.mining.network.Server", rt::EventDispatcher)
void mining::network::Server::__reflect(rt::ClassBuilder<Server>& b) {
  using C = Server;
  b.ctor<rt::String, int32_t>(rt::opt(rt::String()), rt::opt(-1))
      .field("forwarded", &C::forwarded)
      .field("sentTo", &C::sentTo)
      .field("refused", &C::refused)
      .field("user", &C::user)
      .field("port", &C::port)
      .field("updatePlayer", &C::updatePlayer)
      .staticField("instance", &C::instance)
      .staticField("MAX_PLAYERS", &C::MAX_PLAYERS)
      .staticField("PORT", &C::PORT)
      .staticField("events", &C::events)
      .staticField("playerNames", &C::playerNames)
      .staticField("localName", &C::localName)
      .staticField("ERRORS", &C::ERRORS)
      .staticMethod("registerAll", &C::registerAll)
      .staticMethod("displayPos", &C::displayPos)
      .staticMethod("userLeft", &C::userLeft)
      .method("start", &C::start, rt::opt(false))
      .method("stop", &C::stop)
      .method("handle_frame", &C::handle_frame, rt::opt(rt::Dynamic()))
      .method("setPlayer", &C::setPlayer)
      .method("onConnect", &C::onConnect)
      .method("onDisconnect", &C::onDisconnect)
      .method("kick", &C::kick)
      .method("isConnected", &C::isConnected)
      .method("disconnectAll", &C::disconnectAll)
      .method("users", &C::users)
      .method("forwardEvent", static_cast<void (C::*)(const rt::Dynamic&, const rt::Dynamic&)>(&C::forwardEvent))
      .method("sendEvent", &C::sendEvent)
      .method("sendTo", &C::sendTo)
      .method("refuse", &C::refuse);
}
