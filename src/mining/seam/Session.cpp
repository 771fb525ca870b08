/*
 * Answers from the static `answers_` table, where a null entry gives the answer of no session. The
 * methods are virtual, so an object installed with `use` can override them, and `current` picks
 * that object before `live`. Methods it does not override still read the shared table. The clock
 * and the sleep bypass the table.
 */
#include "mining/seam/Session.hpp"

#include <chrono>
#include <thread>

#include "runtime/ClassBuilder.hpp"

namespace mining::seam {

rt::Ref<Session> Session::installed_;

bool Session::joined() { return answers_.joined && answers_.joined(); }

bool Session::hosting() { return answers_.hosting && answers_.hosting(); }

// Both calls are virtual, so a subclass that overrides only `joined` or `hosting` changes this
// answer too.
bool Session::running() { return joined() || hosting(); }

rt::Ref<rt::Array<rt::String>> Session::playerNames() {
  return answers_.playerNames ? answers_.playerNames() : nullptr;
}

rt::String Session::localName() { return answers_.localName ? answers_.localName() : rt::String(); }

rt::Dynamic Session::localPlayer() { return answers_.localPlayer ? answers_.localPlayer() : rt::Dynamic(); }

rt::Ref<rt::DynStringMap> Session::remotePlayers() {
  return answers_.remotePlayers ? answers_.remotePlayers() : nullptr;
}

void Session::sendToHost(const rt::Dynamic& event) {
  if (answers_.sendToHost) answers_.sendToHost(event);
}

void Session::sendToAll(const rt::Dynamic& event) {
  if (answers_.sendToAll) answers_.sendToAll(event);
}

void Session::handleFrame() {
  if (answers_.handleFrame) answers_.handleFrame();
}

void Session::fail(const rt::String& reason) {
  if (answers_.fail) answers_.fail(reason);
}

// The steady clock never runs backwards but starts at an arbitrary point, so only differences
// count: readings of 12.5 and 14.0 mean 1.5 seconds passed.
double Session::now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Session::sleep(double seconds) {
  // Zero or a negative time, such as a deadline already passed, returns at once.
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

Session& Session::live() {
  // Made on the first call and held by the static, so the returned reference outlives the call.
  static const rt::Ref<Session> running = rt::make<Session>();
  return *running;
}

// The reference does not own the session: a later `use` may release the object, so ask again
// rather than keep it.
Session& Session::current() { return installed_ ? *installed_ : live(); }

void Session::use(const rt::Ref<Session>& session) { installed_ = session; }

// Reflected under the network package's name, which scripts and saves know it by.
RT_REGISTER(Session, "com.tamsinvoll.mining.network.Session", rt::Object)
void Session::__reflect(rt::ClassBuilder<Session>& b) {
  // `use` is reflected but `install` is not, so reflected callers can swap the session object but
  // not the table.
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

}  // namespace mining::seam
