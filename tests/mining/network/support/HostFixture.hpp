#pragma once
// A hosting game whose network thread is made but not run: the test drives
// its passes by hand on a stepped clock, over a scripted socket server whose
// connections are recording sockets. The host's player shares the game's
// registry of live areas (with a "start" area defined) and a fresh state.
// `connect` brings a peer through the version tag and its name (a stranger
// then waits at the accept prompt); `login` brings a returning player
// through the whole handshake, its world sent.

#include <cstddef>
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
#include "mining/network/LoginKey.hpp"
#include "mining/network/LoginSecret.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/ServerThread.hpp"
#include "mining/network/support/HeroPlayer.hpp"
#include "mining/network/support/RecordingSocket.hpp"
#include "mining/world/support/LocalGameFixture.hpp"
#include "orvex/network/NetworkClock.hpp"
#include "orvex/network/PeerFixture.hpp"

namespace nettest {

class HostFixture : public areatest::LocalGameFixture {
 public:
  static rt::Ref<mining::Player> player(int x = 0) { return heroPlayer(x); }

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
  // The nonce a peer's mod list carried (empty when none came).
  static std::vector<uint8_t> nonceOf(const RecordingSocket& s) {
    auto m = s.messages();
    return m.empty() ? std::vector<uint8_t>() : mining::network::LoginSecret::nonceOf(m[0]);
  }
  // The host's identity after the nonce (empty when none came).
  static std::vector<uint8_t> hostIdOf(const RecordingSocket& s) {
    auto m = s.messages();
    return m.empty() ? std::vector<uint8_t>() : mining::network::LoginSecret::hostIdOf(m[0]);
  }
  // The messages a peer was sent, the login's nonce and the host's identity
  // cut off the mod list (the nonce differs at every login).
  static std::vector<std::vector<uint8_t>> sent(const RecordingSocket& s) {
    auto m = s.messages();
    if (!m.empty() && !mining::network::LoginSecret::nonceOf(m[0]).empty())
      m[0].erase(m[0].end() - static_cast<std::ptrdiff_t>(mining::network::LoginSecret::kNonceBytes +
                                                          mining::network::LoginSecret::hostIdOf(m[0]).size()),
                 m[0].end());
    return m;
  }
  // The name message a game with `key` (none: it signs nothing) sends for
  // `name` to the host that sent `s` its mod list, with the old proof an
  // old `secret` gives over the nonce (none without one).
  static std::vector<uint8_t> nameFor(const RecordingSocket& s, const std::string& name,
                                      const std::shared_ptr<const mining::network::LoginKey>& key,
                                      const std::vector<uint8_t>& secret = {}) {
    const std::vector<uint8_t> proof = mining::network::LoginSecret::proof(secret, nonceOf(s), name);
    if (!key) return mining::network::LoginSecret::nameMessage(name, proof);
    return mining::network::LoginSecret::nameMessage(name, proof, key->publicKey(),
                                                     key->sign(hostIdOf(s), nonceOf(s), name));
  }
  // Accepts a connection under `address` and logs in as `name`, signed by
  // `key` over the nonce and identity the host sent, with an old secret's
  // proof when one is given.
  std::shared_ptr<RecordingSocket> connectProving(const std::string& address, const std::string& name,
                                                  const std::shared_ptr<const mining::network::LoginKey>& key,
                                                  const std::vector<uint8_t>& secret = {}) {
    auto sock = std::make_shared<RecordingSocket>();
    scripted->waiting.emplace_back(address, sock);
    thread->updateTimeout(0);
    for (const auto& m : {text("np"), nameFor(*sock, name, key, secret)})
      scripted->stream.emplace_back(address, peer_fixture::frame(m));
    poll();
    host->handle_frame();
    return sock;
  }
  // A returning player (its record kept under the name) through the whole
  // login: its world is sent and it plays. By address it proves itself with
  // a game key that its record keeps.
  std::shared_ptr<RecordingSocket> login(const std::string& address, const std::string& name,
                                         const rt::Ref<mining::Player>& p) {
    app->remotePlayers->set(rt::String(name), rt::Dynamic(p));
    std::shared_ptr<const mining::network::LoginKey> key;
    if (address.rfind("gogid:", 0) != 0) {
      key = mining::network::LoginKey::generate();
      p->__ban_data = mining::network::LoginKey::recordKey(key->publicKey());
    }
    auto sock = connectProving(address, name, key);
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
