// The host's handler of one peer: the login with its refusals, each a
// one-byte error message; a disconnect that runs once however often it is
// asked for; and the connection as the events it executes see it.
#include <gtest/gtest.h>

#include "mining/network/support/HostFixture.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::network::ClientHandler;
using mining::network::Server;
using Bytes = std::vector<uint8_t>;

class ClientHandlerTest : public nettest::HostFixture {};

TEST_F(ClientHandlerTest, RefusedLoginsSendTheErrorIndexAndEndTheConnection) {
  connect("1:50", "bob");
  thread->bans.insert("9");
  struct Case {
    const char* what;
    std::string key;
    std::vector<Bytes> messages;
    uint8_t index;
    const char* reason;
  } cases[] = {
      {"another version", "2:1", {nettest::text("nq")}, 5, "bad_ver"},
      {"a name taken", "3:1", {nettest::text("np"), nettest::text("bob")}, 1, "exists"},
      {"the host's name", "4:1", {nettest::text("np"), nettest::text("ann")}, 1, "exists"},
      {"a banned address", "9:77", {nettest::text("np"), nettest::text("eve")}, 2, "reject"},
  };
  for (const Case& c : cases) {
    Server::setDisconnectReason("");
    auto sock = connect(c.key, c.messages);
    ASSERT_EQ(sock->messages().size(), 1u) << c.what;
    EXPECT_EQ(sock->messages()[0], Bytes{c.index}) << c.what;
    EXPECT_EQ(Server::disconnectReason(), c.reason) << c.what;
    EXPECT_EQ(sock->closes, 1) << c.what;
    thread->updateTimeout(0);
    EXPECT_EQ(thread->peers.count(c.key), 0u) << c.what;
  }
  EXPECT_EQ(thread->connections, 2);
  EXPECT_EQ(host->users()->length(), 2);
}

TEST_F(ClientHandlerTest, ANewcomerBeyondMaxPlayersIsRefusedAsFull) {
  ASSERT_EQ(thread->maxPlayers, 4);
  connect("1:1", "bob");
  connect("1:2", "cid");
  connect("1:3", "dan");
  EXPECT_EQ(thread->connections, 4);
  auto sock = connect("1:4", "eve");
  ASSERT_EQ(sock->messages().size(), 1u);
  EXPECT_EQ(sock->messages()[0], Bytes{4});
  EXPECT_EQ(Server::disconnectReason(), "full");
  thread->updateTimeout(0);
  EXPECT_EQ(thread->connections, 4) << "a refused newcomer was never counted";
  EXPECT_FALSE(handler("eve"));
}

TEST_F(ClientHandlerTest, ADisconnectRunsOnceHoweverOftenItIsCalled) {
  auto bob = login("1:100", "bob", player());
  ClientHandler* h = handler("bob");
  ASSERT_TRUE(h);
  std::shared_ptr<orvex::network::OrvexPeer> keep = thread->peers["1:100"];
  h->onDisconnect();
  h->onDisconnect();
  h->mainFail("reject");
  thread->updateTimeout(0);
  EXPECT_EQ(bob->closes, 1);
  EXPECT_EQ(thread->connections, 1);
  EXPECT_TRUE(bob->messages().size() <= 2u);
  int departures = 0;
  host->toMain([&](Server& s) { departures += s.handlerOf("bob") ? 0 : 1; });
  host->handle_frame();
  EXPECT_EQ(departures, 1);
  EXPECT_FALSE(host->handlerOf("bob"));
  EXPECT_FALSE(h->player.load());
}

TEST_F(ClientHandlerTest, TheConnectionTakesOnlyTheLoginsBindingAndFailsThroughTheThread) {
  auto bob = connect("1:100", "bob");
  std::shared_ptr<ClientHandler> h = host->handlerOf("bob");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->fromUser().std(), "bob");
  auto p = player();
  try {
    h->connectUser(rt::String("bob"), p, false);
    FAIL() << "no throw";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), "Only the server can issue connection events");
  }
  try {
    h->disconnectUser(rt::String("bob"));
    FAIL() << "no throw";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), "Only the server can issue disconnection events");
  }
  h->connectUser(rt::String("bob"), p, true);
  thread->drain();
  EXPECT_EQ(h->player.load(), p.get());
  EXPECT_EQ(host->kick(p).std(), "1");
  bob->stream.clear();
  thread->drain();
  EXPECT_EQ(bob->messages(), std::vector<Bytes>{Bytes{2}});
  EXPECT_EQ(Server::disconnectReason(), "reject");
}

TEST_F(ClientHandlerTest, BanAddresses) {
  EXPECT_EQ(ClientHandler::banAddress("16777343:5000"), "16777343");
  EXPECT_EQ(ClientHandler::banAddress("gogid:1234"), "gogid:1234");
  EXPECT_EQ(ClientHandler::banAddress("steamid:99"), "steamid:99");
  EXPECT_EQ(ClientHandler::banAddress("plain"), "plain");
}

}  // namespace
