// The host's handler of one peer on the network thread: admission with the
// banned addresses and the slots, the checks of the version tag and the
// name with their one-byte refusals, the first refusal winning, position
// datagrams, a joiner giving up, a disconnect that runs once, and the
// connection as the events it executes see it.
#include <gtest/gtest.h>

#include "mining/network/support/HostFixture.hpp"
#include "mining/network/support/ProbeEvent.hpp"
#include "mining/ui/Prompt.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::network::ClientHandler;
using mining::network::Server;
using Bytes = std::vector<uint8_t>;

class ClientHandlerTest : public nettest::HostFixture {
 protected:
  // What every admitted peer is sent first (the loaded mods' names).
  Bytes kNoMods;
  void SetUp() override {
    HostFixture::SetUp();
    kNoMods = ClientHandler::modListMessage();
  }
};

TEST_F(ClientHandlerTest, RefusedLoginsSendTheErrorIndexAndEndTheConnection) {
  connect("1:50", "bob");
  host->setBans({"9"});
  struct Case {
    const char* what;
    std::string key;
    std::vector<Bytes> messages;
    Bytes sent;  // everything the peer is sent
    const char* reason;
  } cases[] = {
      {"another version", "2:1", {nettest::text("nq")}, {5}, "bad_ver"},
      {"a name taken", "3:1", {nettest::text("np"), nettest::text("bob")}, {1}, "exists"},
      {"the host's name", "4:1", {nettest::text("np"), nettest::text("ann")}, {1}, "exists"},
      {"one character", "5:1", {nettest::text("np"), nettest::text("x")}, {1}, "exists"},
      {"a cancel byte for a name", "5:2", {nettest::text("np"), Bytes{0}}, {1}, "exists"},
      {"25 code points", "5:3", {nettest::text("np"), nettest::text(std::string(25, 'a'))}, {1}, "exists"},
      {"a control character", "5:4", {nettest::text("np"), nettest::text("bo\nb")}, {1}, "exists"},
      {"a right-to-left override", "5:6", {nettest::text("np"), nettest::text("bo\xE2\x80\xAE" "bob")}, {1}, "exists"},
      {"a zero-width joiner", "5:7", {nettest::text("np"), nettest::text("b\xE2\x80\x8D" "ob")}, {1}, "exists"},
      {"a private-use character", "5:8", {nettest::text("np"), nettest::text("bo\xEE\x80\x80")}, {1}, "exists"},
      {"an unassigned code point", "5:9", {nettest::text("np"), nettest::text("bo\xCD\xB8")}, {1}, "exists"},
      {"broken UTF-8", "5:5", {nettest::text("np"), Bytes{'b', 0xC3}}, {1}, "exists"},
      {"a banned address, before the mod list", "9:77", {nettest::text("np"), nettest::text("eve")}, {2}, "reject"},
  };
  for (const Case& c : cases) {
    Server::setDisconnectReason("");
    auto sock = connect(c.key, c.messages);
    std::vector<Bytes> expected;
    if (c.sent != Bytes{2}) expected.push_back(kNoMods);
    expected.push_back(c.sent);
    EXPECT_EQ(sent(*sock), expected) << c.what;
    EXPECT_EQ(Server::disconnectReason(), c.reason) << c.what;
    EXPECT_EQ(sock->closes, 1) << c.what;
    thread->updateTimeout(0);
    EXPECT_EQ(thread->peers.count(c.key), 0u) << c.what;
  }
  // bob, a stranger, waits for the host's answer: it holds no slot and
  // counts among the strangers, not among the connections without a name.
  EXPECT_EQ(thread->connections, 1);
  EXPECT_EQ(thread->waiting, 0);
  EXPECT_EQ(thread->strangers, 1);
  // 24 code points of two bytes each are a name, as the name field takes.
  std::string longest;
  for (int i = 0; i < 24; ++i) longest += "\xC3\xA9";
  auto fine = connect("6:1", longest);
  EXPECT_EQ(sent(*fine), std::vector<Bytes>{kNoMods});
  EXPECT_TRUE(handler(longest));
}

// A new name that reads as a saved player's, the host's or one logging in,
// or that the new-name rules refuse, gets "exists"; a known name itself
// goes on (its owner logs in as before), and so does a name of its own.
TEST_F(ClientHandlerTest, NewNamesThatReadAsKnownOnesAreRefused) {
  connect("1:50", "bob");
  {
    std::lock_guard<std::mutex> lock(host->mutex);
    thread->knownNames = {"Vole", "Old Vole "};
  }
  struct Case {
    const char* what;
    std::string name;
    bool refused;
  } cases[] = {
      {"a saved player's name in lower case", "vole", true},
      {"with a Cyrillic o", "V\xD0\xBEle", true},
      {"in fullwidth", "\xEF\xBC\xB6ole", true},
      {"the host's in capitals", "ANN", true},
      {"a name logging in, with a Cyrillic o", "b\xD0\xBE" "b", true},
      {"a trailing space", "Marten ", true},
      {"a no-break space", "Marten\xC2\xA0", true},
      {"placeholders", "%s%n{name}", true},
      {"the saved player's name itself", "Vole", false},
      {"a saved name the new rules would refuse", "Old Vole ", false},
      {"a name of its own", "Marten", false},
  };
  int port = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string key = "7:" + std::to_string(port++);
    auto sock = connect(key, {nettest::text("np"), nettest::text(c.name)});
    const std::vector<Bytes> expected =
        c.refused ? std::vector<Bytes>{kNoMods, {1}} : std::vector<Bytes>{kNoMods};
    EXPECT_EQ(sent(*sock), expected);
  }
}

TEST_F(ClientHandlerTest, ANewcomerBeyondMaxPlayersIsRefusedAsFullBeforeAnything) {
  ASSERT_EQ(thread->maxPlayers, 4);
  login("1:1", "bob", player());
  login("1:2", "cid", player());
  login("1:3", "dan", player());
  EXPECT_EQ(thread->connections, 4);
  auto sock = connect("1:4", "eve");
  EXPECT_EQ(sent(*sock), std::vector<Bytes>{Bytes{4}});
  EXPECT_EQ(Server::disconnectReason(), "full");
  thread->updateTimeout(0);
  EXPECT_EQ(thread->connections, 4) << "a refused newcomer was never counted";
  EXPECT_FALSE(handler("eve"));
}

TEST_F(ClientHandlerTest, TheSessionTakesAtMost255Names) {
  {
    std::lock_guard<std::mutex> lock(host->mutex);
    for (int i = 1; i < 255; ++i) thread->array.push_back("u" + std::to_string(i));
  }
  // A name of the list comes back under its index; a new one has none left.
  auto old = connect("1:1", "u7");
  EXPECT_TRUE(handler("u7"));
  auto fresh = connect("1:2", "zed");
  EXPECT_EQ(sent(*fresh), (std::vector<Bytes>{kNoMods, Bytes{4}}));
  EXPECT_EQ(Server::disconnectReason(), "full");
}

TEST_F(ClientHandlerTest, TheFirstRefusalWinsAndLaterMessagesAreIgnored) {
  auto sock = connect("1:1", {nettest::text("xx")});
  ClientHandler* h = static_cast<ClientHandler*>(thread->peers["1:1"].get());
  ASSERT_TRUE(h);
  EXPECT_EQ(h->error(), "bad_ver");
  h->onError("reject");
  h->onMessage(nettest::text("np"));
  h->onMessage(nettest::text("bob"));
  EXPECT_EQ(sent(*sock), (std::vector<Bytes>{kNoMods, Bytes{5}}));
  EXPECT_FALSE(h->named());
}

TEST_F(ClientHandlerTest, PositionsCountFrom18BytesAndOnlyForAPlayer) {
  auto p = player();
  login("1:1", "bob", p);
  ClientHandler* h = handler("bob");
  ASSERT_TRUE(h && h->player.load());
  Bytes record(18, 0);
  record[0] = 42;
  h->onUnreliableMessage(record, 0, 17, 0);
  EXPECT_FALSE(h->started) << "17 bytes are no position";
  EXPECT_NE(p->__x, 42);
  h->onUnreliableMessage(record, 0, 18, 0);
  EXPECT_TRUE(h->started);
  EXPECT_EQ(p->__x, 42);
  // Before its world a peer's datagrams are nobody's.
  auto cidSock = connect("1:2", "cid");
  ClientHandler* c = handler("cid");
  c->onUnreliableMessage(record, 0, 18, 0);
  c->onUnreliableMessage(Bytes{250, 1, 2}, 0, 3, 250 + 256);
  EXPECT_FALSE(c->started);
  int posted = 0;
  host->toMain([&](Server&) { ++posted; });
  host->handle_frame();
  EXPECT_EQ(posted, 1) << "nothing else was posted";
}

TEST_F(ClientHandlerTest, AJoinerThatGivesUpBeforeItsWorldIsDroppedWithoutARefusal) {
  for (const Bytes& cancel : {Bytes{}, Bytes{0}}) {
    auto sock = connect("1:1", {nettest::text("np"), nettest::text("bob"), cancel});
    EXPECT_EQ(sent(*sock), std::vector<Bytes>{kNoMods});
    EXPECT_EQ(sock->closes, 1);
    thread->updateTimeout(0);
    EXPECT_FALSE(handler("bob"));
    EXPECT_EQ(thread->connections, 1);
  }
}

TEST_F(ClientHandlerTest, ADisconnectRunsOnceHoweverOftenItIsCalled) {
  auto bob = login("1:100", "bob", player());
  ClientHandler* h = handler("bob");
  ASSERT_TRUE(h);
  std::shared_ptr<orvex::network::OrvexPeer> keep = thread->peers["1:100"];
  const size_t before = sent(*bob).size();
  h->onDisconnect();
  h->onDisconnect();
  h->onError("reject");
  thread->updateTimeout(0);
  EXPECT_EQ(bob->closes, 1);
  EXPECT_EQ(thread->connections, 1);
  EXPECT_EQ(sent(*bob).size(), before);
  host->handle_frame();
  EXPECT_FALSE(host->handlerOf("bob"));
  EXPECT_FALSE(h->player.load());
}

TEST_F(ClientHandlerTest, TheConnectionTakesOnlyQuietBindingsAndFailsThroughTheThread) {
  auto bob = login("1:100", "bob", player());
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
  // A replaced player is bound, registered and given the host's world.
  h->connectUser(rt::String("bob"), p, true);
  thread->drain();
  EXPECT_EQ(h->player.load(), p.get());
  EXPECT_EQ(app->remotePlayers->get(rt::String("bob")).as<mining::Player>().get(), p.get());
  EXPECT_EQ(p->areas.get(), hostPlayer->areas.get());
  EXPECT_EQ(host->kick(p).std(), "1");
  bob->stream.clear();
  thread->drain();
  EXPECT_EQ(sent(*bob), std::vector<Bytes>{Bytes{2}});
  EXPECT_EQ(Server::disconnectReason(), "reject");
}

TEST_F(ClientHandlerTest, AnEventThatForwardsGoesToEveryPeerThroughOneHandler) {
  Server::events = Server::fill({{250, "ProbeEvent"}});
  auto bob = login("1:1", "bob", player());
  auto cid = login("1:2", "cid", player());
  bob->stream.clear();
  cid->stream.clear();
  host->handlerOf("bob")->sendEvent(rt::make<nettest::ProbeEvent>(9));
  thread->drain();
  EXPECT_EQ(sent(*bob).size(), 1u);
  EXPECT_EQ(sent(*cid).size(), 1u);
}

TEST_F(ClientHandlerTest, BanAddresses) {
  EXPECT_EQ(ClientHandler::banAddress("16777343:5000"), "16777343");
  EXPECT_EQ(ClientHandler::banAddress("gogid:1234"), "gogid:1234");
  EXPECT_EQ(ClientHandler::banAddress("steamid:99"), "steamid:99");
  EXPECT_EQ(ClientHandler::banAddress("plain"), "plain");
}

}  // namespace

namespace {

using mining::network::ServerThread;

// The last message is the request for a new character ("np" + its type).
bool newCharacterAsked(const nettest::RecordingSocket& s) {
  const auto m = s.messages();
  return !m.empty() && m.back().size() > 2 && m.back()[0] == 'n' && m.back()[1] == 'p';
}

// Slots go to logins the host lets in: strangers waiting at the accept
// prompt hold none, so a returning player gets in beside them, and of the
// strangers let in the one past the last slot is refused "full" then.
TEST_F(ClientHandlerTest, ASlotIsTakenWhenTheHostLetsTheLoginInNotWhenItConnects) {
  ASSERT_EQ(thread->maxPlayers, 4);
  auto cidSock = connect("2:1", "cid");
  auto danSock = connect("3:1", "dan");
  auto eveSock = connect("4:1", "eve");
  EXPECT_EQ(thread->connections, 1) << "three strangers wait for the host's answer";
  auto bob = login("1:1", "bob", player());
  EXPECT_TRUE(handler("bob") && handler("bob")->player.load()) << "a returning player gets in beside them";
  EXPECT_EQ(thread->connections, 2);
  for (const char* name : {"cid", "dan", "eve"}) {
    std::shared_ptr<ClientHandler> h = host->handlerOf(name);
    ASSERT_TRUE(h && h->prompt()) << name;
    h->prompt()->accept();
    thread->drain();
  }
  EXPECT_EQ(thread->connections, 4);
  EXPECT_TRUE(newCharacterAsked(*cidSock));
  EXPECT_TRUE(newCharacterAsked(*danSock));
  EXPECT_EQ(sent(*eveSock).back(), Bytes{4}) << "no slot left when the host said yes";
  EXPECT_EQ(eveSock->closes, 1);
  thread->updateTimeout(0);
  EXPECT_EQ(thread->connections, 4);
  EXPECT_EQ(thread->waiting, 0);
}

// Each login step has its deadline; the host's own question has none.
TEST_F(ClientHandlerTest, AConnectionThatMissesItsLoginStepsDeadlineIsClosed) {
  struct Case {
    const char* step;
    std::vector<Bytes> messages;
    bool letIn;  // the host's player says yes (a stranger then owes its look)
    double wait;
  } cases[] = {
      {"version tag", {}, false, ServerThread::kVersionWait},
      {"name", {nettest::text("np")}, false, ServerThread::kNameWait},
      {"character", {nettest::text("np"), nettest::text("bob")}, true, ServerThread::kCharacterWait},
  };
  int key = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const std::string at = "7:" + std::to_string(key++);
    auto sock = connect(at, c.messages);
    if (c.letIn) {
      host->handlerOf("bob")->prompt()->accept();
      thread->drain();
      ASSERT_TRUE(newCharacterAsked(*sock));
    }
    auto* h = static_cast<ClientHandler*>(thread->peers[at].get());
    ASSERT_TRUE(h);
    EXPECT_EQ(h->loginStep(), c.step);
    clock->advance(c.wait - 0.01);
    thread->pass();
    EXPECT_EQ(sock->closes, 0) << "within its time";
    clock->advance(0.02);
    thread->pass();
    EXPECT_EQ(sock->closes, 1);
    thread->pass();
    EXPECT_EQ(thread->peers.count(at), 0u);
    host->handle_frame();
  }
  EXPECT_EQ(thread->connections, 1);
  EXPECT_EQ(thread->waiting, 0);
  // The host's player has a minute of its own clock to answer from when
  // the prompt shows (a stranger waits in line as long at most); then the
  // joining game is told "timeout", the prompt closes and the next
  // stranger's shows.
  platform::Lib::useManualTime(0);
  auto frame = [](double ms) {
    platform::Lib::advanceTime(ms);
    platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Event::ENTER_FRAME));
  };
  auto asked = connect("8:1", "cid");
  thread->drain();
  frame(ServerThread::kAnswerWait * 500);
  auto later = connect("9:1", "dan");
  thread->drain();
  ASSERT_TRUE(host->handlerOf("cid") && host->handlerOf("cid")->prompt());
  EXPECT_FALSE(host->handlerOf("dan")->prompt()) << "one prompt at a time";
  EXPECT_EQ(static_cast<ClientHandler*>(thread->peers["8:1"].get())->loginStep(), "host's answer");
  frame(ServerThread::kAnswerWait * 500 - 1);
  thread->drain();
  EXPECT_EQ(asked->closes, 0) << "within the minute";
  frame(2);
  thread->drain();
  EXPECT_EQ(asked->closes, 1);
  EXPECT_EQ(sent(*asked).back(), Bytes{6}) << "timeout";
  host->handle_frame();
  EXPECT_FALSE(host->handlerOf("cid"));
  ASSERT_TRUE(host->handlerOf("dan") && host->handlerOf("dan")->prompt()) << "the next one's turn";
  frame(ServerThread::kAnswerWait * 1000 - 1);
  thread->drain();
  EXPECT_EQ(later->closes, 0) << "its minute counts from its own prompt";
  EXPECT_EQ(thread->strangers, 1);
  // The network thread's backstop ends a wait whose host shows no frames.
  clock->advance(ServerThread::kAnswerBackstop + 1);
  thread->pass();
  EXPECT_EQ(later->closes, 1);
  EXPECT_EQ(sent(*later).back(), Bytes{6});
  platform::Lib::useSystemTime();
}

// Connections without a name are capped per address (one past the cap is
// refused "full" before the mod list, and the cap frees up when one ends)
// and in all: past that cap the oldest of the address with the most goes.
TEST_F(ClientHandlerTest, WaitingConnectionsAreCappedPerAddressAndInAll) {
  std::vector<std::shared_ptr<nettest::RecordingSocket>> idle;
  for (int i = 0; i < ServerThread::kMaxWaitingPerAddress; ++i) idle.push_back(connect("5:" + std::to_string(i), std::vector<Bytes>{}));
  auto over = connect("5:99", std::vector<Bytes>{});
  EXPECT_EQ(sent(*over), std::vector<Bytes>{Bytes{4}});
  auto other = connect("6:1", std::vector<Bytes>{});
  EXPECT_EQ(sent(*other), std::vector<Bytes>{kNoMods}) << "another address still gets in line";
  idle[0]->connected = false;
  thread->updateTimeout(0);
  auto again = connect("5:100", std::vector<Bytes>{});
  EXPECT_EQ(sent(*again), std::vector<Bytes>{kNoMods});
  // In all: every address but the first two waits with one connection.
  int waited = ServerThread::kMaxWaitingPerAddress + 1;
  for (int a = 10; waited < ServerThread::kMaxWaiting; ++a, ++waited) connect(std::to_string(a) + ":1", std::vector<Bytes>{});
  EXPECT_EQ(thread->waiting, ServerThread::kMaxWaiting);
  auto last = connect("99:1", std::vector<Bytes>{});
  EXPECT_EQ(sent(*last), std::vector<Bytes>{kNoMods}) << "a newcomer still gets its turn";
  thread->pass();
  EXPECT_EQ(thread->waiting, ServerThread::kMaxWaiting);
  EXPECT_EQ(sent(*idle[1]).back(), Bytes{4}) << "the oldest of the address with the most goes";
  EXPECT_EQ(idle[1]->closes, 1);
  EXPECT_EQ(last->closes, 0);
  EXPECT_EQ(thread->connections, 1);
}

}  // namespace
