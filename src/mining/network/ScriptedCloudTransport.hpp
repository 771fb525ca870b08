#pragma once
// A cloud-save transport for tests: answers from replies queued in advance
// and records every request it was given, so a test drives the version
// check and the cloud-save exchanges without a network.
//
//   auto t = rt::make<ScriptedCloudTransport>();
//   t->reply(rt::String("{\"latest\": \"1.5\"}"));  // the next request's reply
//   t->fail(rt::String("offline"));                  // the one after fails
//   CloudSaves::useTransport(t);
//   ...                                              // the game sends
//   rt::MainThread::drain();                         // the replies arrive
//
// Each request takes the oldest queued answer when it is sent; a request
// with none left fails ("No scripted reply"), as an offline machine would.
// An asynchronous request's answer is posted to the main thread and runs at
// the next drain (the frame loop's, or the test's); a synchronous one runs
// before send returns. `requests` lists what was sent, oldest first, as
// records {url, data, bytes, cookie, async, maxReply, timeout}.
// A reply queued with `seconds` stands for a slow service: sending it moves
// `elapsed` (a clock a test may hand to the code under test) on by that
// much, or by the request's time-out when that is shorter, and then the
// request fails ("Timed out") as the HTTP client's would. A queued reply longer than
// the request's maxReply fails ("Reply too large") as the HTTP client would.

#include <deque>
#include <utility>

#include "mining/network/CloudTransport.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"

namespace mining::network {

class ScriptedCloudTransport : public CloudTransport {
 public:
  RT_CLASS(ScriptedCloudTransport)

  static constexpr const char* NO_REPLY = "No scripted reply";
  // A queued reply longer than the request's maxReply fails with this, as over HTTP.
  static constexpr const char* TOO_LARGE = "Reply too large";

  ScriptedCloudTransport();

  rt::Ref<rt::Array<rt::Ref<rt::Anon>>> requests;

  // Queues a reply with this body (and, when not null, this "Set-Cookie" header).
  void reply(const rt::String& body, const rt::String& setCookie = rt::String(), double seconds = 0);
  // The seconds the slow replies have taken so far.
  double elapsed = 0;
  // Queues a failure with this message.
  void fail(const rt::String& message);
  // Answers not taken yet.
  int32_t pending() const { return static_cast<int32_t>(answers_.size()); }
  // The address of the request at `index` (oldest first), or null.
  rt::String urlAt(int32_t index) const;

  void send(const CloudRequest& request, Done done) override;

 private:
  std::deque<std::pair<CloudReply, double>> answers_;
};

}  // namespace mining::network
