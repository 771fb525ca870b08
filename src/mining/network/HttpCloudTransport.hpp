#pragma once
// The cloud-save service's real transport: the platform's HTTP client
// (plain sockets for http, TLS with the system's authorities and the host
// name checked for https). A request with a body is a POST of that text or
// those bytes, else a GET; the session cookie goes in a "Cookie" header.
//
// Asynchronous requests run on a worker thread of their own (HttpAsync):
// connect and read time-out as the request says (30 s), "Accept-Encoding:
// gzip, deflate", a gzip or deflate body inflated before it is handed on;
// the reply is posted to the main thread and runs from the frame loop.
// The reply body is capped at the request's `maxReply` as it arrives and
// again once inflated, so an oversized or endless reply fails on the worker
// and never reaches the main thread.
// Synchronous ones run on the calling thread with the request's time-out,
// or the client's defaults when it names none. A reply outside 2xx, or none, is a failure with its message.

#include "mining/network/CloudTransport.hpp"

namespace mining::network {

class HttpCloudTransport : public CloudTransport {
 public:
  RT_CLASS(HttpCloudTransport)

  HttpCloudTransport() = default;

  void send(const CloudRequest& request, Done done) override;
};

}  // namespace mining::network
