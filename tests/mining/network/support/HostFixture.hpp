#pragma once
// A hosting game whose network thread is made but not run: the test drives
// its passes by hand on a stepped clock, over a scripted socket server whose
// connections are recording sockets. `connect` brings a peer through the
// version tag and its name, `login` also binds its player.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mining/Player.hpp"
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
  // The reliable messages sent, cut at their u16 lengths.
  std::vector<std::vector<uint8_t>> messages() const {
    std::vector<std::vector<uint8_t>> out;
    for (size_t at = 0; at + 2 <= stream.size();) {
      const size_t n = stream[at] | (stream[at + 1] << 8);
      out.emplace_back(stream.begin() + at + 2, stream.begin() + at + 2 + n);
      at += 2 + n;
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
    hostPlayer = player();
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

  static rt::Ref<mining::Player> player(int x = 0) {
    auto p = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
    p->health = 10;
    p->__x = x;
    return p;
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
  // A peer through the login with its player bound.
  std::shared_ptr<RecordingSocket> login(const std::string& key, const std::string& name,
                                         const rt::Ref<mining::Player>& p) {
    auto sock = connect(key, name);
    host->installPlayer(name, p);
    thread->drain();
    host->handle_frame();
    return sock;
  }
  mining::network::ClientHandler* handler(const std::string& name) {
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
