#pragma once
// The hosting side of a multiplayer session: the game that owns the world
// and that up to MAX_PLAYERS - 1 others join. While it runs it is
// `Server::instance`. It also holds, for host and joined game alike, the
// event registry and the framing of one network event into one message.
//
// Messages (the transport adds its own length or datagram packing):
//   channel 0 (reliable stream) and negative (one datagram): code byte, body;
//   positive (sequenced channel, low byte = code): body alone.
// A body travels deflated (zlib, level 8) when the event's `compress()` says
// so. A received deflated body may inflate to at most what its kind holds
// (NetworkEvent::maxInflated, asked before inflating), never past
// kMaxInflated bytes.
//
// Threads (details in README.md, "Host session"): the main thread frames,
// decodes and executes events; the host's network thread (ServerThread)
// alone drives the transport and the connection handlers. Work crosses only
// as plain C++ closures: `toThread` to the network thread, the thread's
// `toMain` queue drained by `handle_frame`. The thread, its handlers and the
// user list are plain C++ members, off the traced graph; nothing of the
// traced graph is touched on the network thread (a peer's recipients are
// decided on the main thread, bytes and names are copied before posting).
//
// Test record: while `forwarded` and `excluded` are set (a test sets them),
// every event a forward posts is appended with the user it travelled for;
// `sentTo`/`sentToPeer` and `refused`/`refusedPeer` record the replies to
// one peer.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "mining/network/ClosureQueue.hpp"
#include "mining/network/InflateAhead.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/Object.hpp"
#include "runtime/Subscription.hpp"

namespace mining {
class Player;
}

namespace rt::io {
class Bytes;
class Input;
class Output;
}  // namespace rt::io

namespace mining::network {

namespace event {
class NetworkEvent;
}

class ClientHandler;
class IConnection;
class ServerThread;
class WatchPlayer;

class Server : public rt::EventDispatcher {
 public:
  RT_CLASS(Server)

  // What the session announces: hosting began and ended, a user logged in
  // and a user's connection ended (both carrying the user name).
  static inline const rt::Atom START{"start"};
  static inline const rt::Atom STOP{"stop"};
  static inline const rt::Atom CONNECT{"connect"};
  static inline const rt::Atom DISCONNECT{"disconnect"};

  // The most bytes any received deflated body may inflate to: the stream's
  // own frame limit (64 MiB), so the largest area a mod makes still travels
  // while a small hostile message cannot inflate without bound; more is a
  // message error. Each kind caps its own bodies lower (an ordinary event's
  // at NetworkEvent::kMaxBody).
  static constexpr size_t kMaxInflated = size_t(64) << 20;
  // Compressed bodies: level 8 with the match search bounded, so a whole
  // area's record deflates in bounded time (any inflater reads the stream).
  static constexpr int32_t kDeflateLevel = 8;
  static constexpr int32_t kDeflateChain = 256;
  // An event's body of at most kSmallBody bytes (a batch of keyframes or
  // moves, sent many times a second) searches shorter chains: on such
  // bodies the output is as small within a few bytes, in half the time.
  static constexpr size_t kSmallBody = 16384;
  static constexpr int32_t kSmallBodyChain = 32;
  // The warning limits of makeEvent.
  static constexpr int32_t kMaxUnsequenced = 540;
  static constexpr int32_t kMaxSequenced = 10000;
  // A sequenced message the channel layer cannot fragment (more than 32
  // fragments of 532 bytes) goes on the reliable stream instead.
  static constexpr int32_t kMaxFragmented = 32 * 532;

  // The hosted session, or null.
  static rt::Ref<Server> instance;
  // Players a hosted session takes, the host included.
  static int32_t MAX_PLAYERS;
  // The TCP port of a hosted session (datagrams on the next one).
  static int32_t PORT;
  // Network event classes by code; null before registerAll.
  static rt::Ref<rt::IntMap<rt::Ref<rt::ClassValue>>> events;
  // The session's player names as the main thread last saw them (the
  // thread's list is the truth; tests may set it without a thread).
  static rt::Ref<rt::Array<rt::String>> playerNames;
  // The local player's name in the session.
  static rt::String localName;
  // The connection-error keys; a key's index is what travels to the peer.
  static rt::Ref<rt::Array<rt::String>> ERRORS;

  // Why the next disconnect happens (a connection error, "timeout"), or
  // empty. Either thread may set it; `onDisconnect` logs and clears it.
  static void setDisconnectReason(const std::string& reason);
  static std::string disconnectReason();
  static std::string takeDisconnectReason();

  // The transfer record of a whole player: its world-object record (with
  // ids), its location id, paused and hidden values and its vehicle's drone
  // state. `loadPlayer` answers the player the record makes (null when it
  // makes none); `resolveDrone` looks the drone area up at once, else keeps
  // its id for later.
  static void savePlayer(const rt::Ref<mining::Player>& player, const rt::Ref<rt::io::Output>& out);
  static rt::Ref<mining::Player> loadPlayer(const rt::Ref<rt::io::Input>& in, bool resolveDrone);

  // ---- The registry ----
  // One row of the code table: the code and the event class's short name
  // (registered as "com.tamsinvoll.mining.network.event.<name>").
  struct TableRow {
    int32_t code;
    const char* name;
  };
  static const std::vector<TableRow>& table();
  // Fills `events` with every class of the table that this program has;
  // classes still to come are skipped (see `missingClasses`). Throws
  // "Fatal Error: Bad code <code>" for a class whose getCode differs from
  // its row and "Fatal Error: Event code overlap <code>" for a code filled
  // twice (a second registerAll).
  static void registerAll();
  // The registry of `rows` (the checks of registerAll).
  static rt::Ref<rt::IntMap<rt::Ref<rt::ClassValue>>> fill(const std::vector<TableRow>& rows);
  // The table's names with no class in this program, in code order.
  static std::vector<std::string> missingClasses();

  // ---- Framing ----
  // The message of `event` for `channel` (layouts above), or null when
  // writing failed ("Message Error: " logged). Warns "Bad Event size (<class>):
  // <n> bytes!" for a datagram over 540 bytes, a sequenced message over
  // 10000 and a stream or datagram message of one byte or less.
  static rt::Ref<rt::io::Bytes> makeEvent(const rt::Ref<event::NetworkEvent>& event, const rt::Ref<rt::Array<rt::String>>& users,
                                          int32_t channel);
  // makeEvent for plain C++ callers: the message, or nothing when writing
  // failed.
  static bool frame(const rt::Ref<event::NetworkEvent>& event, const rt::Ref<rt::Array<rt::String>>& users, int32_t channel,
                    std::vector<uint8_t>& message);
  // Decodes, checks and executes a received message; the executed event, or
  // null (invalid, no local player yet, or a message error, logged as
  // "Message Error: ..."). `code` is -1 when the message starts with its
  // code byte, else the sequenced channel it came on (its low byte is the
  // code). Never throws.
  static rt::Ref<event::NetworkEvent> handleEvent(const uint8_t* bytes, size_t length, IConnection* connection,
                                                  const rt::Ref<rt::Array<rt::String>>& users, int32_t code);
  static rt::Ref<event::NetworkEvent> handleEvent(const rt::Ref<rt::io::Bytes>& bytes, IConnection* connection,
                                                  const rt::Ref<rt::Array<rt::String>>& users, int32_t code);
  // The same for a message a network thread prepared (InflateAhead): a
  // large kind's body comes inflated.
  static rt::Ref<event::NetworkEvent> handleEvent(const InflateAhead::Message& message, IConnection* connection,
                                                  const rt::Ref<rt::Array<rt::String>>& users);
  // Where a message goes once framed: a sequenced message too long for the
  // channel layer is re-framed for the stream (its code byte first) and
  // sent there. Returns the channel used; `message` is changed in place.
  static int32_t deliverable(const rt::Ref<event::NetworkEvent>& event, const rt::Ref<rt::Array<rt::String>>& users,
                             int32_t channel, std::vector<uint8_t>& message);

  // ---- The position record (18 bytes, little-endian) ----
  static constexpr int32_t kPosBytes = 18;
  // Writes the player's published position at `pos` (read under its lock).
  static void createPos(uint8_t* bytes, const mining::Player* player);
  // Stores a received record in the player's published fields (under its
  // lock) when its health is above 0; bytes past `length` read as 0.
  static void setPos(const uint8_t* bytes, size_t length, size_t pos, mining::Player* player, bool alive);
  // Shows the position last received for the player (`__x`, `__y`,
  // `__flags`, read under its mutex): nothing for a player without health or
  // whose riding bit (1) disagrees with its vehicle; on foot its sprite
  // walks there (facing +1 when bit 0 is set, else -1) when it is in an area
  // and has one, else the player is moved at once. A ridden vehicle walks
  // there through its controller's `setPos`, else through its interior
  // backdrop's `setPos`, else it is moved at once.
  // The familiar: while the received familiar flags carry bit 2 and the
  // player's area is shown, its familiar (summoned when none is out) moves
  // to the received familiar position (facing +1 when bit 1 is set, else
  // -1); otherwise it is hidden.
  static void displayPos(const rt::Ref<mining::Player>& player, double time);

  // A player left the session: its tag fades out, its familiar is hidden,
  // the leaving player announces "disconnect" and the chat says so.
  static void userLeft(const rt::String& user, const rt::Ref<mining::Player>& player);
  // The port could not be opened: the session stops.
  static void inUse(Server& server);

  // `port` -1 is PORT.
  explicit Server(const rt::String& user = rt::String(), int32_t port = -1);
  ~Server() override;

  // The host's own user name.
  rt::String user;
  // The TCP port it listens on (0: one the system picks, for tests).
  int32_t port = 16124;
  // The local player was replaced; announced on the next frame.
  bool updatePlayer = false;
  // The watcher of the local player, while hosting.
  rt::Ref<WatchPlayer> watch;

  // While a test has set them: every event a forward posted, with the user
  // it travelled on behalf of (null: the host's own).
  rt::Ref<rt::DynArray> forwarded;
  rt::Ref<rt::DynArray> excluded;
  rt::Ref<rt::DynArray> sentTo = rt::make<rt::DynArray>();
  rt::Ref<rt::Array<rt::String>> sentToPeer = rt::make<rt::Array<rt::String>>();
  rt::Ref<rt::Array<rt::String>> refused = rt::make<rt::Array<rt::String>>();
  rt::Ref<rt::Array<rt::String>> refusedPeer = rt::make<rt::Array<rt::String>>();

  // ---- Sessions ----
  // Begins hosting with the local player: the network thread listens on
  // `port`. True when hosting (also when this session already was); false
  // when another session is `instance` or a step failed (logged; the steps
  // done are undone in reverse order).
  bool start(const rt::Ref<mining::Player>& player, bool isPublic = false);
  // Called after each step of start (1 the thread, 2 the frame listener,
  // 3 the instance, 4 the lobby, 5 the watcher); a test may throw from it
  // to fail that step.
  static inline std::function<void(int step)> afterStartStep;
  // Ends hosting; false when an error was logged. A stopped session may
  // start again.
  bool stop();
  // True while the network thread runs.
  bool hosting() const { return static_cast<bool>(thread_); }
  // The per-frame work: the closures the network thread posted, then a
  // replaced local player's announcement.
  void handle_frame(const rt::Dynamic& e = rt::Dynamic());
  // The local player object was replaced.
  void setPlayer(const rt::Ref<mining::Player>& player);
  // A user finished logging in (main thread).
  void onConnect(const rt::String& user, const rt::Ref<rt::Object>& player);
  // A logged-in user's connection ended (main thread).
  void onDisconnect(const rt::String& user);
  // Drops the connection of the user whose remote player is `player` with
  // "reject"; the address to ban (the IP without its port, or a platform
  // id whole), or null when `player` is no connected remote player.
  rt::String kick(const rt::Ref<rt::Object>& player);
  // Whether `player` is the remote player of a connected user.
  bool isConnected(const rt::Ref<rt::Object>& player);
  // Runs the departure of every connected user but the host.
  void disconnectAll();
  // The addresses refused at login (the form `kick` returns), replacing
  // the thread's set under the session mutex.
  void setBans(const std::vector<std::string>& addresses);
  // The ban addresses of the remote players' records (a `__ban_data` that is
  // neither null, empty nor a "*" platform key).
  static std::vector<std::string> banList();
  // Refills the thread's set from the records (after a ban changed one).
  void updateBans();

  // A copy of the session's user list (empty without a thread).
  rt::Ref<rt::Array<rt::String>> users();

  // ---- Sends ----
  // Sends an event from the host to its peers on behalf of `user` (the
  // sender left out; null: the host's own event). False when nothing was
  // posted: sends are blocked, the event does not forward, or framing failed.
  bool forwardEvent(const rt::Ref<event::NetworkEvent>& event, const rt::String& user);
  // For callers that hand a dynamic value: network events forward (with
  // `except` as the user), anything else is only recorded.
  void forwardEvent(const rt::Dynamic& event, const rt::Dynamic& except);
  // The host's own send: forwardEvent(event, null).
  bool sendEvent(const rt::Ref<event::NetworkEvent>& event);
  // Sends the event to one peer (by user name).
  void sendTo(const rt::String& peer, const rt::Dynamic& event);
  // Refuses a peer's request with the reason ("missing_area", "not_ready"):
  // the peer is told the reason's error index and disconnected.
  void refuse(const rt::String& peer, const rt::String& reason);
  // Posts a closure to the network thread; nothing without a thread.
  void toThread(std::function<void(ServerThread&)> f);
  // Runs on the network thread: sends `bytes` to every logged-in peer named
  // in `to` on `channel`.
  static void sendToAll(const std::vector<uint8_t>& bytes, const std::vector<std::string>& to, int32_t channel,
                        ServerThread& thread);

  // ---- The network thread's side (called by ServerThread, ClientHandler) ----
  // The main-thread queue the network thread posts to.
  void toMain(std::function<void(Server&)> f);
  // The session lock, which guards the thread's user list.
  std::mutex mutex;
  // The game clock in hours, published each frame for the network thread.
  std::atomic<double> gameClock{0};
  // The connection handler of a logged-in user as the main thread knows it.
  std::shared_ptr<ClientHandler> handlerOf(const std::string& user) const;
  // Filed by the network thread (through toMain) when a user passed the
  // version and name checks: the handler is known and its login goes on
  // (ClientHandler::loadUser); forgotten when it left.
  void admitted(const std::string& user, const std::shared_ptr<ClientHandler>& handler);
  void forget(const std::string& user);
  // A named user's connection ended (main thread): an open prompt closes,
  // the departure runs for a user whose world was prepared, the handler is
  // forgotten in any case. `handler` tells this connection from a later one
  // under the same name; `reached` whether its world reached the peer (a
  // departure before that ends with the reason "bad_user").
  void departed(const std::string& user, const ClientHandler* handler, bool reached);
  // A message of `user` arrived (main thread): decoded, executed and
  // forwarded (ClientHandler::readMessage).
  void receive(const std::string& user, const std::vector<uint8_t>& bytes, int32_t channel);
  // A position datagram of `user` arrived: its display walks there.
  void showPosition(const std::string& user);
  // Keeps a logged-in user's player for the network thread (the one it
  // replaces is retired) and publishes whether it lives.
  void holdPlayer(const std::string& user, const rt::Ref<mining::Player>& player);
  // The player the main thread keeps for `user`, or null.
  rt::Ref<mining::Player> heldPlayer(const std::string& user) const;
  // A logged-in user's player object is replaced (connectUser with quiet):
  // held, registered among the remote players and handed to the thread.
  void installPlayer(const std::string& user, const rt::Ref<mining::Player>& player);
  // The local player the session runs with.
  rt::Ref<mining::Player> hostPlayer() const;
  // The thread, for tests (null while not hosting).
  ServerThread* thread() const { return thread_.get(); }

 private:
  static rt::Ref<event::NetworkEvent> receiveEvent(const uint8_t* bytes, size_t length, IConnection* connection,
                                                   const rt::Ref<rt::Array<rt::String>>& users, int32_t code,
                                                   const InflateAhead::Message* ready);
  // Undoes the start steps done so far, in reverse order.
  void undoStart(int steps);
  std::unique_ptr<ServerThread> thread_;
  void onFrame(const rt::Ref<rt::Event>& e);
  // Retires a player the thread may still read; released once the thread
  // has run every closure posted before the returned mark.
  void retire(const rt::Ref<mining::Player>& player);
  void released(uint64_t mark);
  rt::Subscription frame_;
  uint64_t retireMark_ = 0;
  // Main-thread queue from the network thread.
  ClosureQueue<Server> mainQueue_;
  // Logged-in users' handlers and players, main thread only.
  std::map<std::string, std::shared_ptr<ClientHandler>> handlers_;
  std::map<std::string, rt::Ref<mining::Player>> players_;
  // Players the thread may still read (replaced or left), released once the
  // thread has let go of them.
  std::vector<std::pair<uint64_t, rt::Ref<mining::Player>>> retired_;
  rt::Ref<mining::Player> player_;
};

}  // namespace mining::network
