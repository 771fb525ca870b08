// The world a logged-in peer is sent: the players and the shared state, one
// message per live area, the end marker; a world too large for a stream
// frame and a player that cannot be written refuse the login and leave
// nothing behind; a peer leaving while its world is built departs once.
#include <gtest/gtest.h>

#include "mining/State.hpp"
#include "mining/network/LoginSecret.hpp"
#include "mining/network/event/ConnectEvent.hpp"
#include "mining/network/event/DisconnectEvent.hpp"
#include "mining/network/support/HostFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/Zlib.hpp"

namespace {

using mining::network::ClientHandler;
using mining::network::Server;
using Bytes = std::vector<uint8_t>;

class ClientHandlerWorldTest : public nettest::HostFixture {
 protected:
  void TearDown() override {
    ClientHandler::maxMessage = orvex::network::OrvexPeer::kMaxFrame;
    HostFixture::TearDown();
  }
  static rt::Ref<rt::io::BytesInput> inflated(const Bytes& m) {
    return rt::make<rt::io::BytesInput>(
        rt::io::Bytes::ofData(rt::io::Zlib::inflate(m.data(), m.size(), rt::io::Zlib::Format::Zlib, 1 << 24)));
  }
};

TEST_F(ClientHandlerWorldTest, ThePlayersTheStateEachLiveAreaAndTheEndMarkerGoInOrder) {
  hostPlayer->state->flags->set(rt::String("met_ann"), true);
  auto cave = areatest::AreaFixture::defineArea("<area id='cave'/>");
  areas->get(rt::String("cave"));
  login("1:1", "bob", player(5));
  // cid's name stays in the list after it left: its record is no more sent.
  login("1:2", "cid", player(6));
  handler("cid")->onDisconnect();
  host->handle_frame();
  auto dan = player(7);
  auto sock = login("1:3", "dan", dan);

  const std::vector<Bytes> m = sent(*sock);
  ASSERT_EQ(m.size(), 5u) << "mods, players and state, two areas, end";
  EXPECT_EQ(m[0], ClientHandler::modListMessage());
  EXPECT_EQ(nonceOf(*sock).size(), mining::network::LoginSecret::kNonceBytes) << "the login's nonce after the list";
  EXPECT_EQ(hostIdOf(*sock).size(), mining::network::LoginSecret::kHostIdBytes) << "and the host's identity";
  auto in = inflated(m[1]);
  EXPECT_EQ(in->readUInt16(), 81);
  std::vector<std::string> names;
  std::vector<int32_t> ys;
  for (int i = 0; i < 4; ++i) {
    names.push_back(in->readStr().std());
    if (names.back() == "cid") {
      EXPECT_EQ(in->readUInt16(), 0xFFFF);
      continue;
    }
    rt::Ref<mining::Player> p = Server::loadPlayer(in, false);
    ASSERT_TRUE(p) << names.back();
    ys.push_back(p->__y);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"ann", "bob", "cid", "dan"}));
  // Without a live area or an entry a player starts in "start" at (0, -16).
  EXPECT_EQ(ys[1], -16);
  EXPECT_EQ(in->readUInt16(), 0xFFFF);
  auto state = rt::make<mining::State>();
  state->read(in, 81);
  EXPECT_TRUE(state->flags->exists(rt::String("met_ann")));

  std::vector<std::string> keys;
  for (size_t i = 2; i < 4; ++i) keys.push_back(inflated(m[i])->readStr().std());
  EXPECT_EQ(keys, (std::vector<std::string>{"start", "cave"}));
  // The end marker, and nothing secret after it.
  EXPECT_EQ(m[4], (Bytes{0xFF, 0xFF}));
  // The newcomer plays, placed in the host's world.
  EXPECT_EQ(handler("dan")->player.load(), dan.get());
  EXPECT_EQ(dan->areas.get(), areas.get());
  EXPECT_TRUE(dan->getArea());
}

TEST_F(ClientHandlerWorldTest, AWorldTooLargeOrAPlayerThatCannotBeWrittenRefusesAndLeavesNothing) {
  host->forwarded = rt::make<rt::DynArray>();
  struct Case {
    const char* what;
    size_t limit;
    bool typed;
    uint8_t refusal;
  } cases[] = {{"a message over the frame limit", 16, true, 3}, {"a player of no type", 1u << 20, false, 0}};
  for (const Case& c : cases) {
    ClientHandler::maxMessage = c.limit;
    auto p = c.typed ? player() : rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
    auto sock = login("1:1", "bob", p);
    const std::vector<Bytes> m = sock->messages();
    ASSERT_EQ(m.size(), 2u) << c.what;
    EXPECT_EQ(m[1], Bytes{c.refusal}) << c.what;
    EXPECT_FALSE(handler("bob")) << c.what << ": the name is released";
    EXPECT_EQ(app->remotePlayers->get(rt::String("bob")).as<mining::Player>().get(), p.get()) << c.what;
    EXPECT_FALSE(p->getArea()) << c.what;
    EXPECT_EQ(host->forwarded->length(), 0) << c.what << ": nobody was told it joined";
    thread->updateTimeout(0);
    host->handle_frame();
  }
}

TEST_F(ClientHandlerWorldTest, APeerLeavingWhileItsWorldIsBuiltDepartsOnce) {
  Server::registerAll();
  host->forwarded = rt::make<rt::DynArray>();
  std::vector<std::string> told;
  host->addEventListener(Server::DISCONNECT, rt::fn([&told](rt::Ref<rt::Event> e) { told.push_back(e->type.std()); }));
  auto p = player();
  app->remotePlayers->set(rt::String("bob"), rt::Dynamic(p));
  const auto key = mining::network::LoginKey::generate();
  p->__ban_data = mining::network::LoginKey::recordKey(key->publicKey());
  // The world is prepared on the main thread; the peer goes before the
  // network thread sends it.
  auto sock = connectProving("1:1", "bob", key);
  ASSERT_EQ(host->forwarded->length(), 1);
  EXPECT_TRUE(host->forwarded->get(0).as<mining::network::event::ConnectEvent>());
  handler("bob")->onDisconnect();
  thread->drain();
  host->handle_frame();
  host->handle_frame();
  EXPECT_EQ(sock->messages().size(), 1u) << "only the mod list went out";
  ASSERT_EQ(host->forwarded->length(), 2);
  EXPECT_TRUE(host->forwarded->get(1).as<mining::network::event::DisconnectEvent>());
  EXPECT_EQ(told, std::vector<std::string>{"disconnect"});
  EXPECT_FALSE(host->handlerOf("bob"));
  EXPECT_TRUE(areatest::AreaFixture::logged("Disconnect: bad_user"));
}

TEST_F(ClientHandlerWorldTest, APeerThatPlayedAndLeavesIsNoBadUser) {
  Server::registerAll();
  std::vector<std::string> told;
  host->addEventListener(Server::DISCONNECT, rt::fn([&told](rt::Ref<rt::Event> e) { told.push_back(e->type.std()); }));
  auto p = player();
  auto sock = login("1:1", "bob", p);
  ASSERT_GT(sock->messages().size(), 1u) << "the world went out";
  handler("bob")->onDisconnect();
  thread->drain();
  host->handle_frame();
  EXPECT_EQ(told, std::vector<std::string>{"disconnect"});
  EXPECT_FALSE(areatest::AreaFixture::logged("Disconnect: bad_user")) << "its world had reached it";
}

}  // namespace
