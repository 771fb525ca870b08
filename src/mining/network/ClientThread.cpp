/*
 * Runs the joining side's network loop: open connects and greets the host, then pass repeats until
 * the session ends. Stream messages go through reader_ to act, which sets deadlines, reports
 * failures or posts closures for the main thread. Area records are pulled out later by pumpWorld,
 * at a pace set by the inFlight_ count that handOver raises and the main thread lowers. The
 * atomics, client.mutex and copied closure captures carry state between the two threads. The first
 * reason given to fail stops further login handling.
 */
#include "mining/network/ClientThread.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <optional>

#include <pthread.h>

#include "gog/GoGAPI.hpp"
#include "mining/network/BindAddress.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/ClientHandler.hpp"
#include "mining/network/LoginSecret.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/ServerThread.hpp"
#include "mining/network/gog/GoGSocket.hpp"
#include "orvex/network/DefaultSocket.hpp"
#include "orvex/network/NetworkClock.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/Zlib.hpp"
#include "runtime/Trace.hpp"

namespace mining::network {

using orvex::network::NetworkClock;

namespace {

constexpr const char* kGogPrefix = "gogid:";

}  // namespace

std::function<std::shared_ptr<orvex::network::ISocket>(const std::string&, int)> ClientThread::makeSocket =
    [](const std::string& host, int port) -> std::shared_ptr<orvex::network::ISocket> {
  // rfind with position 0 is a prefix test. The 6 below is the length of kGogPrefix, so
  // "gogid:123" yields "123"; the two must change together.
  if (host.rfind(kGogPrefix, 0) == 0)
    return std::make_shared<gog::GoGSocket>(::gog::GoGAPI::parseId(rt::String(host.substr(6))));
  return orvex::network::DefaultSocket::connect(host, port, BindAddress::host());
};

bool ClientThread::autoRun = true;

ClientThread::ClientThread(Client& c, const std::string& u, const std::string& h, int p)
    : client(c), user(u), host(h), port(p) {
  // Started in the body, when every member is already constructed, because loop uses them at once.
  if (autoRun) thread_ = std::thread([this] { loop(); });
}

// Joining here keeps the members alive until loop has returned; destroying a std::thread that is
// still joinable would terminate the program.
ClientThread::~ClientThread() { join(); }

bool ClientThread::open() {
  try {
    sock = makeSocket(host, port);
    // A null socket joins the same path as a thrown error: logged, connectFail posted, false
    // returned.
    if (!sock) throw std::runtime_error("No connection to " + host);
    static const uint8_t np[2] = {'n', 'p'};
    if (!sendReliable(std::span<const uint8_t>(np, 2))) throw std::runtime_error("Unable to send");
  } catch (...) {
    ServerThread::logFault("Client thread", "connect");
    toMain([](Client& c) { connectFail(c); });
    return false;
  }
  last_ = NetworkClock::now();
  await("mod list", kModListWait);
  return true;
}

void ClientThread::await(const std::string& step, double seconds) {
  step_ = step;
  // Zero means no deadline. A 10 second wait begun at clock 100 gives 110, and checkDeadlines
  // calls it late only past 110.
  deadline_ = step.empty() ? 0 : NetworkClock::now() + seconds;
}

void ClientThread::checkDeadlines(double now) {
  if (!error.empty() || started.load()) return;
  const bool late = deadline_ > 0 && now > deadline_;
  const bool worldLate = worldDeadline_ > 0 && now > worldDeadline_;
  if (!late && !worldLate) return;
  // When both deadlines have passed, the single step is the one named, for example "no area
  // record".
  const std::string what = late ? "no " + step_ : std::string("the world unfinished");
  toMain([what](Client&) { RT_TRACE(rt::Dynamic(rt::String("Login timeout: " + what))); });
  deadline_ = worldDeadline_ = 0;
  // Set before fail so that records already queued on the main thread are skipped rather than
  // parsed ahead of the failure notice.
  broken_.store(true);
  reader_.drop();
  fail("timeout");
}

void ClientThread::loop() {
  if (!open()) return;
  try {
    while (running.load()) {
      if (!pass()) break;
      std::this_thread::sleep_for(std::chrono::duration<double>(kSleep));
    }
  } catch (...) {
    ServerThread::logFault("Client thread", "pass");
  }
  try {
    // Also reached after end, where running is already false and so no lost-host notice is posted.
    onDisconnect();
  } catch (...) {
  }
  running.store(false);
}

bool ClientThread::pass() {
  drain();
  updateTimeout(kPoll);
  // Needed here as well as in onMessage: the main thread may have freed room for the next record
  // while no new message arrived.
  pumpWorld();
  ahead_.pump([this](InflateAhead::Message m) { postEvent(std::move(m)); });
  const double now = NetworkClock::now();
  checkDeadlines(now);
  if (now - last_ >= kUpdateEvery) {
    // Restarts from the present time instead of adding kUpdateEvery, so a slow pass does not cause
    // a burst of catch-up updates.
    last_ = now;
    sendUpdate();
  }
  // The pass's stream writes leave together.
  flush();
  if (started.load() && NetworkClock::now() - timestamp > kSilence) {
    Server::setDisconnectReason("timeout");
    return false;
  }
  return true;
}

void ClientThread::end() { running.store(false); }

void ClientThread::join() {
  end();
  // Must not be called from the network thread itself, which cannot join itself. A second call
  // finds nothing joinable and returns.
  if (thread_.joinable()) thread_.join();
}

double ClientThread::cpuSeconds() {
  // native_handle may be used only while the thread is joinable, so this test comes first.
  if (!thread_.joinable()) return 0;
  clockid_t id;
  if (pthread_getcpuclockid(thread_.native_handle(), &id) != 0) return 0;
  timespec t{};
  if (clock_gettime(id, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void ClientThread::toMain(std::function<void(Client&)> f) {
  if (running.load()) client.toMain(std::move(f));
}

void ClientThread::post(std::function<void(ClientThread&)> f) { queue_.post(std::move(f)); }

void ClientThread::drain() {
  queue_.run(*this, [] { ServerThread::logFault("Client thread", "posted closure"); });
}

void ClientThread::fail(const std::string& reason) {
  // Keeps the first cause: a timeout that follows a refusal does not replace it. A non-empty error
  // also makes onMessage and pumpWorld stop.
  if (!error.empty()) return;
  error = reason;
  toMain([r = reason](Client& c) { onFail(rt::String(r), c); });
}

void ClientThread::sendUpdate() {
  if (started.load() && hasAreas > 0) {
    if (const Player* p = player.load()) {
      uint8_t block[Server::kPosBytes] = {};
      Server::createPos(block, p);
      sendUnreliable(std::span<const uint8_t>(block, sizeof block), 0);
    }
  }
  // Called even before the game has started, so the channels' own traffic keeps moving during the
  // login.
  OrvexClient::sendUpdate();
}

void ClientThread::onMessage(std::vector<uint8_t> m) {
  try {
    timestamp = NetworkClock::now();
    // A failed join reads nothing more: its end is on the way.
    if (!error.empty()) return;
    act(reader_.take(std::move(m)));
    pumpWorld();
  } catch (...) {
    ServerThread::logFault("Client thread", "message");
  }
}

void ClientThread::act(LoginReader::Step s) {
  using Kind = LoginReader::Step::Kind;
  switch (s.kind) {
    case Kind::None:
      // A message of the world waits: the next one is due in time.
      if (s.endMarker) {
        // The host has delivered everything, so the time this game still needs to parse the
        // waiting records is not counted against it.
        await("", 0);
        worldDeadline_ = 0;
      } else if (!reader_.endArrived()) {
        // Each arriving message renews this wait, while worldDeadline_ stays fixed and limits the
        // whole transfer.
        await("area record", kRecordWait);
      }
      return;
    case Kind::Refusal: {
      // The reasons past Server.ERRORS that a host of this version sends.
      const std::vector<std::string>& keys = ClientHandler::errorKeys();
      if (s.index < Server::ERRORS->length())
        fail(Server::ERRORS->get(s.index).std());
      else
        fail(static_cast<size_t>(s.index) < keys.size() ? keys[static_cast<size_t>(s.index)] : "unknown");
      return;
    }
    case Kind::ModList:
      hasMods = true;
      loginNonce = std::move(s.bytes);
      loginHostId = std::move(s.hostId);
      // What comes next waits for this game: its mod check, maybe its player.
      await("", 0);
      toMain([keys = std::move(s.keys)](Client& c) { checkMods(keys, c); });
      return;
    case Kind::NewPlayer:
      new_player = true;
      // The new character waits for this game's player.
      await("", 0);
      toMain([type = std::move(s.text)](Client& c) { createPlayer(rt::String(type), c); });
      return;
    case Kind::Players:
      hasAreas = 0;
      await("area record", kRecordWait);
      worldDeadline_ = NetworkClock::now() + kWorldWait;
      {
        // Cleared under the lock because other code reads both containers under it, and before the
        // closure that reads the new list is posted.
        std::lock_guard<std::mutex> lock(client.mutex);
        array.clear();
        players.clear();
      }
      toMain([b = std::move(s.bytes), start = s.start](Client& c) {
        auto in = rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(b), static_cast<int32_t>(start));
        readPlayers(in, c);
      });
      return;
    case Kind::BadVersion:
      fail("bad_ver");
      return;
    case Kind::Breach:
      breach(s.text);
      return;
    case Kind::Malformed:
      // Caught and logged by onMessage or pumpWorld. The join is not failed here, and a deadline
      // already set keeps running.
      throw std::runtime_error(s.text);
    case Kind::Event:
      deliver(std::move(s.bytes), -1);
      return;
    case Kind::Record:
    case Kind::EndOfWorld:
      handOver(std::move(s));
      return;
  }
}

void ClientThread::pumpWorld() {
  while (error.empty()) {
    // The next record is inflated once the main thread has parsed enough.
    std::optional<LoginReader::Step> s = reader_.next(inFlight_.load() < maxInFlight);
    if (!s) return;
    try {
      act(std::move(*s));
    } catch (...) {
      ServerThread::logFault("Client thread", "area record");
    }
  }
}

void ClientThread::deliver(std::vector<uint8_t> bytes, int32_t channel) {
  // More than may wait: the host sends faster than this game reads.
  if (!ahead_.take(std::move(bytes), channel, [this](InflateAhead::Message m) { postEvent(std::move(m)); }))
    fail("bad_ver");
}

void ClientThread::postEvent(InflateAhead::Message message) {
  toMain([m = std::move(message)](Client& c) mutable { readMessage(std::move(m), c); });
}

void ClientThread::handOver(LoginReader::Step s) {
  std::optional<std::string> id;
  if (s.kind == LoginReader::Step::Kind::Record)
    id = std::move(s.text);
  else
    hasAreas = 1;
  // Copied on this thread so that the closure need not read new_player from the main thread.
  const bool fresh = new_player;
  const int32_t start = static_cast<int32_t>(s.start);
  const size_t size = s.bytes.size();
  // Counted before posting; otherwise the main thread could subtract the size before it was added.
  inFlight_.fetch_add(size);
  toMain([b = std::move(s.bytes), id = std::move(id), fresh, start, size](Client& c) {
    // The bytes are let go however the parse ends.
    struct Parsed {
      Client& c;
      size_t size;
      ~Parsed() {
        // Running in a destructor, this also covers the early return below and an exception from
        // readArea, so the count cannot stay raised and stall pumpWorld.
        if (ClientThread* t = c.thread()) t->parsed(size);
      }
    } parsed{c, size};
    if (ClientThread* t = c.thread(); !t || t->broken()) return;
    auto in = rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(b), start);
    readArea(in, id ? rt::String(*id) : rt::String(), fresh, c);
  });
}

void ClientThread::breach(const std::string& what) {
  broken_.store(true);
  reader_.drop();
  deadline_ = worldDeadline_ = 0;
  if (!error.empty()) return;
  toMain([what](Client&) { RT_TRACE(rt::Dynamic(rt::String("Login: the host sent " + what))); });
  fail("bad_world");
}

void ClientThread::readPositions(std::span<const uint8_t> bytes, int32_t pos, int32_t len) {
  float clock = 0;
  uint32_t bits = 0;
  // Assembles the clock from little-endian bytes whatever the machine's order: 00 00 80 3F becomes
  // 0x3F800000, which is 1.0.
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(bytes[pos + i]) << (8 * i);
  std::memcpy(&clock, &bits, sizeof clock);
  toMain([clock](Client&) { setTime(clock, kPosFrames); });
  std::vector<std::string> names;
  {
    std::lock_guard<std::mutex> lock(client.mutex);
    // A copy, so the lock is not held during the walk.
    names = array;
  }
  int32_t offset = 4;
  for (const std::string& name : names) {
    if (offset + Server::kPosBytes > len) break;
    // The datagram has no record for this player, so offset stays put. With names a, user, b and
    // 18-byte records, a is at 4 and b at 22.
    if (name == user) continue;
    Remote remote;
    {
      std::lock_guard<std::mutex> lock(client.mutex);
      auto it = players.find(name);
      if (it != players.end()) remote = it->second;
    }
    if (remote.player) {
      Server::setPos(bytes.data(), static_cast<size_t>(pos + len), static_cast<size_t>(pos + offset), remote.player,
                     remote.alive);
      toMain([name](Client& c) { displayPos(rt::String(name), c); });
    }
    // Advances even when the name has no player yet, which keeps later records matched to their
    // names.
    offset += Server::kPosBytes;
  }
}

void ClientThread::onUnreliableMessage(std::span<const uint8_t> bytes, int32_t pos, int32_t len, int32_t channel) {
  try {
    // The sum is made in size_t, so a large pos and len cannot overflow a 32-bit int.
    if (len < 0 || pos < 0 || static_cast<size_t>(pos) + static_cast<size_t>(len) > bytes.size()) return;
    timestamp = NetworkClock::now();
    if (channel == 0) {
      // The length test also guarantees the four clock bytes that readPositions reads unchecked.
      if (!player.load() || len < Server::kPosBytes) return;
      readPositions(bytes, pos, len);
      return;
    }
    // An event on a sequenced channel has been acknowledged by now, so the
    // host never sends it again: one that comes before the login has ended
    // (a datagram may overtake the world on the stream) is handed on all
    // the same, and the main thread holds it until the world is loaded.
    deliver(std::vector<uint8_t>(bytes.begin() + pos, bytes.begin() + pos + len), channel);
  } catch (...) {
    ServerThread::logFault("Client thread", "datagram");
  }
}

void ClientThread::onDisconnect() {
  OrvexClient::onDisconnect();
  if (running.load()) {
    // Posted before running is cleared, since toMain drops closures once it is false.
    toMain([](Client& c) { lostHost(c); });
    running.store(false);
  }
}

}  // namespace mining::network
