/*
 * Turns one cloud request into an HTTP exchange and its outcome into a single CloudReply. The
 * headers, body, size cap and both callbacks are set before the exchange starts, either through
 * HttpAsync or as a blocking call. Success and failure end in the same shared completion, so
 * whichever callback reports first uses it up.
 */
#include "mining/network/HttpCloudTransport.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "orvex/common/HttpAsync.hpp"
#include "platform/net/HttpRequest.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::network {

void HttpCloudTransport::send(const CloudRequest& request, Done done) {
  auto http = rt::make<platform::net::HttpRequest>(request.url);
  if (!request.cookie.isNull()) http->setHeader(rt::String("Cookie"), request.cookie);
  // A negative maxReply is raised to 0 first, since the cast alone would wrap it to a huge size_t
  // and lift the cap.
  http->maxReplyBytes = static_cast<size_t>(std::max(0, request.maxReply));
  // Empty but non-null data still makes a POST; when both are set, bytes win over data.
  const bool post = request.bytes || !request.data.isNull();
  if (request.bytes) http->setPostBytes(request.bytes);
  else if (post) http->setPostData(request.data);
  // One reply only, whatever the client reports after it.
  auto finish = std::make_shared<Done>(std::move(done));
  auto deliver = [finish](const CloudReply& reply) {
    if (!*finish) return;
    // Taken out and cleared before the call, so a report made from inside d already finds the
    // holder empty.
    Done d = std::move(*finish);
    *finish = nullptr;
    d(reply);
  };
  // The request is reached weakly from its own callbacks (no cycle through
  // it); HttpAsync holds it until the reply has run.
  rt::WeakRef<platform::net::HttpRequest> weak(http);
  http->onData = rt::fn([deliver, weak](rt::String body) {
    CloudReply reply;
    reply.ok = true;
    reply.body = body.isNull() ? rt::String("") : body;
    // If the request is already gone, the body is still delivered, just without its cookie.
    if (rt::Ref<platform::net::HttpRequest> r = weak.lock()) reply.setCookie = r->getResponseHeader(rt::String("Set-Cookie"));
    deliver(reply);
  });
  http->onError = rt::fn([deliver](rt::String message) {
    CloudReply reply;
    reply.error = message.isNull() ? rt::String("Request failed") : message;
    deliver(reply);
  });
  if (request.async) {
    http->cnxTimeout = request.timeout;
    http->readTimeout = request.timeout;
    http->setHeader(rt::String("Accept-Encoding"), rt::String("gzip, deflate"));
    rt::make<orvex::common::HttpAsync>(http, post);
  } else {
    // Unlike the async branch, which copies any timeout, zero or less is not passed on here.
    if (request.timeout > 0) {
      http->cnxTimeout = request.timeout;
      http->readTimeout = request.timeout;
    }
    orvex::common::HttpAsync::requestSync(http, post);
  }
}

}  // namespace mining::network

RT_REGISTER(mining::network::HttpCloudTransport, "com.tamsinvoll.mining.network.HttpCloudTransport",
            mining::network::CloudTransport)
void mining::network::HttpCloudTransport::__reflect(rt::ClassBuilder<mining::network::HttpCloudTransport>& b) {
  b.ctor<>();
}
