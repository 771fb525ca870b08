/*
 * Runs the host's side of a session on one network thread. The constructor copies what logins need
 * while still on the main thread, then `loop` listens and repeats `pass` until `end` clears
 * `running`, and `shutdown` closes the peers on that same thread. Work crosses between threads as
 * closures: `post` queues them here for `drain`, and `toMain` sends them the other way. State that
 * both threads touch, such as `array` and the waiting counts, is guarded by `server.mutex`, which
 * the enter and leave methods expect their caller to hold.
 */
#include "mining/network/ServerThread.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

#include <pthread.h>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/BindAddress.hpp"
#include "mining/network/ClientHandler.hpp"
#include "mining/network/LoginKey.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/gog/MultiServer.hpp"
#include "orvex/network/NetworkClock.hpp"
#include "runtime/Trace.hpp"

namespace mining::network {

using orvex::network::NetworkClock;

// TCP and UDP on every interface (or the one BindAddress names), and GOG peers beside them.
std::function<std::unique_ptr<orvex::network::ISocketServer>()> ServerThread::makeSocketServer = [] {
  return std::make_unique<gog::MultiServer>(BindAddress::host());
};

bool ServerThread::autoRun = true;

void ServerThread::logFault(const char* who, const char* where) {
  std::string what = "unknown error";
  try {
    // Rethrows the exception in flight to learn its type, so this may be called only from inside a
    // catch block; with no exception being handled, a bare throw terminates the program.
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  std::fprintf(stderr, "%s: %s: %s\n", who, where, what.c_str());
}

ServerThread::ServerThread(Server& s, Player* p, const std::string& u, int port)
    : OrvexServer(makeSocketServer()), server(s), player(p), user(u), maxPlayers(Server::MAX_PLAYERS) {
  // The host's own name: in the users (without a handler) and first in
  // the list.
  users[user] = nullptr;
  array.push_back(user);
  // What admission needs of the main thread's state, copied while on it.
  modList = ClientHandler::modListMessage();
  // The host's identity, which every login's signature covers: its own
  // game's key (none without one: then no login is signed).
  if (std::shared_ptr<const LoginKey> key = LoginKey::game()) hostId = key->hostId();
  for (const std::string& address : Server::banList()) bans.insert(address);
  if (rt::Ref<Main> app = Main::running(); app && app->remotePlayers)
    for (const rt::String& name : app->remotePlayers->keys()) knownNames.push_back(name.std());
  // Started last, so the thread finds the lists and the identity above already filled.
  if (autoRun) thread_ = std::thread([this, port] { loop(port); });
}

// The join is required: destroying a std::thread that is still joinable terminates the program.
ServerThread::~ServerThread() { join(); }

bool ServerThread::listen(int port) {
  try {
    sock->start(port);
    // Counts the update interval from here, so the first positions go out no sooner than 0.1 s
    // after listening began.
    last_ = NetworkClock::now();
    return true;
  } catch (...) {
    logFault("Server thread", "listen");
    toMain([](Server& s) { Server::inUse(s); });
    return false;
  }
}

void ServerThread::loop(int port) {
  if (listen(port)) {
    while (running.load()) {
      try {
        pass();
      } catch (...) {
        logFault("Server thread", "pass");
      }
      std::this_thread::sleep_for(std::chrono::duration<double>(kSleep));
    }
  }
  // Reached after a failed listen too, so cleanup runs on this thread either way.
  shutdown();
}

void ServerThread::pass() {
  drain();
  updateTimeout(kPoll);
  const double now = NetworkClock::now();
  if (now - last_ >= kUpdateEvery) {
    // Set to now rather than advanced by the interval, so a slow pass causes no burst of catch-up
    // updates: last at 1.00 and a pass at 1.13 puts the next at 1.23 or later.
    last_ = now;
    sendUpdate();
  }
  checkSilence();
  checkLogins();
  trimWaiting();
  for (const auto& [key, peer] : peers) static_cast<ClientHandler*>(peer.get())->pumpEvents();
  // The pass's stream writes leave together.
  flush();
}

void ServerThread::checkSilence() {
  std::vector<ClientHandler*> silent;
  // The host's own entry has a null handler and is skipped. Handlers are collected first, so
  // nothing a disconnect does to `users` can disturb this iteration.
  for (const auto& [name, h] : users)
    if (h && h->isTimedOut()) silent.push_back(h);
  if (silent.empty()) return;
  Server::setDisconnectReason("timeout");
  // Each handler closes its socket; the next sweep files it out of the
  // table (its disconnect runs once).
  for (ClientHandler* h : silent) h->onDisconnect();
}

void ServerThread::checkLogins() {
  const double now = NetworkClock::now();
  std::vector<ClientHandler*> late;
  for (const auto& [key, peer] : peers) {
    auto* h = static_cast<ClientHandler*>(peer.get());
    if (h->overdue(now)) late.push_back(h);
  }
  for (ClientHandler* h : late) {
    std::string line = "Login timeout: " + h->peerAddress + ": no " + h->loginStep() + " within " +
                       std::to_string(static_cast<int>(h->loginWait())) + " s";
    // The closure carries a plain std::string; the runtime's string is made only once it runs on
    // the main thread.
    toMain([line = std::move(line)](Server&) { RT_TRACE(rt::Dynamic(rt::String(line))); });
    // A joining game kept waiting for the host's answer is told why it
    // ends; the other steps are the peer's own and end in silence.
    if (h->awaitsAnswer())
      h->onError("timeout");
    else
      h->onDisconnect();
  }
}

bool ServerThread::enterWaiting(const std::string& address) {
  int& mine = waitingBy[address];
  if (mine >= kMaxWaitingPerAddress) return false;
  ++waiting;
  ++mine;
  return true;
}

void ServerThread::trimWaiting() {
  std::vector<ClientHandler*> over;
  {
    std::lock_guard<std::mutex> lock(server.mutex);
    // With 18 waiting and a cap of 16, two connections have to go.
    int excess = waiting - kMaxWaiting;
    if (excess <= 0) return;
    // A working copy: the loop lowers it for each one picked, while the real counts stay as they
    // are.
    std::map<std::string, int> by = waitingBy;
    std::vector<ClientHandler*> early;
    for (const auto& [key, peer] : peers) {
      auto* h = static_cast<ClientHandler*>(peer.get());
      if (h->unnamed()) early.push_back(h);
    }
    std::sort(early.begin(), early.end(),
              [](const ClientHandler* a, const ClientHandler* b) { return a->arrival() < b->arrival(); });
    // Recomputes the largest count after each pick. With A at 4 and B at 3, A loses its oldest
    // first; both then stand at 3, and the older of their connections goes next.
    while (excess-- > 0 && !early.empty()) {
      // The oldest connection of an address with the most.
      int most = 0;
      for (const ClientHandler* h : early) most = std::max(most, by[h->peerAddress]);
      auto it = std::find_if(early.begin(), early.end(),
                             [&](const ClientHandler* h) { return by[h->peerAddress] == most; });
      if (it == early.end()) break;
      --by[(*it)->peerAddress];
      over.push_back(*it);
      early.erase(it);
    }
  }
  // Called after the lock is released, because std::mutex cannot be locked twice by one thread.
  for (ClientHandler* h : over) h->onError("full");
}

bool ServerThread::enterStranger(const std::string& address) {
  int& mine = strangersBy[address];
  // Once four strangers wait, an address that already has one is refused, while a new address is
  // still let in until 16 wait.
  if (strangers >= kMaxStrangers || mine >= kMaxStrangersPerAddress || (mine >= 1 && strangers >= kCrowded)) {
    // The lookup above created a zero entry; removing it keeps refused addresses from piling up in
    // the map.
    if (mine == 0) strangersBy.erase(address);
    return false;
  }
  ++strangers;
  ++mine;
  return true;
}

void ServerThread::leaveStranger(const std::string& address) {
  auto it = strangersBy.find(address);
  // An address without an entry changes nothing, so the total stays equal to the sum of the
  // per-address counts.
  if (it == strangersBy.end()) return;
  --strangers;
  if (--it->second <= 0) strangersBy.erase(it);
}

void ServerThread::leaveWaiting(const std::string& address) {
  auto it = waitingBy.find(address);
  if (it == waitingBy.end()) return;
  --waiting;
  if (--it->second <= 0) waitingBy.erase(it);
}

double ServerThread::cpuSeconds() {
  if (!thread_.joinable()) return 0;
  clockid_t id;
  if (pthread_getcpuclockid(thread_.native_handle(), &id) != 0) return 0;
  timespec t{};
  if (clock_gettime(id, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void ServerThread::end() { running.store(false); }

// Can be repeated, since a joined thread is no longer joinable. It must not be called from the
// network thread, which cannot join itself.
void ServerThread::join() {
  end();
  if (thread_.joinable()) thread_.join();
}

void ServerThread::shutdown() {
  try {
    for (auto& [key, peer] : peers) peer->onDisconnect();
    peers.clear();
    std::lock_guard<std::mutex> lock(server.mutex);
    users.clear();
    if (sock) sock->close();
  } catch (...) {
  }
}

void ServerThread::toMain(std::function<void(Server&)> f) {
  // Dropped once `end` has been called.
  if (running.load()) server.toMain(std::move(f));
}

void ServerThread::post(std::function<void(ServerThread&)> f) { queue_.post(std::move(f)); }

void ServerThread::drain() {
  queue_.run(*this, [] { logFault("Server thread", "posted closure"); });
}

std::vector<uint8_t> ServerThread::positions(const std::vector<std::string>& names, const std::string& self,
                                             float clock) const {
  const size_t n = names.size();
  // Four clock bytes, 18 for each name but one, and a final zero byte: three names give 4 + 36 + 1
  // = 41. The zero fill also serves as the record of a name without a player.
  std::vector<uint8_t> bytes(n >= 1 ? 18 * n - 13 : 5, 0);
  uint32_t bits = 0;
  static_assert(sizeof(bits) == sizeof(clock));
  std::memcpy(&bits, &clock, sizeof bits);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
  size_t pos = 4;
  for (const std::string& name : names) {
    if (name == self) continue;
    auto it = users.find(name);
    if (it != users.end()) {
      const Player* p = it->second ? it->second->player.load() : player.load();
      // The bounds check matters when `self` is not in `names`: with three names the third record
      // would start at 40 and end at 58, past the 41 bytes, so it is left out.
      if (p && pos + Server::kPosBytes <= bytes.size()) Server::createPos(bytes.data() + pos, p);
    }
    // Advances even when nothing was written, so later records keep their place in the list order.
    pos += Server::kPosBytes;
  }
  return bytes;
}

void ServerThread::sendUpdate() {
  const auto clock = static_cast<float>(server.gameClock.load());
  std::vector<std::string> names;
  {
    std::lock_guard<std::mutex> lock(server.mutex);
    // Copied so that the lock is not held while datagrams are built and sent.
    names = array;
  }
  for (const auto& [key, peer] : peers) {
    auto* h = static_cast<ClientHandler*>(peer.get());
    if (!h->player.load()) continue;
    // Built anew for each peer, since each leaves out a different name.
    std::vector<uint8_t> bytes = positions(names, h->user, clock);
    h->sendUnreliable(bytes, 0);
  }
  OrvexServer::sendUpdate();
}

std::shared_ptr<orvex::network::OrvexPeer> ServerThread::createPeer(std::shared_ptr<orvex::network::ISocket> s,
                                                                    const std::string& key) {
  return std::make_shared<ClientHandler>(*this, std::move(s), key);
}

}  // namespace mining::network
