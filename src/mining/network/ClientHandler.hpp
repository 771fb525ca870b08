#pragma once
// The host's handler of one joined player: a peer of the host's network
// thread (ServerThread) and, for the events it receives, their connection.
// Its concern sources are in clienthandler/ (Login.cpp, World.cpp,
// Connection.cpp).
//
// Admission (the constructor, network thread): an address in the thread's
// banned set (kept under the session mutex) is refused with "reject"; a
// connection while every slot is held, or past its address's cap on
// connections without a name (ServerThread::kMaxWaitingPerAddress), with
// "full" (past the cap in all the thread ends the oldest of the address
// with the most); every other peer is sent the mod list the thread was
// given at its start, with a fresh nonce and the host's identity after it,
// and waits. A slot is
// taken only when the host lets the login in (a returning player at once, a
// stranger when the host's player says yes; "full" when none is left then),
// so connections that never log in, and strangers waiting for the host's
// answer, keep nobody out. Each login step has a deadline
// (ServerThread::kVersionWait and after); a connection that misses it is
// closed and logged.
//
// Handshake (all reliable; a refusal is one byte, the key's index in
// errorKeys(), after which the connection ends and later messages are
// ignored):
//   joiner: "np"                    anything else: "bad_ver"
//   joiner: the user name (UTF-8), and a zero byte and its game's public
//                                   key and signature (LoginKey; an old
//                                   secret's proof before them, LoginSecret):
//                                   under 2 or over 24 code points, a
//                                   character PlayerName refuses, bad UTF-8,
//                                   a name in use, or a new name that
//                                   PlayerName refuses or that reads as a
//                                   known one: "exists" (but a proof
//                                   against a stranger still waiting under
//                                   the name ends the stranger's login with
//                                   "exists" and goes on); a 256th name of
//                                   the session: "full"
//   host (main thread, loadUser): a returning record whose owner the peer
//   proves to be (its GOG id, or a signature by the record's key over this
//   login's nonce and the host's identity; once, for a record of the round
//   before, the old proof by its digest with a signature beside it) logs in
//   at once; a banned record is refused ("reject");
//   anybody else is asked about with the "accept" prompt ("reject" when
//   declined, "timeout" when the host's player lets the minute pass;
//   "full" past the strangers' caps, ServerThread::kMaxStrangers and after). The
//   prompts show one at a time, in arrival order. A stranger then gets
//   "np" + the player-type id and answers with a colour record (0 or 1
//   byte: it gave up and is dropped without a refusal).
//   host: the players and the shared state (deflated), one message per live
//   area (deflated), the end marker FF FF; then the peer plays. A login by
//   address that signed keeps its game's public key in the record from
//   then on; nothing secret is sent.
// A login that fails on the main thread is refused with a reason and its
// name is released: no player type or a player that cannot be written
// "not_ready", a malformed colour record "bad_ver", a world message larger
// than the stream's frame limit "missing_area".
//
// Playing: every reliable message and every datagram but the position
// datagrams (channel 0) is an event, run on the main thread (readMessage).
// A position datagram of 18 bytes or more is applied to the player at once
// and starts the silence watch (isTimedOut).
//
// Threads: the transport hooks, onError, setPlayer and the disconnect run on
// the network thread, which alone writes `user`, the phase flags and the
// time stamps; the login steps, readMessage and the IConnection side run on
// the main thread, with the user name handed over in the posted closures.
// `onDisconnect` ends the connection once, however often it is called; a
// named handler's end is always told to the main thread (Server::departed),
// which closes an open accept prompt and runs the departure of a user whose
// world was prepared.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mining/network/IConnection.hpp"
#include "mining/network/InflateAhead.hpp"
#include "orvex/network/OrvexPeer.hpp"
#include "runtime/Object.hpp"
#include "runtime/Subscription.hpp"

namespace mining {
class Player;
}

namespace mining::ui {
class Prompt;
}

namespace mining::network {

class Server;
class ServerThread;

class ClientHandler : public orvex::network::OrvexPeer,
                      public IConnection,
                      public std::enable_shared_from_this<ClientHandler> {
 public:
  // The version tag of this protocol, also the head of the new-player request.
  static constexpr const char* kVersion = "np";
  // Names: at least 2 and at most 24 code points (what the name field takes)
  // of the characters PlayerName allows; a session holds at most 255 names
  // (a user index is one byte, 255 standing for none).
  static constexpr size_t kMinName = 2;
  static constexpr size_t kMaxName = 24;
  static constexpr size_t kMaxUsers = 255;
  // The largest world message sent: the stream's frame limit (tests lower
  // it to reach the refusal without building 64 MiB).
  static inline size_t maxMessage = orvex::network::OrvexPeer::kMaxFrame;
  // The save version of the records the handshake carries.
  static constexpr int32_t kVersionRecord = 81;

  // The connection-error keys in wire order: Server::ERRORS, then
  // "timeout" (index 6: the host's answer did not come in time; an older
  // joining game shows it as an unknown reason).
  static const std::vector<std::string>& errorKeys();
  // The key's index, or -1.
  static int errorIndex(const std::string& key);
  // The address form that bans: a connection key "<host>:<port>" without
  // its port; "steamid:" and "gogid:" ids whole.
  static std::string banAddress(const std::string& peerAddress);
  // Whether a name may log in (length and characters; not whether it is free).
  static bool validName(const std::string& name);
  // The mod-list message of the enabled, synchronised mods (main thread).
  static std::vector<uint8_t> modListMessage();

  ClientHandler(ServerThread& thread, std::shared_ptr<orvex::network::ISocket> sock, const std::string& key);

  // ---- Network thread state ----
  std::string user;
  // The peer's player on the host: set when its world was sent.
  std::atomic<mining::Player*> player{nullptr};
  const std::string peerAddress;
  bool started = false;
  double timestamp = 0;
  // The player's health is above 0 (published by the main thread).
  std::atomic<bool> alive{true};
  // True from the accepted name on.
  bool named() const { return named_; }
  bool disconnected() const { return disconnected_; }
  // The refusal sent, or empty.
  const std::string& error() const { return error_; }
  // Holds one of the session's slots (its login was let in).
  bool connected() const { return slot_ == Slot::Held; }
  // Main thread: takes a slot for the login the host lets in; false when
  // every slot is held or the connection is gone.
  bool claimSlot();
  // Network thread: the login step awaited and its deadline.
  bool overdue(double now) const { return deadline_ > 0 && now > deadline_; }
  const std::string& loginStep() const { return step_; }
  double loginWait() const { return wait_; }
  // Network thread: the awaited step is the host's answer about a stranger.
  bool awaitsAnswer() const { return step_ == kAnswerStep; }
  // Under the session mutex: the connection has not given its name yet
  // (it counts among ServerThread::waiting), and its place in the order of
  // arrival.
  bool unnamed() const { return early_; }
  uint64_t arrival() const { return arrival_; }
  // The nonce this connection's signature must be made over.
  const std::vector<uint8_t>& nonce() const { return nonce_; }
  // The login signed by the public key it showed (checked on arrival).
  bool signedLogin() const { return !gameKey_.empty(); }

  void onMessage(std::vector<uint8_t> message) override;
  void onUnreliableMessage(std::span<const uint8_t> bytes, int32_t pos, int32_t len, int32_t channel) override;
  void onDisconnect() override;
  // Sends the refusal (the key's index as one reliable byte; 0xFF for a key
  // not in the list), keeps the key as the disconnect reason and ends the
  // connection. Only the first refusal is sent.
  void onError(const std::string& key);
  // The peer has sent positions and then nothing for more than
  // ServerThread::kSilence seconds.
  bool isTimedOut() const;
  // Installs the player and sends the world messages in order; a peer gone
  // meanwhile sends nothing.
  void setPlayer(mining::Player* player, const std::vector<std::vector<uint8_t>>& messages, const std::string& name);
  // Hands on the peer's event messages that waited for the main thread to
  // let large bodies go (InflateAhead).
  void pumpEvents();

  // ---- Main thread ----
  // Has onError(key) run on the network thread.
  void mainFail(Server& server, const std::string& key);
  // The login's decision for an accepted name.
  void loadUser(const std::string& name, Server& server);
  // Asks the stranger for a new character.
  void acceptUser(Server& server, const rt::Ref<mining::Player>& host);
  // The new character from its colour record.
  void generatePlayer(const std::string& name, const std::vector<uint8_t>& bytes, Server& server);
  // Finishes the login: registers the player, builds the world messages and
  // hands them to the network thread.
  void initUser(const std::string& name, Server& server, const rt::Ref<mining::Player>& host,
                const rt::Ref<mining::Player>& player, const rt::String& key);
  // One received event message: decoded, executed, forwarded.
  void readMessage(const std::string& name, const std::vector<uint8_t>& bytes, int32_t channel, Server& server);
  void readMessage(const std::string& name, const InflateAhead::Message& message, Server& server);
  // The connection ended (Server::departed): an open prompt closes, and
  // nothing more of the login runs.
  void leave();
  // The open accept prompt, or null.
  rt::Ref<ui::Prompt> prompt() const;
  // The world was prepared and the player registered.
  bool prepared() const { return prepared_; }
  // A login proving `name`'s record while a stranger (`other`) waits under
  // the name: when the proof holds, the stranger's login ends with
  // "exists" and this one takes the name; else this one gets "exists".
  void contest(const std::string& name, const std::weak_ptr<ClientHandler>& other, Server& server);
  // Shows the next waiting stranger's prompt when none shows.
  static void showNextPrompt(Server& server);
  // Whether the peer's ban key is a GOG Galaxy id ("*" and the id), else null.
  rt::String banKey() const;
  // The key the player's record keeps from this login on: the GOG key; by
  // address the public key of a game that signed, else the record's own
  // key (null for a new character).
  rt::String loginKey(const rt::Ref<mining::Player>& record);
  // Whether the peer proved itself the owner of `record`: its GOG id, or a
  // signature by the record's public key; for a record that still keeps a
  // digest of the previous version, the old proof by it with a signature beside
  // it (once: the record then takes the signing key).
  bool proves(const rt::Ref<mining::Player>& record);
  // The name shown in the accept prompt.
  rt::String displayName(const std::string& name) const;

  // IConnection, main thread.
  void sendEvent(const rt::Ref<event::NetworkEvent>& event) override;
  void fail(const rt::String& reason) override;
  void connectUser(const rt::String& user, const rt::Ref<mining::Player>& player, bool quiet) override;
  void disconnectUser(const rt::String& user) override;
  rt::String fromUser() const override;

  // Server::displayPos.
  static void displayPos(const rt::Ref<mining::Player>& player, double time);
  // The user-left steps on the main thread, then the player leaves the
  // host's world registry.
  static void onDisconnectUser(const rt::String& user, const rt::Ref<mining::Player>& player, Server& server);

 private:
  static constexpr const char* kAnswerStep = "host's answer";
  void login(const std::vector<uint8_t>& message);
  // Takes the name for this connection, or refuses; a proof against a
  // stranger waiting under the name is handed to the main thread to
  // decide (when `mayContest`).
  void claimName(const std::string& name, bool mayContest);
  // The prompt of this stranger, now its turn.
  void showPrompt(Server& server);
  // Each frame while the stranger waits: past kAnswerWait seconds of the
  // host's clock (in line, or since its prompt showed) the wait ends with
  // "timeout" and the next stranger's turn comes.
  void tickAnswer();
  // Closes the open accept prompt, if any (main thread).
  void closePrompt();
  // Under the session mutex: leaves the strangers' pool once.
  void endStranger();
  // Whether a name the session does not know yet is refused: PlayerName
  // refuses it as a new name, or it reads as a known one (network thread,
  // under server.mutex).
  bool lookAlike(const std::string& name) const;
  // An event message of the logged-in peer, on its way to readMessage in
  // arrival order (a large body inflated here first).
  void deliver(std::vector<uint8_t> bytes, int32_t channel);
  InflateAhead ahead_{true};
  void ask(const std::string& name, Server& server, std::function<void(Server&)> onYes);
  // Awaits `step` from the peer within `seconds`; an empty step awaits
  // nothing (network thread).
  void expect(const std::string& step, double seconds);
  ServerThread& thread_;
  // The slot state, under the session mutex.
  enum class Slot { None, Waiting, Held };
  Slot slot_ = Slot::None;
  // Counted among the connections without a name, and among the strangers
  // waiting for the host; under the session mutex.
  bool early_ = false;
  bool stranger_ = false;
  uint64_t arrival_ = 0;
  // Waiting for the main thread to decide a contest for a name.
  bool contesting_ = false;
  // The awaited login step, its wait and its deadline (0: none).
  std::string step_;
  double wait_ = 0;
  double deadline_ = 0;
  bool init_ = false;
  bool named_ = false;
  bool disconnected_ = false;
  std::string error_;
  // Main thread.
  std::string mainName_;
  bool requested_ = false;
  bool coloured_ = false;
  bool gone_ = false;
  bool prepared_ = false;
  // The open accept prompt (a ui::Prompt), the name it asks about and what
  // a yes runs.
  rt::Ref<rt::Object> prompt_;
  std::string askName_;
  std::function<void(Server&)> onYes_;
  // When the stranger got in line and when its prompt showed (the host's
  // milliseconds), and the frame listener that watches the minute.
  double askedAt_ = 0;
  double shownAt_ = 0;
  rt::Subscription answerTick_;
  // The login's nonce (made in the constructor), the old proof sent with
  // the name, and the public key whose signature over the nonce, the name
  // and the host's identity held (empty when none did); written once on the
  // network thread before the login reaches the main thread.
  std::vector<uint8_t> nonce_;
  std::vector<uint8_t> proof_;
  std::vector<uint8_t> gameKey_;
  // Main thread: the record proved by the old proof of its digest, which
  // takes the game's key at this login.
  bool migrates_ = false;
};

}  // namespace mining::network
