/*
 * Keeps the joined session as one shared instance: events sent are appended to `sent`, and
 * closures given to `post` wait for the next `handle_frame`. Logins and joins are passed on to
 * SessionPlayers, which `start` and `stop` both reset.
 */
#include "mining/network/Client.hpp"

#include "mining/seam/SessionPlayers.hpp"
#include "runtime/Trace.hpp"

namespace mining::network {

rt::Ref<Client> Client::instance;
rt::Ref<rt::Array<rt::String>> Client::playerNames;
rt::String Client::localName;
rt::String Client::failure;

// Leaves `failure` alone, so the reason set by `fail` outlives the session.
void Client::stop() {
  instance = nullptr;
  playerNames = nullptr;
  localName = rt::String();
  // Without a network thread, stopping is where the session ends.
  seam::SessionPlayers::reset();
}

void Client::start() {
  // A repeated start keeps the running instance and its queued closures.
  if (!instance) instance = rt::make<Client>();
  seam::SessionPlayers::reset();
}

void Client::onDisconnect() { stop(); }

void Client::doLogin(const rt::String& user, const rt::Ref<rt::Object>& player) {
  seam::SessionPlayers::connected(user, player, false);
}

void Client::connectUser(const rt::String& user, const rt::Ref<rt::Object>& player, bool quiet) {
  if (!quiet) seam::SessionPlayers::connected(user, player, true);
}

void Client::sendEvent(const rt::Dynamic& event) { sent->push(event); }

void Client::post(const rt::Ref<rt::Function>& fn) {
  // Null is dropped here because `handle_frame` calls its entries unchecked.
  if (fn) posted->push(fn);
}

void Client::handle_frame(const rt::Dynamic&) {
  rt::Ref<rt::Array<rt::Ref<rt::Function>>> batch = posted;
  // Swapped before the loop, so a closure that posts another fills the new array: with two queued
  // and the first posting a third, two run now and the third next time. Otherwise a closure
  // reposting itself would keep the loop going forever.
  posted = rt::make<rt::Array<rt::Ref<rt::Function>>>();
  for (int32_t i = 0; i < batch->length(); ++i) batch->get(i)->call(rt::Args());
}

void Client::fail(const rt::String& reason) {
  RT_TRACE(rt::Dynamic(rt::String("Connection failed: " + reason.std())));
  failure = reason;
  // A session that is not the current instance records its reason without ending the current one.
  if (instance.get() == this) stop();
}

}  // namespace mining::network

RT_REGISTER(mining::network::Client, "com.tamsinvoll.mining.network.Client", rt::Object)
void mining::network::Client::__reflect(rt::ClassBuilder<Client>& b) {
  using C = Client;
  b.ctor<>()
      .field("sent", &C::sent)
      .staticField("instance", &C::instance)
      .staticField("playerNames", &C::playerNames)
      .staticField("localName", &C::localName)
      .staticField("failure", &C::failure)
      .staticMethod("stop", &C::stop)
      .staticMethod("start", &C::start)
      .staticMethod("onDisconnect", &C::onDisconnect)
      .staticMethod("doLogin", &C::doLogin)
      .method("connectUser", &C::connectUser, rt::opt(false))
      .method("sendEvent", &C::sendEvent)
      .method("post", &C::post)
      .method("handle_frame", &C::handle_frame)
      .method("fail", &C::fail);
}
