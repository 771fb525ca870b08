// The joining side of the handshake against a scripted host: the version
// tag and the name, the mod check, refusals, a new character, the players,
// the areas and the end marker, the events held while the world loads,
// positions, the silence limit and giving up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "mining/network/LoginKey.hpp"
#include "mining/network/LoginSecret.hpp"
#include "mining/network/support/JoinFixture.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/System.hpp"
#include "mining/network/support/ProbeEvent.hpp"
#include "mining/ui/CharacterColorWindow.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/world/Areas.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModInfo.hpp"

namespace {

using mining::network::Client;
using mining::network::ClientThread;
using mining::network::Server;
using nettest::Bytes;
using nettest::text;

class ClientThreadTest : public nettest::JoinFixture {
 protected:
  void SetUp() override {
    JoinFixture::SetUp();
    nettest::ProbeEvent::reset();
    oldEvents_ = Server::events;
    Server::events = Server::fill({{250, "ProbeEvent"}});
  }
  void TearDown() override {
    JoinFixture::TearDown();
    Server::events = oldEvents_;
    nettest::ProbeEvent::reset();
  }
  // A probe event as the host frames it on the stream.
  static Bytes probe(int32_t value) {
    std::vector<uint8_t> m;
    Server::frame(rt::make<nettest::ProbeEvent>(value), rt::make<rt::Array<rt::String>>(), 0, m);
    return m;
  }

 private:
  rt::Ref<rt::IntMap<rt::Ref<rt::ClassValue>>> oldEvents_;
};

TEST_F(ClientThreadTest, TheTagGoesFirstAndTheNameOnlyOnceTheModsCheckOut) {
  join("bo");
  ASSERT_TRUE(thread());
  EXPECT_EQ(asked.at(0), std::make_pair(std::string("example.host"), Server::PORT)) << "port -1 is the default";
  EXPECT_EQ(socket->messages(), std::vector<Bytes>{text("np")});
  EXPECT_TRUE(Client::instance) << "joining counts as joined";
  EXPECT_TRUE(client->tooltip) << "the connect box shows";
  host({modList({})});
  EXPECT_EQ(sentAfterTag(), std::vector<Bytes>{text("bo")});
  EXPECT_FALSE(client->reloadMods);
}

// The name is signed by this game's own key (made in its data home, mode
// 0600, the first time) over the host's nonce, the name and the host's
// identity; an old secret kept for the host and name goes along as its
// proof over the nonce, and the secret itself never goes out. A host of the
// previous version (a nonce, no identity) gets the name and the old proof; a
// host that sends no nonce gets the name alone.
TEST_F(ClientThreadTest, TheNameIsSignedByThisGamesKeyAndNoSecretGoesOut) {
  using mining::network::LoginKey;
  using mining::network::LoginSecret;
  const std::filesystem::path home = std::filesystem::temp_directory_path() /
                                     ("cragmere_proof_" + std::to_string(::getpid()));
  platform::System::setDataHome(home.string());
  orvexfl::adv::AdvApp::openStores(rt::String("Cragmere"));
  const Bytes secret = LoginSecret::make(), nonce = LoginSecret::nonce();
  const Bytes hostId = LoginKey::generate()->hostId();
  LoginSecret::store("example.host:" + std::to_string(Server::PORT), "bo", secret);
  ASSERT_EQ(LoginSecret::stored("example.host:" + std::to_string(Server::PORT), "bo"), secret);
  join("bo");
  host({LoginSecret::withNonce(modList({}), nonce, hostId)});
  const std::vector<Bytes> named = sentAfterTag();
  ASSERT_EQ(named.size(), 1u);
  std::string name;
  Bytes proof, publicKey, signature;
  LoginSecret::split(named[0], name, proof, publicKey, signature);
  EXPECT_EQ(name, "bo");
  EXPECT_EQ(proof, LoginSecret::proof(secret, nonce, "bo"));
  const std::shared_ptr<const LoginKey> mine = LoginKey::game();
  ASSERT_TRUE(mine);
  EXPECT_EQ(publicKey, mine->publicKey());
  EXPECT_TRUE(LoginKey::verifies(publicKey, hostId, nonce, "bo", signature));
  EXPECT_FALSE(LoginKey::verifies(publicKey, LoginKey::generate()->hostId(), nonce, "bo", signature))
      << "for this host alone";
  struct stat st {};
  ASSERT_EQ(::stat(LoginKey::path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the key is its user's alone";
  EXPECT_EQ(LoginKey::path().rfind(home.string(), 0), 0u) << "in the data home";
  const Bytes all(socket->stream.begin(), socket->stream.end());
  EXPECT_EQ(std::search(all.begin(), all.end(), secret.begin(), secret.end()), all.end()) << "the secret stays here";
  Client::stop();
  step();

  socket = std::make_shared<nettest::ScriptedSocket>();
  join("bo");
  host({LoginSecret::withNonce(modList({}), nonce, {})});
  EXPECT_EQ(sentAfterTag(), std::vector<Bytes>{LoginSecret::nameMessage("bo", LoginSecret::proof(secret, nonce, "bo"))})
      << "a host of the previous version: the old proof alone";
  Client::stop();
  step();

  socket = std::make_shared<nettest::ScriptedSocket>();
  join("bo");
  host({modList({})});
  EXPECT_EQ(sentAfterTag(), std::vector<Bytes>{text("bo")}) << "no nonce, no proof";
  Client::stop();
  step();
  platform::System::setDataHome("");
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
}

TEST_F(ClientThreadTest, MissingModsAskFirstConfirmingJoinsAndCancellingLeavesQuietly) {
  for (bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "confirm" : "cancel");
    socket = std::make_shared<nettest::ScriptedSocket>();
    join("bo");
    host({modList({"Gems v2", "Ores v1"})});
    auto prompt = rt::as<mining::ui::Prompt>(client->loginWindow);
    ASSERT_TRUE(prompt) << "the missing-mods prompt";
    EXPECT_TRUE(sentAfterTag().empty()) << "the name waits for the answer";
    if (confirm) {
      prompt->confirm();
      step();
      EXPECT_EQ(sentAfterTag(), std::vector<Bytes>{text("bo")});
      EXPECT_TRUE(Client::instance);
      client->onDisconnect();
    } else {
      prompt->onCancel();
      step();
      EXPECT_EQ(sentAfterTag(), std::vector<Bytes>{Bytes{0}}) << "the one-byte cancel";
      step();
      EXPECT_FALSE(Client::instance);
      EXPECT_TRUE(Client::failure.isNull()) << "no notice";
    }
  }
}

TEST_F(ClientThreadTest, EachRefusalEndsTheJoinWithItsReason) {
  const std::vector<std::pair<uint8_t, const char*>> cases = {
      {0, "not_ready"}, {1, "exists"}, {2, "reject"}, {3, "missing_area"},
      {4, "full"},      {5, "bad_ver"}, {6, "timeout"}, {7, "unknown"}, {200, "unknown"}};
  for (const auto& [byte, key] : cases) {
    SCOPED_TRACE(key);
    socket = std::make_shared<nettest::ScriptedSocket>();
    Client::failure = rt::String();
    join("bo");
    host({modList({})});
    // A second refusal behind the first changes nothing.
    host({Bytes{byte}, Bytes{4}});
    step();
    EXPECT_EQ(Client::failure.std(), key);
    EXPECT_FALSE(Client::instance);
  }
}

TEST_F(ClientThreadTest, ALoginAnswerOfAnotherVersionIsBadVer) {
  join("bo");
  host({modList({}), Bytes{80, 0, 1, 2}});
  EXPECT_EQ(Client::failure.std(), "bad_ver");
}

TEST_F(ClientThreadTest, ANewCharacterSendsItsColourRecordOnceOrGivesUp) {
  join("bo");
  host({modList({}), text("nphero")});
  auto window = rt::as<mining::ui::CharacterColorWindow>(client->loginWindow);
  ASSERT_TRUE(window) << "the appearance window for the player type";
  ASSERT_TRUE(thread()->new_player);
  rt::Ref<mining::ui::CharacterColorWindow::Colors> colors = window->colors;
  rt::Ref<mining::ui::CharacterColorWindow::Offsets> offsets = window->offsets;
  window->ok();
  step();
  auto expected = rt::make<rt::io::BytesOutput>();
  mining::Player::writeColors(expected, colors, offsets);
  const std::vector<Bytes> sent = sentAfterTag();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], expected->data());
  EXPECT_FALSE(window->accept) << "the record goes once";
  EXPECT_TRUE(Client::instance);

  // Closing the window instead gives up without a notice.
  client->onDisconnect();
  socket = std::make_shared<nettest::ScriptedSocket>();
  join("bo");
  host({modList({}), text("nphero")});
  auto closed = rt::as<mining::ui::CharacterColorWindow>(client->loginWindow);
  ASSERT_TRUE(closed);
  orvexfl::OrvexFL::remove(closed);
  step();
  step();
  EXPECT_EQ(sentAfterTag().back(), Bytes{0});
  EXPECT_FALSE(Client::instance);
  EXPECT_TRUE(Client::failure.isNull());
}

TEST_F(ClientThreadTest, ANewCharacterOfNoKnownTypeIsBadPlayer) {
  join("bo");
  host({modList({}), text("npghost")});
  EXPECT_EQ(Client::failure.std(), "bad_player");
  EXPECT_FALSE(Client::instance);
}

TEST_F(ClientThreadTest, AReturningPlayerGetsThePlayersTheStateAndTheAreasThenPlays) {
  rt::Ref<mining::Player> bo = login(32);
  ASSERT_TRUE(bo);
  EXPECT_EQ(Client::instance, client);
  EXPECT_FALSE(client->tooltip) << "the connect box went";
  EXPECT_TRUE(client->watch) << "the local player is watched";
  rt::Ref<mining::Main> app = mining::Main::running();
  ASSERT_TRUE(app->remotePlayers);
  EXPECT_TRUE(app->remotePlayers->exists(rt::String("ann")));
  EXPECT_FALSE(app->remotePlayers->exists(rt::String("bo")));
  ASSERT_TRUE(Client::playerNames);
  EXPECT_EQ(Client::playerNames->length(), 2);
  EXPECT_EQ(client->users()->get(1).std(), "bo") << "the index player events carry";
  ASSERT_TRUE(bo->areas);
  EXPECT_TRUE(bo->areas->exists(rt::String("start")));
  EXPECT_TRUE(thread()->started);
  EXPECT_FALSE(client->heldEvents) << "events are delivered at once again";
}

TEST_F(ClientThreadTest, AnEmptyRecordLeavesTheRemotePlayersButKeepsItsPlace) {
  rt::Ref<mining::Player> ann = player(0), bo = player(16);
  join("bo");
  host({modList({})});
  host({playerList({{"ann", ann}, {"cy", nullptr}, {"bo", bo}})});
  rt::Ref<mining::Main> app = mining::Main::running();
  EXPECT_TRUE(app->remotePlayers->exists(rt::String("ann")));
  EXPECT_FALSE(app->remotePlayers->exists(rt::String("cy")));
  auto names = client->users();
  ASSERT_EQ(names->length(), 3);
  EXPECT_EQ(names->get(2).std(), "bo");
  EXPECT_EQ(thread()->hasAreas, 0);
}

TEST_F(ClientThreadTest, AJoinThatCannotHaveItsWorldEndsAtOnce) {
  struct Case {
    const char* name;
    bool withLocal;
    bool goodArea;
    const char* reason;
  };
  for (const Case& c : {Case{"no record under the local name", false, true, "bad_player"},
                        Case{"an unreadable area record", true, false, "missing_area"}}) {
    SCOPED_TRACE(c.name);
    socket = std::make_shared<nettest::ScriptedSocket>();
    Client::failure = rt::String();
    std::vector<std::pair<std::string, rt::Ref<mining::Player>>> players = {{"ann", player(0)}};
    if (c.withLocal) players.emplace_back("bo", player(8));
    const Bytes list = playerList(players);
    Bytes area = areaRecord("start", hostArea);
    if (!c.goodArea) {
      auto out = rt::make<rt::io::BytesOutput>();
      out->writeStr(rt::String("start"));
      for (int i = 0; i < 6; ++i) out->writeInt32(-1);
      area = deflated(out);
    }
    join("bo");
    host({modList({}), list, area, endMarker()});
    endFade();
    EXPECT_EQ(Client::failure.std(), c.reason);
    EXPECT_FALSE(Client::instance);
  }
}

TEST_F(ClientThreadTest, EventsArrivingWhileTheWorldLoadsRunAfterThePlayersInArrivalOrder) {
  rt::Ref<mining::Player> ann = player(0), bo = player(24);
  const Bytes list = playerList({{"ann", ann}, {"bo", bo}});
  const Bytes area = areaRecord("start", hostArea);
  join("bo");
  host({modList({}), list, area, endMarker(), probe(1), probe(2)});
  host({probe(3)});
  EXPECT_TRUE(nettest::ProbeEvent::executed.empty()) << "held back until the login ends";
  ASSERT_TRUE(client->heldEvents);
  EXPECT_EQ(client->heldEvents->size(), 3u);
  endFade();
  EXPECT_EQ(nettest::ProbeEvent::executed, (std::vector<int32_t>{1, 2, 3}));
  host({probe(4)});
  EXPECT_EQ(nettest::ProbeEvent::executed.back(), 4) << "delivered at once afterwards";
}

TEST_F(ClientThreadTest, ALargeKindsBodyIsInflatedOnTheNetworkThreadAndEventsKeepTheirOrder) {
  using mining::network::InflateAhead;
  // A kind allowed megabytes (as an area's record), with a 2 MiB body: more
  // than an ordinary event may inflate to.
  nettest::ProbeEvent::packed = true;
  nettest::ProbeEvent::cap = mining::network::event::NetworkEvent::kMaxAreaRecord;
  InflateAhead::publish();
  ASSERT_TRUE(login(24));
  std::vector<uint8_t> large;
  ASSERT_TRUE(Server::frame(rt::make<nettest::ProbeEvent>(7, 2 << 20), rt::make<rt::Array<rt::String>>(), 0, large));
  ASSERT_LT(large.size(), size_t(1) << 20);
  const size_t before = InflateAhead::mainInflations;
  host({probe(1), large, probe(3)});
  EXPECT_EQ(nettest::ProbeEvent::executed, (std::vector<int32_t>{1, 7, 3}));
  EXPECT_EQ(InflateAhead::mainInflations, before) << "the main thread only parsed";
  // The same message handed to the main thread as it came is inflated there.
  Server::handleEvent(large.data(), large.size(), client.get(), client->users(), -1);
  EXPECT_EQ(InflateAhead::mainInflations, before + 1);
  EXPECT_EQ(nettest::ProbeEvent::executed.back(), 7);
  InflateAhead::note(nettest::ProbeEvent::code, false, 0);
}

TEST_F(ClientThreadTest, PositionsSkipTheOwnNameAndTheLocalRecordGoesOutOnceStarted) {
  rt::Ref<mining::Player> ann = player(0), bo = player(24);
  ASSERT_TRUE(login(24));
  rt::Ref<mining::Main> app = mining::Main::running();
  rt::Ref<mining::Player> remoteAnn = app->remotePlayers->get(rt::String("ann")).as<mining::Player>();
  ASSERT_TRUE(remoteAnn);
  remoteAnn->health = 10;
  client->handle_frame();
  // The host's clock, then ann's record (bo's own name takes none), then 0.
  auto mover = player(480);
  Bytes datagram(4 + 18 + 1, 0);
  Server::createPos(datagram.data() + 4, mover.get());
  thread()->onUnreliableMessage(datagram, 0, 17, 0);
  EXPECT_NE(remoteAnn->__x, 480) << "shorter than a record: ignored";
  thread()->onUnreliableMessage(datagram, 0, static_cast<int32_t>(datagram.size()), 0);
  EXPECT_EQ(remoteAnn->__x, 480);

  // The local player's record goes out every 0.1 s once started.
  socket->datagrams.clear();
  clock->advance(0.1);
  step();
  EXPECT_FALSE(socket->datagrams.empty());
}

TEST_F(ClientThreadTest, SilenceEndsTheSessionOnlyOnceItStarted) {
  join("bo");
  host({modList({})});
  clock->advance(60);
  EXPECT_TRUE(thread()->pass()) << "no time limit while logging in";
  client->onDisconnect();
  socket = std::make_shared<nettest::ScriptedSocket>();
  ASSERT_TRUE(login());
  clock->advance(4.9);
  EXPECT_TRUE(thread()->pass());
  clock->advance(0.2);
  EXPECT_FALSE(thread()->pass());
  EXPECT_EQ(Server::disconnectReason(), "timeout");
  // The loop's end: the host is lost and the session ends.
  thread()->onDisconnect();
  client->handle_frame();
  EXPECT_FALSE(Client::instance);
  EXPECT_TRUE(client->thread() == nullptr);
}

TEST_F(ClientThreadTest, AHostThatCannotBeReachedEndsTheJoin) {
  refuseConnect = true;
  join("bo");
  client->handle_frame();
  EXPECT_FALSE(Client::instance);
  EXPECT_FALSE(client->tooltip);
}

// Each step of the host's side of the login has its deadline; missing it
// leaves the join with "timeout". The steps that wait for this game's own
// player have none: the new character's window may stay open for good.
TEST_F(ClientThreadTest, AHostThatMissesALoginStepsDeadlineIsLeftWithTimeout) {
  struct Case {
    const char* step;
    double wait;
  } cases[] = {
      {"mod list", ClientThread::kModListWait},
      {"answer to the name", ClientThread::kAnswerWait},
      {"player list", ClientThread::kPlayersWait},
      {"area record", ClientThread::kRecordWait},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    socket = std::make_shared<nettest::ScriptedSocket>();
    Client::failure = rt::String();
    join("bo");
    const std::string awaited = c.step;
    if (awaited != "mod list") host({modList({})});
    if (awaited == "player list") {
      host({text("nphero")});
      auto window = rt::as<mining::ui::CharacterColorWindow>(client->loginWindow);
      ASSERT_TRUE(window);
      clock->advance(3600);
      step();
      EXPECT_TRUE(Client::instance) << "the player takes its time over its look";
      window->ok();
      step();
    }
    if (awaited == "area record") host({playerList({{"ann", player(0)}, {"bo", player(8)}})});
    ASSERT_TRUE(thread());
    EXPECT_EQ(thread()->awaited(), awaited);
    clock->advance(c.wait - 0.01);
    step();
    EXPECT_TRUE(Client::instance) << "within its time";
    clock->advance(0.02);
    step();
    EXPECT_EQ(Client::failure.std(), "timeout");
    EXPECT_FALSE(Client::instance);
  }
}

// Records that come in time, each within its own limit, still make a whole
// world only within kWorldWait.
TEST_F(ClientThreadTest, AWorldThatNeverEndsIsLeftWithTimeout) {
  join("bo");
  host({modList({}), playerList({{"ann", player(0)}, {"bo", player(8)}}), areaRecord("start", hostArea)});
  for (double t = 0; t <= ClientThread::kWorldWait; t += ClientThread::kRecordWait / 2) {
    clock->advance(ClientThread::kRecordWait / 2);
    // The host's timing alone: the main thread parses nothing meanwhile.
    thread()->onMessage(areaRecord("start" + std::to_string(static_cast<int>(t)), hostArea));
    thread()->pass();
  }
  client->handle_frame();
  EXPECT_EQ(Client::failure.std(), "timeout");
  EXPECT_FALSE(Client::instance);
}

// A host that breaks the world's bounds is left with "bad_world": an area
// sent twice, more records than a world holds, or a record inflating past
// its cap. What waited of the world is dropped and nothing more is parsed.
TEST_F(ClientThreadTest, AHostBreakingTheWorldsBoundsIsLeftWithBadWorld) {
  const Bytes start = areaRecord("start", hostArea);
  std::vector<Bytes> tooMany;
  for (size_t i = 0; i <= ClientThread::kMaxAreas; ++i) tooMany.push_back(areaRecord("a" + std::to_string(i), hostArea));
  Bytes bomb;
  {
    Bytes zeros(mining::network::Server::kMaxInflated + 1, 0);
    zeros[0] = 1;  // an id of one byte, then zeros
    bomb = rt::io::Zlib::deflate(zeros.data(), zeros.size(), rt::io::Zlib::Format::Zlib, 1);
  }
  struct Case {
    const char* what;
    std::vector<Bytes> records;
  } cases[] = {
      {"the same area twice", {start, start, start}},
      {"more records than a world holds", tooMany},
      {"a record inflating past its cap", {bomb}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    socket = std::make_shared<nettest::ScriptedSocket>();
    Client::failure = rt::String();
    join("bo");
    host({modList({}), playerList({{"ann", player(0)}, {"bo", player(8)}})});
    // The host's bytes reach the thread before the main thread parses any.
    for (const Bytes& r : c.records) thread()->onMessage(r);
    thread()->onMessage(endMarker());
    EXPECT_LE(thread()->areaRecords(), ClientThread::kMaxAreas + 1);
    EXPECT_EQ(thread()->waitingMessages(), 0u);
    client->handle_frame();
    EXPECT_EQ(Client::failure.std(), "bad_world");
    EXPECT_FALSE(Client::instance);
  }
}

// The next record is inflated only once the main thread has parsed the
// inflated bytes handed to it; the messages behind wait in order.
TEST_F(ClientThreadTest, AnAreaRecordIsInflatedOnlyOnceTheOneBeforeIsParsed) {
  areatest::AreaFixture::defineArea("<area id='cave'/>");
  const Bytes cave = areaRecord("cave", areas->get(rt::String("cave")));
  const size_t saved = ClientThread::maxInFlight;
  ClientThread::maxInFlight = 1;
  join("bo");
  host({modList({})});
  socket->toRead.push_back(peer_fixture::frame(playerList({{"ann", player(0)}, {"bo", player(8)}})));
  for (const Bytes& m : {areaRecord("start", hostArea), cave, endMarker(), probe(7)})
    socket->toRead.push_back(peer_fixture::frame(m));
  thread()->pass();
  EXPECT_EQ(thread()->waitingMessages(), 3u) << "the cave, the end and the event wait";
  thread()->pass();
  EXPECT_EQ(thread()->waitingMessages(), 3u) << "the start is not parsed yet";
  client->handle_frame();
  thread()->pass();
  EXPECT_EQ(thread()->waitingMessages(), 2u) << "the start was parsed; the cave is in hand";
  step();
  step();
  EXPECT_EQ(thread()->waitingMessages(), 0u);
  ClientThread::maxInFlight = saved;
  endFade();
  step();
  rt::Ref<mining::Player> bo = rt::as<mining::Player>(mining::Main::running()->player);
  ASSERT_TRUE(bo && bo->areas);
  EXPECT_TRUE(bo->areas->exists(rt::String("start")));
  EXPECT_TRUE(bo->areas->exists(rt::String("cave")));
  EXPECT_EQ(nettest::ProbeEvent::executed, std::vector<int32_t>{7});
  EXPECT_TRUE(thread()->started);
}

}  // namespace
