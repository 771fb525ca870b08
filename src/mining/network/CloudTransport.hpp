#pragma once
// How the cloud-save service reaches the web: one HTTP exchange per call.
// `CloudSaves.send` builds the request (address, post data, session cookie,
// asynchronous or not) and the transport ends it in exactly one reply:
// the body and the reply's "Set-Cookie" header, or a failure with its
// message (no connection, time-out, an HTTP status outside 2xx, a body
// longer than the request's `maxReply`).
//
// An asynchronous request returns at once and its reply runs on the main
// thread from the frame loop (rt::MainThread::drain); a synchronous one
// runs its reply before `send` returns (program exit, where no frame
// follows).
//
// The game uses `HttpCloudTransport` (the platform's HTTP client, https
// through TLS); tests install `ScriptedCloudTransport`, which answers from
// queued replies and records every request (`CloudSaves.useTransport`).

#include <functional>

#include "runtime/ClassBuilder.hpp"
#include "runtime/String.hpp"
#include "runtime/io/Bytes.hpp"

namespace mining::network {

struct CloudRequest {
  rt::String url;         // the full address
  rt::String data;        // a text body of a POST; null for a GET
  rt::Ref<rt::io::Bytes> bytes;  // a binary body of a POST (a compressed slot); wins over data
  rt::String cookie;      // the "Cookie" header's value; null for none
  bool async = true;      // false: the reply runs before send returns
  // Connect and read time-out, seconds; 0 leaves a synchronous request to the
  // client's defaults (asynchronous ones always carry one).
  double timeout = 30;
  // The longest reply body taken, decoded; a longer one fails ("Reply too
  // large"). Service answers are small; downloads of slots name TRANSFER_REPLY.
  int32_t maxReply = SMALL_REPLY;

  static constexpr int32_t SMALL_REPLY = 64 << 10;
  // A downloaded slot is an export text, which the save import reads up to
  // 64 MiB (Main::maxImportBytes): a longer reply could never be stored.
  static constexpr int32_t TRANSFER_REPLY = 64 << 20;
};

struct CloudReply {
  bool ok = false;
  rt::String body;       // the reply text (ok)
  rt::String setCookie;  // the reply's "Set-Cookie" header, or null (ok)
  rt::String error;      // why it failed (not ok)
};

class CloudTransport : public rt::Object {
 public:
  RT_CLASS(CloudTransport)
  using Done = std::function<void(const CloudReply&)>;

  CloudTransport() = default;

  // Performs the request; `done` runs exactly once (see above).
  virtual void send(const CloudRequest& request, Done done);
};

}  // namespace mining::network
