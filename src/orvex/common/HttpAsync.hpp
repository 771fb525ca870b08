#pragma once
// One web request on a worker thread of its own, its outcome handed back to
// the main thread. The caller prepares a platform::net::HttpRequest
// completely (address, headers, body, time-outs, onData and onError), then
// constructs an HttpAsync; exactly one of the two callbacks runs later, on the
// main thread, with one text: the reply body or an error message.
//
//   auto r = rt::make<platform::net::HttpRequest>(url);
//   r->setHeader("Accept-Encoding", "gzip, deflate");
//   r->onData = ...; r->onError = ...;
//   rt::make<HttpAsync>(r, true);   // POST; nothing to keep or free
//
// The worker (run) swaps the request's callbacks for its own, performs the
// request and prepares the delivery (dispatchData, dispatch). A reply with a
// "Content-Encoding" of "deflate" (zlib stream) or "gzip" must be as long as
// its "Content-Length" says ("Incomplete data sent!" otherwise; a length that
// is not a number is ignored) and is inflated, at most 64 MiB and at most the
// request's maxReplyBytes; the body stays
// bytes until this is done and is decoded as UTF-8 last. Any failure on the
// worker, foreseen or not, becomes the error callback's message; the first
// outcome wins, so the request ends in exactly one callback.
//
// Delivery: check() runs the prepared callback on the main thread. It is
// posted with rt::MainThread::post, which the frame loop drains at the start
// of every frame, also while the game is paused (scheduleCheck is the one
// place that decides this). Until then the posted closure and the worker hold
// the object; the caller need not.
//
// requestSync performs the same steps on the calling thread and runs the
// callback before it returns (program exit, where no frame follows).

#include "platform/net/HttpRequest.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Mutex.hpp"
#include "runtime/io/Bytes.hpp"

namespace orvex::common {

class HttpAsync : public rt::Object {
 public:
  RT_CLASS(HttpAsync)

  static constexpr const char* kIncompleteData = "Incomplete data sent!";
  static constexpr size_t kMaxDecompressed = size_t(64) << 20;

  // Starts the request at once (POST when `post`). A null request throws
  // "Null Object Reference".
  HttpAsync(rt::Ref<platform::net::HttpRequest> http, bool post);

  // Performs the request on the calling thread; the callback has run when it returns.
  static void requestSync(rt::Ref<platform::net::HttpRequest> http, bool post);

  rt::Ref<platform::net::HttpRequest> http;
  bool post = false;
  rt::Ref<rt::Function> error;  // the caller's error callback, taken when the worker starts
  rt::Ref<rt::Mutex> mutex;     // guards __complete (and the first-outcome flag)
  rt::Ref<rt::Function> __complete;  // the prepared delivery, null until there is one

  // Worker: swaps the callbacks, performs the request, prepares the outcome.
  void run();
  // Worker: undoes the content coding of `data` and prepares f(text), or the
  // error callback with the failure's text. `asBytes` hands f the decoded
  // bytes instead of text (for a caller that set onBytes).
  void dispatchData(rt::Ref<rt::Function> f, rt::Ref<rt::io::Bytes> data, bool asBytes = false);
  // Worker: prepares f(value) as the delivery, unless one is already prepared.
  void dispatch(rt::Ref<rt::Function> f, rt::Dynamic value);
  // Main thread: runs the prepared delivery once; nothing when there is none yet.
  void check();

 private:
  struct SyncTag {
    explicit SyncTag() = default;
  };

 public:
  // Prepares without starting (requestSync); the tag keeps it private.
  HttpAsync(rt::Ref<platform::net::HttpRequest> http, bool post, SyncTag);

 private:
  // Arranges for check() to run on the main thread once the outcome is ready.
  void scheduleCheck();

  bool settled_ = false;  // an outcome was prepared (under mutex); later ones are dropped
  bool sync_ = false;     // requestSync: check() is called directly, nothing is posted
};

}  // namespace orvex::common
