// The joined session's life: start (the "connect" box, its cancel, the
// network thread), the per-frame work, login and every kind of end.
#include "gog/GoGNetwork.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/ClientThread.hpp"
#include "mining/network/MyModal.hpp"
#include "mining/network/NetworkChoice.hpp"
#include "mining/network/PeerErrors.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchPlayer.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/seam/SessionPlayers.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::network {

// The running session's own strong reference, set near the end of start and dropped by
// onDisconnect. A null value means that no session is current.
rt::Ref<Client> Client::instance;
rt::Ref<rt::Array<rt::String>> Client::playerNames;
rt::String Client::localName;
// Written by latchFailure and left alone by onDisconnect, so the reason can still be read after
// the session has ended.
rt::String Client::failure;

namespace {

void logError() { orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue()); }

}  // namespace

Client::Client() = default;

Client::Client(const rt::String& u, const rt::String& address, int32_t port) : user(u) {
  // A port of -1 stands for Server::PORT; every other value is passed on as given.
  start(address, port == -1 ? Server::PORT : port);
}

// The thread was given a reference to this object, so it has to be joined before the members go.
Client::~Client() { endThread(); }

void Client::stop() {
  if (rt::Ref<Client> c = instance) c->onDisconnect();
}

void Client::start(const rt::String& address, int32_t port) {
  // While another session is current, this object stays idle: no thread, no box, no frame
  // subscription.
  if (instance) return;
  rt::Ref<Client> hold(this);
  try {
    NetworkChoice::reset();
    seam::SessionPlayers::reset();
    Server::setDisconnectReason("");
    PeerErrors::reset();
    tooltip = rt::make<orvexfl::ui::Tooltip>(
        128, 72, orvex::common::Lang::getText(rt::String("multiplayer"), rt::String("connect")));
    tooltip->set_alpha(0);
    tooltip->lerp(rt::make<lerps::AlphaKeyframe>(1.0), 10, nullptr);
    rt::WeakRef<Client> weak(hold);
    // The callback holds the session weakly, so an open box doesn't keep it alive. Cancelling
    // takes the same path as every other end.
    rt::make<MyModal>(tooltip, rt::fn([weak] {
      if (rt::Ref<Client> c = weak.lock()) c->onDisconnect();
    }));
    Main::prepareLoad();
    // Every event received before the login ends waits for the world.
    heldEvents.emplace();
    // The network thread inflates the large kinds' bodies the table names.
    InflateAhead::publish();
    // Created after heldEvents and the inflate table, which must exist before the first message
    // can arrive. Null strings are passed as empty ones.
    thread_ = std::make_unique<ClientThread>(*this, user.isNull() ? std::string() : user.std(),
                                             address.isNull() ? std::string() : address.std(), port);
    // Set only once the thread object exists: if an earlier step throws, instance stays null and a
    // later onDisconnect sends no DISCONNECT event.
    instance = hold;
    localName = user;
    playerNames = rt::make<rt::Array<rt::String>>();
    rt::Ref<Main> app = Main::running();
    rt::Ref<platform::display::Stage> stage = app ? app->get_stage() : nullptr;
    frame_ = rt::Subscription(stage, rt::Event::ENTER_FRAME, rt::self(this, &Client::onFrame));
  } catch (...) {
    logError();
    ClientThread::connectFail(*this);
  }
}

void Client::onFrame(const rt::Ref<rt::Event>&) { handle_frame(); }

void Client::handle_frame(const rt::Dynamic&) {
  // A queued task may end the session and drop the last other reference, yet the lines after the
  // queue still use members.
  rt::Ref<Client> hold(this);
  if (thread_) {
    // The network thread applies positions only to players that live.
    rt::Ref<Main> app = Main::running();
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& [name, remote] : thread_->players)
      remote.alive = remote.player && remote.player->health > 0;
  }
  // The mutex is already released here. A task may call onDisconnect, which joins the network
  // thread, and that thread must not be left waiting for a lock this one holds.
  mainQueue_.run(*this, [] { logError(); });
  if (updatePlayer) {
    // Cleared before the work, so a request made during it is handled on the next frame.
    updatePlayer = false;
    rt::Ref<Main> app = Main::running();
    if (rt::Ref<Player> p = app ? rt::as<Player>(app->player) : nullptr) {
      announcePlayer(p);
      attachWatcher(p);
    }
  }
}

// The task runs in a later handle_frame; those still queued when onDisconnect clears the queue are
// dropped.
void Client::toMain(std::function<void(Client&)> f) { mainQueue_.post(std::move(f)); }

void Client::post(const rt::Ref<rt::Function>& fn) {
  if (fn) toMain([fn](Client&) { fn->call(rt::Args()); });
}

// The first reason wins. After "timeout", a call with "full" returns false and changes nothing, so
// a caller can tell whether it was the one that ended the login.
bool Client::latchFailure(const rt::String& reason) {
  if (!failed_.isNull()) return false;
  failed_ = reason.isNull() ? rt::String("unknown") : reason;
  failure = failed_;
  RT_TRACE(rt::Dynamic(rt::String("Connection failed: " + failed_.std())));
  return true;
}

void Client::fail(const rt::String& reason) { ClientThread::onFail(reason, *this); }

void Client::attachWatcher(const rt::Ref<Player>& player) {
  // The old watcher stops first, so two never report at once; a null player leaves none.
  if (watch) watch->stop();
  watch = nullptr;
  if (!player) return;
  // The player's changes go to the host through this session's send.
  void (Client::*send)(const rt::Ref<event::NetworkEvent>&) = &Client::sendEvent;
  watch = rt::make<WatchPlayer>(localName, player, rt::self(this, send));
}

void Client::announcePlayer(const rt::Ref<Player>& player) {
  // The replaced player's event is its subsystem's; until it is registered
  // the host sees the change at the next join.
  if (!Server::events || !Server::events->exists(22)) return;
  const rt::ClassInfo* c = Server::events->get(22)->info();
  if (!c) return;
  try {
    rt::Dynamic values[2] = {rt::Dynamic(user), rt::Dynamic(player)};
    // The event is built from its registered class with the user and the player as arguments; an
    // object of another type is silently not sent.
    if (auto e = rt::as<event::NetworkEvent>(c->create(rt::Args(values, 2)))) sendEvent(e);
  } catch (...) {
    logError();
  }
}

void Client::onConnect() {
  killTooltip();
  dispatchEvent(rt::make<rt::Event>(CONNECT));
  rt::Ref<Main> app = Main::running();
  // Read after the CONNECT listeners have run, so a player they replace is not the one watched.
  attachWatcher(app ? rt::as<Player>(app->player) : nullptr);
}

void Client::endThread() {
  if (!thread_) return;
  // Waits for the loop's current pass (at most a poll and a sleep); the
  // players it read are released only then.
  thread_->join();
  thread_.reset();
  held_.clear();
}

// May run more than once: the thread, watcher and box steps do nothing when already done, and
// DISCONNECT goes out only while this session is current.
void Client::onDisconnect() {
  rt::Ref<Client> hold(this);
  const std::string reason = Server::takeDisconnectReason();
  if (!reason.empty()) RT_TRACE(rt::Dynamic(rt::String("Disconnect: " + reason)));
  // Keeps the first non-empty reason across repeated calls.
  if (endReason.empty()) endReason = reason;
  NetworkChoice::reset();
  seam::SessionPlayers::reset();
  if (watch) watch->stop();
  watch = nullptr;
  killTooltip();
  loginClosed = rt::Subscription();
  loginWindow = nullptr;
  endThread();
  // Emptied after the join, when the network thread can no longer add tasks.
  mainQueue_.clear();
  heldEvents.reset();
  if (instance.get() == this) {
    instance = nullptr;
    playerNames = nullptr;
    localName = rt::String();
    try {
      if (::gog::GoGNetwork::available()) ::gog::GoGNetwork::stopServer();
    } catch (...) {
      logError();
    }
    // Listeners already see a null instance, so one of them can start a new session from here.
    dispatchEvent(rt::make<rt::Event>(DISCONNECT));
  }
  frame_ = rt::Subscription();
  if (reloadMods) {
    // Cleared first, so a reload that throws is not repeated by a later call.
    reloadMods = false;
    try {
      orvexfl::adv::ModHandler::reloadData();
    } catch (...) {
      logError();
    }
  }
}

void Client::killTooltip() {
  if (!tooltip) return;
  rt::Ref<orvexfl::ui::Tooltip> t = tooltip;
  // Forgotten before the removal, so a call that comes back here meanwhile finds nothing to
  // remove.
  tooltip = nullptr;
  orvexfl::OrvexFL::remove(t);
}

}  // namespace mining::network
