/*
 * Plays back queued answers in place of a network. `reply` and `fail` append to one queue; `send`
 * records the request, takes the oldest answer, applies the time-out and size bound, then delivers
 * it at once or through the main thread.
 */
#include "mining/network/ScriptedCloudTransport.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "runtime/Function.hpp"
#include "runtime/MainThread.hpp"

namespace mining::network {

ScriptedCloudTransport::ScriptedCloudTransport() : requests(rt::make<rt::Array<rt::Ref<rt::Anon>>>()) {}

// A null body becomes an empty one, while a null cookie is stored as it is.
void ScriptedCloudTransport::reply(const rt::String& body, const rt::String& setCookie, double seconds) {
  CloudReply r;
  r.ok = true;
  r.body = body.isNull() ? rt::String("") : body;
  r.setCookie = setCookie;
  answers_.emplace_back(std::move(r), seconds);
}

void ScriptedCloudTransport::fail(const rt::String& message) {
  CloudReply r;
  r.error = message.isNull() ? rt::String("Request failed") : message;
  // Zero seconds means the failure leaves `elapsed` alone.
  answers_.emplace_back(std::move(r), 0.0);
}

rt::String ScriptedCloudTransport::urlAt(int32_t index) const {
  // An index out of range gives null instead of reading past the list.
  if (!requests || index < 0 || index >= requests->length()) return rt::String();
  return requests->get(index)->get(rt::Atom("url")).toStringOrNull();
}

void ScriptedCloudTransport::send(const CloudRequest& request, Done done) {
  rt::Ref<rt::Anon> record = rt::make<rt::Anon>();
  record->set(rt::Atom("url"), rt::Dynamic(request.url));
  record->set(rt::Atom("data"), rt::Dynamic(request.data));
  record->set(rt::Atom("bytes"), rt::Dynamic(request.bytes));
  record->set(rt::Atom("timeout"), rt::Dynamic(request.timeout));
  record->set(rt::Atom("cookie"), rt::Dynamic(request.cookie));
  record->set(rt::Atom("async"), rt::Dynamic(request.async));
  record->set(rt::Atom("maxReply"), rt::Dynamic(request.maxReply));
  // Recorded before an answer is chosen, so requests that fail are listed too.
  requests->push(record);
  CloudReply answer;
  if (answers_.empty()) {
    answer.error = rt::String(NO_REPLY);
  } else {
    answer = std::move(answers_.front().first);
    const double seconds = answers_.front().second;
    // Taken off the queue before `done` runs, so a request sent from inside the callback gets the
    // next answer.
    answers_.pop_front();
    if (seconds > 0) {
      // A 30 second reply against a time-out of 10 adds 10 to `elapsed` and fails; with a time-out
      // of 0 it adds 30 and succeeds. Taking exactly the time-out is not late.
      const bool late = request.timeout > 0 && seconds > request.timeout;
      elapsed += late ? request.timeout : seconds;
      if (late) {
        answer = CloudReply();
        answer.error = rt::String("Timed out");
      }
    }
    // A negative maxReply counts as 0; cast unclamped, it would become a huge size and let
    // everything through. A reply refused here has still moved `elapsed`.
    if (answer.ok && answer.body.view().size() > static_cast<size_t>(std::max(0, request.maxReply))) {
      answer = CloudReply();  // as the HTTP client refuses it
      answer.error = rt::String(TOO_LARGE);
    }
  }
  if (!request.async) {
    done(answer);
    return;
  }
  // The callback must outlive this call, so the posted function shares ownership of it. The answer
  // is already settled: replies queued before the drain do not change it.
  auto pendingDone = std::make_shared<Done>(std::move(done));
  rt::MainThread::post(rt::nativeFunction([pendingDone, answer](rt::Args) {
    (*pendingDone)(answer);
    return rt::Dynamic();
  }));
}

}  // namespace mining::network

RT_REGISTER(mining::network::ScriptedCloudTransport, "com.tamsinvoll.mining.network.ScriptedCloudTransport",
            mining::network::CloudTransport)
void mining::network::ScriptedCloudTransport::__reflect(
    rt::ClassBuilder<mining::network::ScriptedCloudTransport>& b) {
  using T = mining::network::ScriptedCloudTransport;
  b.ctor<>()
      .field("requests", &T::requests)
      .field("elapsed", &T::elapsed)
      .method("reply", &T::reply, rt::opt(rt::String()), rt::opt(0.0))
      .method("fail", &T::fail)
      .method("pending", &T::pending)
      .method("urlAt", &T::urlAt);
}
