#include "mining/network/Session.hpp"

#include <chrono>
#include <thread>

#include "mining/Main.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::network {

rt::Ref<Session> Session::installed_;

bool Session::joined() { return static_cast<bool>(Client::instance); }

bool Session::hosting() { return static_cast<bool>(Server::instance); }

bool Session::running() { return joined() || hosting(); }

rt::Ref<rt::Array<rt::String>> Session::playerNames() { return Main::getPlayerNames(); }

rt::String Session::localName() { return Main::getLocalName(); }

rt::Dynamic Session::localPlayer() {
  rt::Ref<Main> app = Main::running();
  return app && app->player ? rt::Dynamic(app->player) : rt::Dynamic();
}

rt::Ref<rt::DynStringMap> Session::remotePlayers() {
  rt::Ref<Main> app = Main::running();
  return app ? app->remotePlayers : nullptr;
}

void Session::sendToHost(const rt::Dynamic& event) {
  // The joined session frames the event and its network thread sends it
  // (nothing while a received event blocks sends).
  if (rt::Ref<Client> client = Client::instance) client->sendEvent(event);
}

void Session::sendToAll(const rt::Dynamic& event) {
  if (!Server::instance) return;
  // A network event goes through the host's own send (which drops it while
  // a received event blocks sends); anything else is only recorded.
  if (rt::Ref<event::NetworkEvent> e = event.as<event::NetworkEvent>())
    Server::instance->sendEvent(e);
  else
    Server::instance->forwardEvent(event, rt::Dynamic());
}

void Session::handleFrame() {
  // What the joined session's network thread posted (received events, the
  // host's answers) runs now, also while the main thread waits.
  if (rt::Ref<Client> client = Client::instance) client->handle_frame(rt::Dynamic());
}

void Session::fail(const rt::String& reason) {
  // The session's first failure shows its notice and ends it; later ones
  // do nothing.
  if (rt::Ref<Client> client = Client::instance) client->fail(reason);
}

double Session::now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Session::sleep(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

Session& Session::current() {
  static const rt::Ref<Session> fallback = rt::make<Session>();
  return installed_ ? *installed_ : *fallback;
}

void Session::use(const rt::Ref<Session>& session) { installed_ = session; }

RT_REGISTER(Session, "com.tamsinvoll.mining.network.Session", rt::Object)
void Session::__reflect(rt::ClassBuilder<Session>& b) {
  b.ctor<>()
      .method("joined", &Session::joined)
      .method("hosting", &Session::hosting)
      .method("running", &Session::running)
      .method("playerNames", &Session::playerNames)
      .method("localName", &Session::localName)
      .method("localPlayer", &Session::localPlayer)
      .method("remotePlayers", &Session::remotePlayers)
      .method("sendToHost", &Session::sendToHost)
      .method("sendToAll", &Session::sendToAll)
      .method("handleFrame", &Session::handleFrame)
      .method("fail", &Session::fail)
      .method("now", &Session::now)
      .method("sleep", &Session::sleep)
      .staticMethod("use", &Session::use);
}

}  // namespace mining::network
