// A real host and a real joining game in one process over 127.0.0.1, both
// network threads running: the join goes through the whole handshake, an
// event travels each way, and the joiner leaves. Every wait is a bounded
// count of short sleeps.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "mining/network/LoginKey.hpp"
#include "mining/network/ServerThread.hpp"
#include "mining/network/support/JoinFixture.hpp"
#include "mining/network/support/ProbeEvent.hpp"
#include "orvex/network/SocketServer.hpp"
#include "orvex/network/TransportLoopback.hpp"

namespace {

using mining::network::Client;
using mining::network::ClientThread;
using mining::network::Server;
using mining::network::ServerThread;

class ClientLoopbackTest : public areatest::LocalGameFixture {
 protected:
  void SetUp() override {
    LocalGameFixture::SetUp();
    oldSocket_ = ClientThread::makeSocket;
    oldMods_ = orvexfl::adv::ModHandler::mods;
    orvexfl::adv::ModHandler::mods = rt::make<rt::Array<rt::Ref<orvexfl::adv::ModInfo>>>();
    oldEvents_ = Server::events;
    Server::events = Server::fill({{250, "ProbeEvent"}});
    nettest::ProbeEvent::reset();
    Server::setDisconnectReason("");
    Client::failure = rt::String();
    areatest::AreaFixture::defineArea("<area id='start'/>");
    mining::world::ObjectInfo::loadInfo(rt::make<mining::PlayerInfo>(
        rt::make<orvexfl::XmlPath>(areatest::xml("<player id='hero'/>"), rt::String(""))));
    // A free pair of ports (the stream's and the next one) for the host,
    // found by listening once; the joiner connects once it is known.
    if (auto probe = testnet::startedServer()) {
      const int free = probe->port();
      probe->close();
      port_.store(free);
    }
    ClientThread::makeSocket = [this](const std::string& host, int) -> std::shared_ptr<orvex::network::ISocket> {
      testnet::waitFor([&] { return hostStarted_.load(); });
      // The host's thread may still be opening its port.
      for (int attempt = 0;; ++attempt) {
        try {
          return orvex::network::DefaultSocket::connect(host, port_.load(), orvex::network::Address::loopback());
        } catch (...) {
          if (attempt >= 200) throw;
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
      }
    };
  }
  void TearDown() override {
    if (client) client->onDisconnect();
    if (host) host->stop();
    client = nullptr;
    host = nullptr;
    Client::instance = nullptr;
    Server::instance = nullptr;
    ClientThread::makeSocket = oldSocket_;
    orvexfl::adv::ModHandler::mods = oldMods_;
    Server::events = oldEvents_;
    nettest::ProbeEvent::reset();
    LocalGameFixture::TearDown();
  }
  // Runs both games' frame work until `ready` holds (bounded).
  template <class F>
  bool pump(F ready) {
    return testnet::waitFor([&] {
      if (host) host->handle_frame();
      if (client) {
        client->handle_frame();
        if (auto fade = rt::as<orvexfl::transition::FadeOut>(client->loginFade)) fade->onEmptySelect();
      }
      return ready();
    }, 5000);
  }

  rt::Ref<Server> host;
  rt::Ref<Client> client;
  std::atomic<int> port_{0};
  std::atomic<bool> hostStarted_{false};

 private:
  std::function<std::shared_ptr<orvex::network::ISocket>(const std::string&, int)> oldSocket_;
  rt::Ref<rt::Array<rt::Ref<orvexfl::adv::ModInfo>>> oldMods_;
  rt::Ref<rt::IntMap<rt::Ref<rt::ClassValue>>> oldEvents_;
};

TEST_F(ClientLoopbackTest, AGameJoinsSendsAndReceivesAnEventAndLeaves) {
  // The host's world (a registry of its own with "start" live), then the
  // joiner starts (it leaves the running game), then the host's game and
  // session start; "bo" is a returning player there.
  auto hostPlayer = nettest::JoinFixture::player(0);
  hostPlayer->state = rt::make<mining::State>();
  hostPlayer->areas = rt::make<mining::world::Areas>();
  hostPlayer->areas->get(rt::String("start"));
  client = rt::make<Client>(rt::String("bo"), rt::String("127.0.0.1"), -1);
  ASSERT_TRUE(client->thread());
  app->player = hostPlayer;
  app->remotePlayers = rt::make<rt::DynStringMap>();
  // The record keeps the public key of this game's own key, which its
  // login signs with.
  auto bo = nettest::JoinFixture::player(16);
  std::shared_ptr<const mining::network::LoginKey> key = mining::network::LoginKey::game();
  ASSERT_TRUE(key);
  bo->__ban_data = mining::network::LoginKey::recordKey(key->publicKey());
  app->remotePlayers->set(rt::String("bo"), rt::Dynamic(bo));
  host = rt::make<Server>(rt::String("ann"), port_.load());
  ASSERT_TRUE(host->start(hostPlayer));
  hostStarted_.store(true);

  ASSERT_TRUE(pump([&] { return client->thread() && client->thread()->started.load(); }))
      << "joined; failure: " << (Client::failure.isNull() ? "none" : Client::failure.std());
  EXPECT_EQ(client->users()->length(), 2);
  EXPECT_EQ(client->users()->get(0).std(), "ann");

  // Host to joiner, then joiner to host.
  host->sendEvent(rt::make<nettest::ProbeEvent>(11));
  ASSERT_TRUE(pump([&] { return nettest::ProbeEvent::executed.size() == 1; }));
  client->sendEvent(rt::Ref<mining::network::event::NetworkEvent>(rt::make<nettest::ProbeEvent>(12)));
  ASSERT_TRUE(pump([&] { return nettest::ProbeEvent::executed.size() == 2; }));
  EXPECT_EQ(nettest::ProbeEvent::executed, (std::vector<int32_t>{11, 12}));

  // Leaving: the host sees the departure.
  client->onDisconnect();
  EXPECT_FALSE(client->thread());
  EXPECT_TRUE(pump([&] {
    std::lock_guard<std::mutex> lock(host->mutex);
    return host->thread()->users.count("bo") == 0;
  }));
}

}  // namespace
