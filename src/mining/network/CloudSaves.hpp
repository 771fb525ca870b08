#pragma once
// The cloud-save service: keeps the ten save slots and the game's settings
// in step with the maker's cloud-save web service, one copy per account.
//
// The web service lives under one base address (`baseAddress`: the
// "service" key of the "cloudsaves" store, else the environment variable
// CRAGMERE_CLOUD_URL, else DEFAULT_SERVICE; https, or plain http to this
// machine only, else the default is used) and answers four requests:
// "login.php" (sign-in and the slot list), "download_save.php",
// "upload_save.php" and "delete_save.php".
// Every request but the sign-in carries "&user=" + the percent-encoded
// account name + "&pass=" + the password's MD5 digest; the password itself
// never leaves the machine, and no log line ever shows the digest.
//
// Requests (`send`) go over the installed transport (`useTransport`; the
// platform's HTTP client by default). Asynchronous ones (the default) run on
// a worker and their reply runs from the frame loop; synchronous ones (the
// exit's transfers) answer before `send` returns. `onComplete` gets the
// reply text, or null when the request failed; it runs exactly once. A
// reply's "Set-Cookie" naming "PHPSESSID" replaces `cookies`, which every
// later request sends.
//
// Transfers of slots go one at a time through the request queue of the
// single `CloudSaves` object (`enqueue`, `processQueue`, `handleNext`,
// `_handleNext`): the head is sent, its reply removes it and sends the
// next. Two requests for the same path waiting behind the one being sent
// become one carrying the later data; the request being sent is never
// merged into (its reply belongs to the data it carried). Signed out, the
// next move of the queue drops what waits without calling its handlers.
//
// Sign-in: `init` signs in again with the remembered account ("name" and
// "pass" of the "cloudsaves" store; the password is kept protected, see
// ProtectedText, and a plain one of an older version is read and rewritten
// protected). `login` opens the sign-in window, `modalLogin` is its
// callback, `_login` handles the reply: "1" (and the slot list) signs in
// and compares the slots (`doSync`); "0" forgets the credentials and says
// so; anything else says the service cannot be reached.
//
// Synchronisation: `updateSlot` stamps a slot's local change time (the
// "slot<n>" / "settings" keys of "cloudsaves") and flags it in `sync`;
// `doSync` compares the service's list with the local slots, downloads
// newer copies (`getSave` checks their digest) and flags newer local ones;
// `syncAll(true)` sends every flagged slot through the queue (the title
// screen's sync now), `syncAll(false)` directly, with synchronous requests,
// under one total deadline (EXIT_DEADLINE seconds), as the program exits.
// The settings travel as slot -1. Per-slot dispatchers (`slots`) tell of
// "start_sync" and "end_sync" (an ObjectEvent with the reply, or a plain
// event on sign-out); `dispatcher` of "needs_sync".
//
// A slot the player deletes is marked deleted (with its change time) until
// the service confirms the deletion or a copy is stored again: at the next
// sign-in a listed copy that is not newer than the deletion is deleted on
// the service instead of coming back. A slot that is empty without such a
// deletion (all data reset) is never deleted on the service.
//
// A downloaded copy older than the local slot is not stored: the overwrite
// prompt (`OverwriteSlot`, layer 2 of the game's container) lets the player
// choose. A test may set `showOverwrite` (ui layer, slot key, local header,
// downloaded header, downloaded bytes) in its place; without a container the
// local slot is kept and the choice is logged.
//
// Sources: CloudSaves.cpp (requests, sign-in), cloudsaves/Queue.cpp,
// cloudsaves/Sync.cpp, their shared helpers in cloudsaves/Internal.hpp.
//
// The statics are made by `init` (idempotent; every operation here calls
// `ensure`): callers that read `sync`, `username` or `dispatcher` directly
// call `init` first.

#include <cstdint>
#include <deque>
#include <functional>

#include "mining/network/CloudTransport.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/io/Bytes.hpp"

namespace mining::network {

namespace _CloudSaves {

// One queued transfer: the path with its query (relative to the base
// address, without the credentials), the body (null: none) and the handler.
struct Request {
  rt::String url;
  rt::String data;               // a text body, or null
  rt::Ref<rt::io::Bytes> bytes;  // a binary body (a compressed slot), or null
  rt::Ref<rt::Function> onComplete;
  uint64_t serial = 0;  // names the request's reply once it is sent
};

}  // namespace _CloudSaves

class CloudSaves : public rt::Object {
 public:
  RT_CLASS(CloudSaves)
  CloudSaves() = default;

  static constexpr const char* DEFAULT_SERVICE = "https://cloud.tamsinvoll.com/Cragmere/";
  static constexpr const char* STORE = "cloudsaves";
  static constexpr double TIMEOUT = 30;
  // The exit's transfers together take at most this long (seconds).
  static double EXIT_DEADLINE;

  // ---- shared state ----
  static rt::String cookies;
  static rt::Ref<orvex::common::mutables::Mutable> username;
  // The password's MD5 digest while signed in, else null.
  static rt::String password;
  static rt::Ref<platform::SharedObject> settings;
  static bool is_logging_in;
  static rt::Ref<CloudSaves> instance;
  static rt::Ref<rt::EventDispatcher> dispatcher;
  static rt::Ref<rt::Array<rt::Ref<rt::EventDispatcher>>> slots;
  static rt::Ref<rt::IntMap<bool>> sync;
  // The service's digest of each slot, index slot + 1.
  static rt::Ref<rt::Array<rt::String>> md5;
  static rt::String startSettings;
  static rt::Ref<CloudTransport> transport;
  // Replaces the overwrite prompt when set (see above).
  static rt::Ref<rt::Function> showOverwrite;
  // The clock of the exit's deadline, seconds (tests replace it).
  static std::function<double()> clock;

  // ---- the service ----
  static void init();
  // Makes the statics that are missing, without touching the stores.
  static void ensure();
  static rt::String baseAddress();
  // https anywhere, or http to this machine only.
  static bool isSafeAddress(const rt::String& address);
  static void send(const rt::String& url, const rt::Ref<rt::Function>& onComplete, const rt::String& data = rt::String(),
                   bool async = true, int32_t maxReply = CloudRequest::SMALL_REPLY);
  // The same with a text or a binary body (a compressed slot; it wins when
  // both are given) and a time-out of its own (0: the default).
  static void sendBody(const rt::String& url, const rt::Ref<rt::Function>& onComplete, const rt::String& data,
                       const rt::Ref<rt::io::Bytes>& bytes, bool async, int32_t maxReply, double timeout = 0);
  static void empty();
  static bool isLoggedIn();
  static void login();
  static void modalLogin(const rt::String& name, const rt::String& pass, bool remember);
  static void _login(const rt::String& name, const rt::String& pass, const rt::String& reply);
  static void logout();
  static void _logout();
  // The credentials query appended to every queued request.
  static rt::String credentials();
  // The sign-in request's path for a name and a password.
  static rt::String loginPath(const rt::String& name, const rt::String& pass);
  static void useTransport(const rt::Ref<CloudTransport>& t);
  static rt::String loggable(const rt::String& url);
  static rt::String sessionCookie(const rt::String& setCookie);

  // ---- the queue ----
  std::deque<_CloudSaves::Request> queue;
  bool sending = false;  // the head has been sent and its reply has not come
  uint64_t sent = 0;     // the serial given to the last request sent
  static rt::Ref<CloudSaves> get();
  void enqueue(const rt::String& url, const rt::Ref<rt::Function>& onComplete, const rt::String& data = rt::String(),
               const rt::Ref<rt::io::Bytes>& bytes = nullptr);
  void processQueue();
  void handleNext();
  void _handleNext(const rt::String& reply);
  // A sent request's reply: moves the queue only while that request is still
  // its head (a reply that outlived a sign-out is dropped).
  void replyTo(uint64_t serial, const rt::String& reply);
  int32_t queueLength() const { return static_cast<int32_t>(queue.size()); }
  rt::String queuedUrl(int32_t index) const;

  // ---- synchronisation ----
  static void updateSlot(const rt::String& key, const rt::Ref<rt::io::Bytes>& data);
  // Whether the slot of this key is flagged for the service.
  static bool needsSync(const rt::String& key);
  static bool hasUnsynced();
  static void doSync(const rt::String& list);
  static int32_t compare(int32_t slot, const rt::String& md5, double time, const rt::String& data);
  // compare with the local data given by its digest (null: none).
  static int32_t compareDigest(int32_t slot, const rt::String& md5, double time, const rt::String& localDigest);
  // The digest of a slot's local data (its export text), made without the text; null when empty.
  static rt::String localDigest(int32_t slot);
  // A download's reply: stored when it has the listed digest and reads.
  // Replies of PREPARE_APART bytes or more are digested and decoded on a
  // worker, then a save is read whole in slices across frames
  // (Main::importDecodedApart) before it is stored; the slot counts as
  // transferred meanwhile (isPreparing). Shorter ones are finished at once.
  static void getSave(int32_t slot, const rt::String& md5, const rt::String& reply);
  static int32_t PREPARE_APART;
  static bool isPreparing(int32_t slot);
  // getSave's main-thread end: `matches` tells the digest check, `bytes` and
  // `version` the decoded save (slots 0..9), `refusal` why it did not decode.
  // `apart`: the end of a worker's preparation, which ends the slot's count
  // in isPreparing; a save is then read in slices before "end_sync".
  static void finishSave(int32_t slot, const rt::String& reply, bool matches, const rt::Ref<rt::io::Bytes>& bytes,
                         int32_t version, const rt::Dynamic& refusal, bool apart = false);
  static void setSlot(int32_t slot, const rt::String& data);
  // Stores an imported save (Main::importSlot's record; null: nothing) in
  // the slot, or hands it to the overwrite prompt when it is older.
  static void storeSlot(int32_t slot, const rt::Ref<rt::Anon>& imported, const rt::String& data);
  static void uploadSave(int32_t slot, const rt::String& data, const rt::Ref<rt::io::Bytes>& bytes,
                         const rt::String& md5, const rt::String& compress);
  static void deleteSave(int32_t slot);
  static void uploadComplete(int32_t slot, const rt::String& reply);
  static void syncAll(bool queued);
  static void _syncAll(int32_t code);
  static bool isSlotSyncing(int32_t slot);
  // The local data of a slot: its export text (0..9) or the serialised settings (-1); null when empty.
  static rt::String localData(int32_t slot);
  // The time key of a slot ("settings" or "slot<n>").
  static rt::String timeKey(int32_t slot);
  // The stamped local change time, or a negative number for none.
  static double changeTime(int32_t slot);
  static void stamp(const rt::String& key);
  // Stamps the settings when they changed since `startSettings`; true when they did.
  static bool settingsCheck();
  static rt::String serialisedSettings();
  // Whether the player deleted the slot here and the service may still hold
  // it (the "deleted<n>" key of "cloudsaves").
  static bool isDeleted(int32_t slot);
  static void markDeleted(int32_t slot, bool deleted);
  static rt::String deletedKey(int32_t slot);
};

}  // namespace mining::network
