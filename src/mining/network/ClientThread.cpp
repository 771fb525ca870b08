#include "mining/network/ClientThread.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

#include <pthread.h>

#include "gog/GoGAPI.hpp"
#include "mining/network/BindAddress.hpp"
#include "mining/network/Client.hpp"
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

uint16_t u16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// A deflated message inflated, or the bytes as they came when they do not
// inflate (the end marker travels plain). A stream that inflates past `cap`
// is no plain message: it throws.
std::vector<uint8_t> inflatedOrPlain(const std::vector<uint8_t>& bytes, size_t cap = Server::kMaxInflated) {
  try {
    return rt::io::Zlib::inflate(bytes.data(), bytes.size(), rt::io::Zlib::Format::Zlib, cap);
  } catch (const std::exception& e) {
    if (std::string(e.what()).find(rt::io::kDecompressedTooLarge) != std::string::npos) throw;
    return bytes;
  } catch (...) {
    return bytes;
  }
}

// The end of the world: FF FF, with this player's secret after it when the
// host hands one over (LoginSecret::endMarker).
bool isEndMarker(const std::vector<uint8_t>& m) {
  return (m.size() == 2 || m.size() == 2 + LoginSecret::kBytes) && m[0] == 0xFF && m[1] == 0xFF;
}

// Whether n bytes are well-formed UTF-8 (a name that is not decodes to no
// text).
bool validUtf8(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n;) {
    const uint8_t c = p[i];
    const size_t more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
    if (more == 9 || i + more >= n) return false;
    for (size_t k = 1; k <= more; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += more + 1;
  }
  return true;
}

}  // namespace

std::function<std::shared_ptr<orvex::network::ISocket>(const std::string&, int)> ClientThread::makeSocket =
    [](const std::string& host, int port) -> std::shared_ptr<orvex::network::ISocket> {
  if (host.rfind(kGogPrefix, 0) == 0)
    return std::make_shared<gog::GoGSocket>(::gog::GoGAPI::parseId(rt::String(host.substr(6))));
  return orvex::network::DefaultSocket::connect(host, port, BindAddress::host());
};

bool ClientThread::autoRun = true;

ClientThread::ClientThread(Client& c, const std::string& u, const std::string& h, int p)
    : client(c), user(u), host(h), port(p) {
  if (autoRun) thread_ = std::thread([this] { loop(); });
}

ClientThread::~ClientThread() { join(); }

bool ClientThread::open() {
  try {
    sock = makeSocket(host, port);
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
  deadline_ = step.empty() ? 0 : NetworkClock::now() + seconds;
}

void ClientThread::checkDeadlines(double now) {
  if (!error.empty() || started.load()) return;
  const bool late = deadline_ > 0 && now > deadline_;
  const bool worldLate = worldDeadline_ > 0 && now > worldDeadline_;
  if (!late && !worldLate) return;
  const std::string what = late ? "no " + step_ : std::string("the world unfinished");
  toMain([what](Client&) { RT_TRACE(rt::Dynamic(rt::String("Login timeout: " + what))); });
  deadline_ = worldDeadline_ = 0;
  broken_.store(true);
  world_.clear();
  waitingBytes_ = 0;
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
    onDisconnect();
  } catch (...) {
  }
  running.store(false);
}

bool ClientThread::pass() {
  drain();
  updateTimeout(kPoll);
  pumpWorld();
  const double now = NetworkClock::now();
  checkDeadlines(now);
  if (now - last_ >= kUpdateEvery) {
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
  if (thread_.joinable()) thread_.join();
}

double ClientThread::cpuSeconds() {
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
  OrvexClient::sendUpdate();
}

void ClientThread::onMessage(std::vector<uint8_t> m) {
  try {
    timestamp = NetworkClock::now();
    // A failed join reads nothing more: its end is on the way.
    if (!error.empty()) return;
    if (m.size() == 1) {
      const int32_t index = m[0];
      fail(index < Server::ERRORS->length() ? Server::ERRORS->get(index).std() : "unknown");
      return;
    }
    if (!hasMods) {
      hasMods = true;
      std::set<std::string> keys;
      for (size_t at = 0; at + 2 <= m.size();) {
        const size_t n = u16(m, at);
        if (n == 0xFFFF || at + 2 + n > m.size() || !validUtf8(m.data() + at + 2, n)) break;
        keys.emplace(reinterpret_cast<const char*>(m.data() + at + 2), n);
        at += 2 + n;
      }
      // What comes next waits for this game: its mod check, maybe its player.
      await("", 0);
      toMain([keys = std::move(keys)](Client& c) { checkMods(keys, c); });
      return;
    }
    if (hasAreas < 0) {
      std::vector<uint8_t> b;
      try {
        b = inflatedOrPlain(m);
      } catch (...) {
        breach("a login answer inflating past " + std::to_string(Server::kMaxInflated) + " bytes");
        return;
      }
      const int v = b.size() >= 2 ? u16(b, 0) : -1;
      if (v == kVersion) {
        hasAreas = 0;
        await("area record", kRecordWait);
        worldDeadline_ = NetworkClock::now() + kWorldWait;
        {
          std::lock_guard<std::mutex> lock(client.mutex);
          array.clear();
          players.clear();
        }
        toMain([b = std::move(b)](Client& c) {
          auto in = rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(b), 2);
          readPlayers(in, c);
        });
      } else if (v == 0x706E) {
        new_player = true;
        // The new character waits for this game's player.
        await("", 0);
        // The player type: the rest of the message after "np".
        std::string type(reinterpret_cast<const char*>(m.data()) + 2, m.size() - 2);
        toMain([type = std::move(type)](Client& c) { createPlayer(rt::String(type), c); });
      } else {
        fail("bad_ver");
      }
      return;
    }
    takeWorld(std::move(m));
  } catch (...) {
    ServerThread::logFault("Client thread", "message");
  }
}

void ClientThread::takeWorld(std::vector<uint8_t> m) {
  // After the world, with nothing of it waiting, events go on at once.
  if (hasAreas > 0 && world_.empty()) {
    toMain([m = std::move(m)](Client& c) { readMessage(m, -1, c); });
    return;
  }
  if (!worldEnd_) {
    if (isEndMarker(m)) {
      worldEnd_ = true;
      await("", 0);
      worldDeadline_ = 0;
    } else {
      if (++records_ > kMaxAreas) {
        breach("more than " + std::to_string(kMaxAreas) + " area records");
        return;
      }
      await("area record", kRecordWait);
    }
  }
  waitingBytes_ += m.size();
  if (waitingBytes_ > kMaxWorld) {
    breach("more than " + std::to_string(kMaxWorld) + " bytes of the world waiting");
    return;
  }
  world_.push_back(std::move(m));
  pumpWorld();
}

void ClientThread::pumpWorld() {
  while (!world_.empty() && error.empty()) {
    // The next record is inflated once the main thread has parsed enough.
    if (hasAreas == 0 && inFlight_.load() >= maxInFlight) return;
    std::vector<uint8_t> m = std::move(world_.front());
    world_.pop_front();
    waitingBytes_ -= m.size();
    if (hasAreas > 0) {
      toMain([m = std::move(m)](Client& c) { readMessage(m, -1, c); });
      continue;
    }
    try {
      readAreaMessage(m);
    } catch (...) {
      ServerThread::logFault("Client thread", "area record");
    }
  }
}

void ClientThread::readAreaMessage(const std::vector<uint8_t>& m) {
  std::vector<uint8_t> b;
  if (isEndMarker(m)) {
    b = m;
  } else {
    try {
      b = inflatedOrPlain(m, std::min(Server::kMaxInflated, kMaxWorld - worldBytes_));
    } catch (...) {
      breach("an area record inflating past the world's size");
      return;
    }
  }
  worldBytes_ += b.size();
  if (b.size() < 2) throw std::runtime_error("Short area message");
  const size_t n = u16(b, 0);
  std::optional<std::string> id;
  if (n != 0xFFFF) {
    if (2 + n > b.size()) throw std::runtime_error("Short area message");
    if (validUtf8(b.data() + 2, n)) id.emplace(reinterpret_cast<const char*>(b.data()) + 2, n);
  }
  if (id && !areaIds_.insert(*id).second) {
    breach("the area " + *id + " twice");
    return;
  }
  if (!id) hasAreas = 1;
  const bool fresh = new_player;
  const int32_t start = n == 0xFFFF ? 2 : static_cast<int32_t>(2 + n);
  const size_t size = b.size();
  inFlight_.fetch_add(size);
  toMain([b = std::move(b), id = std::move(id), fresh, start, size](Client& c) {
    // The bytes are let go however the parse ends.
    struct Parsed {
      Client& c;
      size_t size;
      ~Parsed() {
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
  world_.clear();
  waitingBytes_ = 0;
  deadline_ = worldDeadline_ = 0;
  if (!error.empty()) return;
  toMain([what](Client&) { RT_TRACE(rt::Dynamic(rt::String("Login: the host sent " + what))); });
  fail("bad_world");
}

void ClientThread::readPositions(std::span<const uint8_t> bytes, int32_t pos, int32_t len) {
  float clock = 0;
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(bytes[pos + i]) << (8 * i);
  std::memcpy(&clock, &bits, sizeof clock);
  toMain([clock](Client&) { setTime(clock, kPosFrames); });
  std::vector<std::string> names;
  {
    std::lock_guard<std::mutex> lock(client.mutex);
    names = array;
  }
  int32_t offset = 4;
  for (const std::string& name : names) {
    if (offset + Server::kPosBytes > len) break;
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
    offset += Server::kPosBytes;
  }
}

void ClientThread::onUnreliableMessage(std::span<const uint8_t> bytes, int32_t pos, int32_t len, int32_t channel) {
  try {
    if (len < 0 || pos < 0 || static_cast<size_t>(pos) + static_cast<size_t>(len) > bytes.size()) return;
    timestamp = NetworkClock::now();
    if (channel == 0) {
      if (!player.load() || len < Server::kPosBytes) return;
      readPositions(bytes, pos, len);
      return;
    }
    // An event on a sequenced channel has been acknowledged by now, so the
    // host never sends it again: one that comes before the login has ended
    // (a datagram may overtake the world on the stream) is handed on all
    // the same, and the main thread holds it until the world is loaded.
    std::vector<uint8_t> copy(bytes.begin() + pos, bytes.begin() + pos + len);
    toMain([copy = std::move(copy), channel](Client& c) { readMessage(copy, channel, c); });
  } catch (...) {
    ServerThread::logFault("Client thread", "datagram");
  }
}

void ClientThread::onDisconnect() {
  OrvexClient::onDisconnect();
  if (running.load()) {
    toMain([](Client& c) { lostHost(c); });
    running.store(false);
  }
}

}  // namespace mining::network
