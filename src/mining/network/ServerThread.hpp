#pragma once
// The hosting game's network thread and, at the same time, its transport
// server: it listens on the session's port, polls every peer, makes a
// connection handler (ClientHandler) for each new connection, owns the
// session's user list (`array`, guarded by the session mutex) and the map
// from user name to handler (`users`, the host's own name mapping to no
// handler), sends the position datagrams every 0.1 s, drops peers that fell
// silent and runs the closures the main thread posts (Server::toThread).
//
// Its loop, each pass inside a catch-all that logs and goes on: run the
// posted closures; poll the transport for up to 0.05 s; send an update when
// 0.1 s have passed since the last; end the connections of users that have
// sent positions and then nothing for more than 5 s ("timeout") and those
// whose login step is overdue; refuse the oldest connections past the cap
// on those without a name; sleep 0.01 s. All times come from NetworkClock, so tests step them.
//
// Position datagram (sequenced channel 0, little-endian), for a list of N
// names: the game clock in hours as a 32-bit float, then the 18-byte
// position record of every name but the receiving peer's own (all zero for
// a name without a player), then one 0 byte: 18 N - 13 bytes (41 for three
// players, 59 for four).
//
// A plain C++ object off the traced graph: it reads the players' published
// position fields through raw pointers under each player's own lock, and
// the main thread keeps those players alive until the thread has let them
// go. The thread itself is created only when `autoRun` is set (tests drive
// the passes by hand on a stepped clock).

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "mining/network/ClosureQueue.hpp"
#include "orvex/network/ISocketServer.hpp"
#include "orvex/network/OrvexServer.hpp"

namespace mining {
class Player;
}

namespace mining::network {

class ClientHandler;
class Server;

class ServerThread : public orvex::network::OrvexServer {
 public:
  // Seconds between position updates, of polling, of the pause per pass,
  // and of silence before a peer is dropped.
  static constexpr double kUpdateEvery = 0.1;
  static constexpr double kPoll = 0.05;
  static constexpr double kSleep = 0.01;
  static constexpr double kSilence = 5.0;
  // Seconds a connection has for each step of its login before it is
  // closed: the version tag after connecting; the name after the mod list
  // (the joining game may first ask its player about missing mods and
  // reload its data); the new character's record after the host asked for
  // it (the joining player picks a look). The host's answer about a
  // stranger: kAnswerWait seconds of the host's own clock (the frames its
  // player sees) while the stranger waits its turn at the prompt, and again
  // once its prompt shows, then the joining game is told "timeout"
  // (ClientHandler, main thread); kAnswerBackstop seconds on this thread's
  // clock end the wait even when the host's frames stopped.
  static constexpr double kVersionWait = 10.0;
  static constexpr double kNameWait = 60.0;
  static constexpr double kAnswerWait = 60.0;
  static constexpr double kAnswerBackstop = 600.0;
  static constexpr double kCharacterWait = 300.0;
  // Connections that have not given their name yet, in all and from one
  // address. One past the address's cap is refused with "full" before the
  // mod list; past the cap in all, the oldest of the address with the most
  // goes ("full"), so whoever parks connections loses its own first and a
  // newcomer from elsewhere always gets its minute to log in.
  static constexpr int kMaxWaiting = 16;
  static constexpr int kMaxWaitingPerAddress = 4;
  // Strangers waiting for the host's answer (each is one prompt the host's
  // player sees in turn): 16 in all; one per address once kCrowded wait,
  // and below that up to kMaxStrangersPerAddress from one address (friends
  // behind one router, or games on one machine, joining together). A
  // stranger past a cap is refused with "full". A login that proves its
  // record never waits here, so strangers keep no returning player out.
  static constexpr int kMaxStrangers = 16;
  static constexpr int kCrowded = 4;
  static constexpr int kMaxStrangersPerAddress = 4;

  // Makes the socket server the thread listens through: the mixed server
  // (TCP and UDP, and GOG peers) unless a test replaces it.
  static std::function<std::unique_ptr<orvex::network::ISocketServer>()> makeSocketServer;
  // Whether a new ServerThread starts its own thread (tests clear it and
  // call listen and pass themselves).
  static bool autoRun;
  // Logs what the exception being handled says, as "<who>: <where>: <what>"
  // on the error stream; the network thread's loop and hooks go on. Only
  // plain text is made: the network thread leaves the runtime's objects
  // alone.
  static void logFault(const char* who, const char* where);

  // Creates the thread for the session `server` with the host's player and
  // name; it starts listening on `port` at once (see autoRun).
  ServerThread(Server& server, mining::Player* player, const std::string& user, int port);
  // Ends the loop and waits for the thread.
  ~ServerThread() override;

  // Starts listening; false (and Server::inUse posted) when the port
  // cannot be opened.
  bool listen(int port);
  // One pass of the loop without its sleep.
  void pass();
  // Asks the loop to stop; returns at once. Further calls do nothing.
  void end();
  // Ends the loop and waits until the thread has finished.
  void join();
  // After the loop: every peer is told onDisconnect, the table emptied and
  // the socket server closed; errors are ignored.
  void shutdown();

  // Processor seconds the network thread has used (0 without one).
  double cpuSeconds();

  // Posts to the main thread while running.
  void toMain(std::function<void(Server&)> f);
  // Posts to this thread (Server::toThread).
  void post(std::function<void(ServerThread&)> f);
  // Runs the closures posted so far.
  void drain();

  void sendUpdate() override;
  std::shared_ptr<orvex::network::OrvexPeer> createPeer(std::shared_ptr<orvex::network::ISocket> sock,
                                                        const std::string& key) override;
  // Ends the connections of users silent for more than kSilence seconds
  // after their first position datagram, with the reason "timeout".
  void checkSilence();
  // Ends the connections whose login step is overdue (see kVersionWait);
  // each is logged on the main thread as "Login timeout: <address>: no
  // <step> within <n> s".
  void checkLogins();

  // Under server.mutex: counts one more connection without a name from
  // `address`, or false when the address's cap is reached.
  bool enterWaiting(const std::string& address);
  // Under server.mutex: one such connection of `address` is gone or named.
  void leaveWaiting(const std::string& address);
  // Past kMaxWaiting connections without a name, the oldest of the address
  // with the most are refused ("full") until the cap holds again.
  void trimWaiting();
  // Under server.mutex: one more stranger of `address` waits for the host's
  // answer, or false past the caps; and one is done waiting.
  bool enterStranger(const std::string& address);
  void leaveStranger(const std::string& address);

  // The position datagram for the peer `self` over the list `names`.
  std::vector<uint8_t> positions(const std::vector<std::string>& names, const std::string& self, float clock) const;

  Server& server;
  // The host's local player (read under its own lock).
  std::atomic<mining::Player*> player;
  // The host's own name.
  const std::string user;
  // The session's users: the host's name maps to null. Changed under
  // server.mutex (the main thread reads it under the same lock).
  std::map<std::string, ClientHandler*> users;
  // The user list in its fixed order; guarded by server.mutex.
  std::vector<std::string> array;
  std::atomic<bool> running{true};
  // The host plus the admitted logins (a slot is taken when the host lets a
  // login in, not when a connection opens); guarded by server.mutex.
  int connections = 1;
  // Connections without a name yet, in all and by address; guarded by
  // server.mutex.
  int waiting = 0;
  std::map<std::string, int> waitingBy;
  // Connections admitted so far (their order of arrival); guarded by
  // server.mutex.
  uint64_t arrivals = 0;
  // Strangers waiting for the host's answer, in all and by address; guarded
  // by server.mutex.
  int strangers = 0;
  std::map<std::string, int> strangersBy;
  // Main thread only: the strangers waiting for their turn at the prompt,
  // in arrival order, and the one whose prompt shows.
  std::deque<std::weak_ptr<ClientHandler>> asking;
  std::weak_ptr<ClientHandler> asked;
  // MAX_PLAYERS when the thread was made.
  const int maxPlayers;
  // Refused addresses (the form Server::kick returns); guarded by
  // server.mutex, filled on the main thread (Server::updateBans).
  std::set<std::string> bans;
  // The names of the saved players when the session started (copied on the
  // main thread): a new name may not pass for one of them, nor for a name
  // of the session (PlayerName::passesFor). Guarded by server.mutex.
  std::vector<std::string> knownNames;
  // The mod-list message every admitted peer is sent first; guarded by
  // server.mutex, made on the main thread.
  std::vector<uint8_t> modList;
  // The host's identity that logins sign (LoginKey::hostId), or empty;
  // set before the thread starts and never changed.
  std::vector<uint8_t> hostId;

 private:
  void loop(int port);
  double last_ = 0;
  ClosureQueue<ServerThread> queue_;
  std::thread thread_;
};

}  // namespace mining::network
