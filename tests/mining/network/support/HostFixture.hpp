#pragma once
// A hosting game whose network thread is made but not run: the test drives
// its passes by hand on a stepped clock, over a scripted socket server whose
// connections are recording sockets. The host's player shares the game's
// registry of live areas (with a "start" area defined) and a fresh state.
// `connect` brings a peer through the version tag and its name (a stranger
// then waits at the accept prompt); `login` brings a returning player
// through the whole handshake, its world sent.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/State.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "mining/network/ClientHandler.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/ServerThread.hpp"
#include "mining/world/support/LocalGameFixture.hpp"
#include "orvex/network/NetworkClock.hpp"
#include "orvex/network/PeerFixture.hpp"

namespace nettest {

// A connection that keeps every byte sent: the stream whole, each datagram
// apart. Reads find nothing.
class RecordingSocket : public orvex::network::ISocket {
 public:
  bool sendReliable(std::span<const uint8_t> b, int pos, int len) override {
    if (!connected) return false;
    stream.insert(stream.end(), b.begin() + pos, b.begin() + pos + len);
    return true;
  }
  bool sendUnreliable(std::span<const uint8_t> b, int pos, int len) override {
    if (!connected) return false;
    datagrams.emplace_back(b.begin() + pos, b.begin() + pos + len);
    return true;
  }
  int readReliable(std::span<uint8_t>) override { return 0; }
  int readUnreliable(std::span<uint8_t>) override { return 0; }
  bool isConnected() override { return connected; }
  void close() override {
    ++closes;
    connected = false;
  }
  // The reliable messages sent, cut at their lengths (u16, or FF FF and a
  // u32).
  std::vector<std::vector<uint8_t>> messages() const {
    std::vector<std::vector<uint8_t>> out;
    for (size_t at = 0; at + 2 <= stream.size();) {
      size_t n = stream[at] | (stream[at + 1] << 8);
      size_t head = 2;
      if (n == 0xFFFF && at + 6 <= stream.size()) {
        n = 0;
        for (int i = 0; i < 4; ++i) n |= static_cast<size_t>(stream[at + 2 + i]) << (8 * i);
        head = 6;
      }
      out.emplace_back(stream.begin() + at + head, stream.begin() + at + head + n);
      at += head + n;
    }
    return out;
  }
  bool connected = true;
  int closes = 0;
  std::vector<uint8_t> stream;
  std::vector<std::vector<uint8_t>> datagrams;
};

inline std::vector<uint8_t> text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class HostFixture : public areatest::LocalGameFixture {
 public:
  // A player of the type "hero".
  static rt::Ref<mining::Player> player(int x = 0) {
    auto type = rt::as<mining::PlayerInfo>(mining::world::ObjectInfo::_get(rt::String("hero")));
    auto p = rt::make<mining::Player>(nullptr, type, rt::Dynamic(), rt::Dynamic());
    p->health = 10;
    p->__x = x;
    return p;
  }

 protected:
  void SetUp() override {
    LocalGameFixture::SetUp();
    clock.emplace();
    oldMaker_ = mining::network::ServerThread::makeSocketServer;
    mining::network::ServerThread::autoRun = false;
    mining::network::ServerThread::makeSocketServer = [this] {
      auto s = std::make_unique<peer_fixture::ScriptedServer>();
      scripted = s.get();
      return s;
    };
    mining::network::Server::setDisconnectReason("");
    areatest::AreaFixture::defineArea("<area id='start'/>");
    mining::world::ObjectInfo::loadInfo(rt::make<mining::PlayerInfo>(
        rt::make<orvexfl::XmlPath>(areatest::xml("<player id='hero'/>"), rt::String(""))));
    hostPlayer = player();
    hostPlayer->state = rt::make<mining::State>();
    hostPlayer->areas = areas;
    // The world's "start" area is live before the session begins.
    areas->get(rt::String("start"));
    if (!app->remotePlayers) app->remotePlayers = rt::make<rt::DynStringMap>();
    host = rt::make<mining::network::Server>(rt::String("ann"), 0);
    ASSERT_TRUE(host->start(hostPlayer));
    thread = host->thread();
    ASSERT_TRUE(thread->listen(0));
  }
  void TearDown() override {
    if (host) host->stop();
    host = nullptr;
    mining::network::Server::instance = nullptr;
    mining::network::ServerThread::autoRun = true;
    mining::network::ServerThread::makeSocketServer = oldMaker_;
    clock.reset();
    LocalGameFixture::TearDown();
  }


  // Accepts a connection under `key`, feeds it `messages` as stream frames
  // and runs the main thread's side.
  std::shared_ptr<RecordingSocket> connect(const std::string& key, const std::vector<std::vector<uint8_t>>& messages) {
    auto sock = std::make_shared<RecordingSocket>();
    scripted->waiting.emplace_back(key, sock);
    thread->updateTimeout(0);
    for (const auto& m : messages) scripted->stream.emplace_back(key, peer_fixture::frame(m));
    poll();
    host->handle_frame();
    return sock;
  }
  // Polls until every scripted read has been taken (one read a pass).
  void poll() {
    do thread->updateTimeout(0);
    while (!scripted->stream.empty() || !scripted->datagrams.empty());
  }
  std::shared_ptr<RecordingSocket> connect(const std::string& key, const std::string& name) {
    return connect(key, {text("np"), text(name)});
  }
  // A returning player (its record kept under the name) through the whole
  // login: its world is sent and it plays.
  std::shared_ptr<RecordingSocket> login(const std::string& key, const std::string& name,
                                         const rt::Ref<mining::Player>& p) {
    app->remotePlayers->set(rt::String(name), rt::Dynamic(p));
    auto sock = connect(key, name);
    thread->drain();
    host->handle_frame();
    return sock;
  }
  mining::network::ClientHandler* handler(const std::string& name) {
    std::lock_guard<std::mutex> lock(host->mutex);
    auto it = thread->users.find(name);
    return it == thread->users.end() ? nullptr : it->second;
  }

  std::optional<orvex::network::NetworkClock::Stepped> clock;
  peer_fixture::ScriptedServer* scripted = nullptr;
  rt::Ref<mining::network::Server> host;
  mining::network::ServerThread* thread = nullptr;
  rt::Ref<mining::Player> hostPlayer;

 private:
  std::function<std::unique_ptr<orvex::network::ISocketServer>()> oldMaker_;
};

}  // namespace nettest
