#pragma once
// The joining game's network thread and, at the same time, its end of the
// connection: it opens the connection (TCP to the port and UDP on the next
// one, or GOG peer-to-peer packets for a "gogid:" address), sends the
// version tag "np", and then runs its loop: the closures the main thread
// posted (Client::toThread); a poll of the transport for up to 0.05 s; every
// 0.1 s the position update (the local player's 18-byte record on channel 0
// as one datagram, once the game has started) and the channels' due
// traffic; once started, 5 s without any message from the host ends the
// session ("timeout"); a 0.01 s sleep. All times come from NetworkClock, so
// tests step them.
//
// Receiving, by phase: the first reliable message is the host's mod list;
// the answer to the name is the player list (u16 81 first, deflated), the
// new-character request ("np" and the player type) or anything else
// ("bad_ver"); then one area record per message (deflated: the area id,
// the record) until the end marker FF FF; after that every reliable message
// is one event. A message of exactly one byte is a refusal in every phase:
// the index of its key in Server.ERRORS, then "timeout" (the host's answer
// did not come in time), "unknown" past them. The
// LoginReader parses the messages into steps, with the world's bounds; each
// step is posted to the main thread, where the login steps (the static
// functions below) run in arrival order. Unreliable channel 0 carries the
// host's clock and the other players' positions, applied on this thread
// under each player's own lock; other channels carry events, handed on
// from the first one (an acknowledged datagram is never sent again), which
// the main thread holds until the login ends.
//
// The login is bounded. Each step of the host has a deadline (kModListWait
// and after) and a host that misses one is left with "timeout"; the steps
// that wait for this game's own player (the missing-mods question, the new
// character) have none. After the player list the host's messages wait
// in the reader in arrival order, and an area record is inflated only while fewer
// than maxInFlight inflated bytes wait for the main thread to parse them: a
// world of at most kMaxAreas records, each id once, of at most kMaxWorld
// bytes inflated (and as many waiting). A host that breaks a bound is left
// with "bad_world", and the world's messages still waiting are dropped.
//
// A plain C++ object off the traced graph. The players it reads are held by
// the Client until the thread is gone; names and bytes are copied before
// they cross. The thread itself is created only when `autoRun` is set
// (tests call `open` and `pass` by hand on a stepped clock).

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "mining/network/ClosureQueue.hpp"
#include "mining/network/InflateAhead.hpp"
#include "mining/network/LoginReader.hpp"
#include "orvex/network/ISocket.hpp"
#include "orvex/network/OrvexClient.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace mining {
class Player;
}

namespace orvexfl::adv {
class ModInfo;
}

namespace rt::io {
class Input;
}

namespace mining::network {

class Client;

class ClientThread : public orvex::network::OrvexClient {
 public:
  static constexpr double kUpdateEvery = 0.1;
  static constexpr double kPoll = 0.05;
  static constexpr double kSleep = 0.01;
  static constexpr double kSilence = 5.0;
  // Seconds the host has for each step of its side of the login: the mod
  // list after the connection opened; the answer to the name (its player
  // may be asked about a stranger first); the player list after the new
  // character's record (the host builds the world); each area record or the
  // end marker after the message before it; and the whole world after the
  // player list.
  static constexpr double kModListWait = 10.0;
  static constexpr double kAnswerWait = 300.0;
  static constexpr double kPlayersWait = 60.0;
  static constexpr double kRecordWait = 30.0;
  static constexpr double kWorldWait = 300.0;
  // The most area records a login takes, the most bytes they inflate to in
  // all (a whole world of live areas; each record also to at most
  // Server::kMaxInflated), and the inflated bytes handed to the main thread
  // and not parsed yet before the next record is inflated (tests lower the
  // last to see the records wait).
  static constexpr size_t kMaxAreas = LoginReader::kMaxAreas;
  static constexpr size_t kMaxWorld = LoginReader::kMaxWorld;
  static inline size_t maxInFlight = size_t(16) << 20;
  // The save version of the records the host sends.
  static constexpr int32_t kVersion = LoginReader::kVersion;
  // The frames of the fade that ends the login and of the position walk.
  static constexpr int32_t kLoginFade = 60;
  static constexpr int32_t kPosFrames = 6;

  // Opens the connection to `host` on `port`: a GOG socket for "gogid:"
  // addresses, else TCP and UDP. Throws when it cannot. Tests replace it.
  static std::function<std::shared_ptr<orvex::network::ISocket>(const std::string& host, int port)> makeSocket;
  // Whether a new ClientThread starts its own thread.
  static bool autoRun;

  // The thread for `client`, joining `host`; it connects at once (see
  // autoRun).
  ClientThread(Client& client, const std::string& user, const std::string& host, int port);
  // Ends the loop and waits for the thread.
  ~ClientThread() override;

  // Opens the connection and sends "np"; false (logged, `connectFail`
  // posted) when either fails.
  bool open();
  // One pass of the loop without its sleep; false when the session fell
  // silent (the reason "timeout" is set).
  bool pass();
  // Asks the loop to stop; returns at once.
  void end();
  // Ends the loop and waits for the thread.
  void join();
  // Processor seconds the network thread has used (0 without one).
  double cpuSeconds();

  // Posts to the main thread while running; dropped otherwise.
  void toMain(std::function<void(Client&)> f);
  // Posts to this thread.
  void post(std::function<void(ClientThread&)> f);
  // Runs the closures posted so far, in order.
  void drain();
  // Reports the first failure to the main thread; later ones do nothing.
  void fail(const std::string& reason);
  // The position datagram step (every kUpdateEvery).
  void sendUpdate() override;
  void onMessage(std::vector<uint8_t> message) override;
  void onUnreliableMessage(std::span<const uint8_t> bytes, int32_t pos, int32_t len, int32_t channel) override;
  void onDisconnect() override;

  Client& client;
  const std::string user;
  const std::string host;
  const int port;
  // The world is loaded: time-out, position updates and unreliable events.
  std::atomic<bool> started{false};
  std::atomic<bool> running{true};
  // The local player once the player list is read (main thread, under the
  // session mutex).
  std::atomic<mining::Player*> player{nullptr};
  // -1 before the player list, 0 while areas arrive, 1 once complete.
  int hasAreas = -1;
  bool hasMods = false;
  bool new_player = false;
  // The session's names in the host's order; under client.mutex.
  std::vector<std::string> array;
  // The remote players by name, and whether each lives; under client.mutex.
  struct Remote {
    mining::Player* player = nullptr;
    bool alive = false;
  };
  std::map<std::string, Remote> players;
  // When the host last sent anything.
  double timestamp = 0;
  // The first failure reported, or empty.
  std::string error;
  // The host's nonce for this login's proof (empty from a host that sends
  // none): written on this thread before the mod check is posted, read by
  // the main thread's sendName after it.
  std::vector<uint8_t> loginNonce;
  // The host's identity that this login's signature covers (empty from a
  // host that takes no signature), written and read as loginNonce is.
  std::vector<uint8_t> loginHostId;
  // The host's login step awaited ("" for none) and when it is overdue.
  const std::string& awaited() const { return step_; }
  // Awaits the host's `step` within `seconds` (network thread); an empty
  // step awaits nothing.
  void await(const std::string& step, double seconds);
  // The area records taken so far, and the world's messages waiting.
  size_t areaRecords() const { return reader_.records(); }
  size_t waitingMessages() const { return reader_.waiting(); }
  // Main thread: `bytes` of an inflated area record were parsed.
  void parsed(size_t bytes) { inFlight_.fetch_sub(bytes); }
  // The host broke a bound or missed a deadline: the records handed over
  // are not parsed any more.
  bool broken() const { return broken_.load(); }

  // ---- Steps run on the main thread (login and session ends) ----
  static void checkMods(const std::set<std::string>& keys, Client& client);
  // Whether a mod is enabled for a session with the host's keys.
  static bool exists(const std::set<std::string>& keys, const rt::Ref<orvexfl::adv::ModInfo>& mod);
  // The key a mod is compared by: "<name> v<version>".
  static std::string modKey(const rt::Ref<orvexfl::adv::ModInfo>& mod);
  static void createPlayer(const rt::String& type, Client& client);
  static void readPlayers(const rt::Ref<rt::io::Input>& in, Client& client);
  static void readArea(const rt::Ref<rt::io::Input>& in, const rt::String& id, bool newPlayer, Client& client);
  static void doLogin(bool newPlayer, Client& client);
  // The player gave up: the one-byte cancel goes out and the session ends
  // without a notice.
  static void cancelLogin(Client& client);
  static void connectFail(Client& client);
  static void lostHost(Client& client);
  static void onFail(const rt::String& reason, Client& client);
  // Every reason a join may end with, shown as the text of that key in the
  // language section "multiplayer": the host's refusals (Server.ERRORS),
  // "unknown" for a refusal past them, and the joining side's own.
  static std::vector<std::string> reasons();
  // Leaves the game for the title screen.
  static void leaveGame();
  static void setTime(double time, int32_t frames);
  // A remote player's display walks to its last received position.
  static void displayPos(const rt::String& user, Client& client);
  // Delivers one received event, or holds it back while the world loads.
  static void readMessage(const std::vector<uint8_t>& bytes, int32_t channel, Client& client);
  static void readMessage(InflateAhead::Message message, Client& client);
  // Sends the name (once the mods check out).
  static void sendName(Client& client);
  // The store's key of the host this thread joins ("<host>:<port>").
  static std::string hostKey(const ClientThread& t);
  // Keeps the secret a host of the previous version handed over after the end
  // marker, if any.
  static void keepSecret(const rt::Ref<rt::io::Input>& in, Client& client);

 private:
  void loop();
  void readPositions(std::span<const uint8_t> bytes, int32_t pos, int32_t len);
  // Acts on one step of the login reader: a deadline, a closure for the
  // main thread or a failure.
  void act(LoginReader::Step step);
  // The world's messages wait in the reader and are handled in order while
  // the main thread keeps up.
  void pumpWorld();
  // Hands an area record or the end marker to the main thread.
  void handOver(LoginReader::Step step);
  // An event message on its way to readMessage in arrival order (a large
  // body inflated here first, InflateAhead).
  void deliver(std::vector<uint8_t> bytes, int32_t channel);
  void postEvent(InflateAhead::Message message);
  // The host broke a bound of the world: logged, the waiting messages
  // dropped, the join left with "bad_world".
  void breach(const std::string& what);
  // Leaves the join with "timeout" when the awaited step is overdue.
  void checkDeadlines(double now);
  std::string step_;
  double deadline_ = 0;
  double worldDeadline_ = 0;
  LoginReader reader_;
  InflateAhead ahead_;
  std::atomic<size_t> inFlight_{0};
  std::atomic<bool> broken_{false};
  double last_ = 0;
  ClosureQueue<ClientThread> queue_;
  std::thread thread_;
};

}  // namespace mining::network
