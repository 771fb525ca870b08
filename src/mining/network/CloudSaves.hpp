#pragma once
// The cloud-save service as far as the front end uses it so far.
//
// Slot changes: every slot change is recorded (local save time and bytes in
// `pending`, the slot number flagged in `sync`) and announced with a
// "needs_sync" event on `dispatcher`.
//
// Requests: `send(url, onComplete, data, async)` is the service's one web
// exchange, used for the title screen's version check. It goes over the
// installed transport (`useTransport`; by default the platform's HTTP
// client): a GET, or a POST of `data`, carrying the session cookie when one
// is held. Asynchronous (the default) it returns at once with a 30-second
// connect and read time-out, and `onComplete` runs on the main thread from
// the frame loop with the reply text, or with null when the request failed
// (no connection, time-out, an HTTP error, a reply body over `maxReply`:
// 64 KiB unless the caller names more); nothing is retried. A reply's
// "Set-Cookie" naming "PHPSESSID" replaces `cookies`. A reply of "0" is
// logged as refused, a failure with its reason; the logged address never
// shows the value of its "pass" parameter. `onComplete` runs exactly once.
//
// Sign-in state: `username` is the observable account name (null or empty
// while signed out; "updated" on every change) and `isLoggedIn` tells
// whether it holds one. There is no sign-in yet, so only a test sets it.
// `syncAll` does nothing while signed out (the flags stay); signed in, it
// clears the flags and announces "needs_sync" (no transfer yet).
// `isSlotSyncing` tells whether a slot is in `syncing` (the slots whose
// transfer is under way; null: none). No transfer fills it yet, only tests.
//
// The statics are made by `init` (idempotent; every operation here calls
// it): callers that read `sync`, `username` or `dispatcher` directly call
// `init` first.

#include <cstdint>

#include "mining/network/CloudTransport.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/io/Bytes.hpp"

namespace mining::network {

class CloudSaves : public rt::Object {
 public:
  RT_CLASS(CloudSaves)
  CloudSaves() = default;

  // Slot name -> {time: local save time in seconds, bytes: the slot's bytes or null}.
  static rt::Ref<rt::StringMap<rt::Ref<rt::Anon>>> pending;
  static rt::Ref<rt::EventDispatcher> dispatcher;
  // The slot numbers whose local copy must go to the service.
  static rt::Ref<rt::IntMap<bool>> sync;
  // The signed-in account name; null while signed out.
  static rt::Ref<orvex::common::mutables::Mutable> username;
  // The session cookie ("PHPSESSID=" and its value), or null.
  static rt::String cookies;
  // How requests reach the web; null until the first request (then the HTTP one).
  static rt::Ref<CloudTransport> transport;

  static void init();
  // Stamps the slot's local save time, flags it for syncing and dispatches "needs_sync".
  static void updateSlot(const rt::String& slot, const rt::Ref<rt::io::Bytes>& bytes);
  static bool needsSync(const rt::String& slot);
  // Signs out when signed in ("updated" on `username`, then "end_sync" on
  // `dispatcher`) and forgets the recorded slot changes.
  static void logout();

  static bool isLoggedIn();
  // Signed in with at least one flagged slot: what the title screen's
  // sync-now button shows.
  static bool hasUnsynced();
  static rt::Ref<rt::Array<int32_t>> syncing;
  static bool isSlotSyncing(int32_t slot);
  static void syncAll(bool now);

  // `maxReply`: the longest reply body taken (CloudRequest::SMALL_REPLY for
  // service answers such as the version check; TRANSFER_REPLY for save data).
  static void send(const rt::String& url, const rt::Ref<rt::Function>& onComplete, const rt::String& data = rt::String(),
                   bool async = true, int32_t maxReply = CloudRequest::SMALL_REPLY);
  // Installs a transport; null goes back to the HTTP one.
  static void useTransport(const rt::Ref<CloudTransport>& t);
  // The address as it may be logged: the value of "pass" left out.
  static rt::String loggable(const rt::String& url);
  // The cookie a "Set-Cookie" value names: "PHPSESSID=" and the text up to
  // the next ";" (or the end), or null when it names no "PHPSESSID".
  static rt::String sessionCookie(const rt::String& setCookie);

  static constexpr double TIMEOUT = 30;
};

}  // namespace mining::network
