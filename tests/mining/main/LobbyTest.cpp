// The GOG Galaxy lobby service that start-up brings up when Galaxy starts:
// hosting, joining from the title screen, join requests, the lobby list,
// names, invitations and members, against the scripted Galaxy service.
#include <gtest/gtest.h>

#include <memory>

#include "gog/GoGAPI.hpp"
#include "gog/GoGNetwork.hpp"
#include "gog/ILobbies.hpp"
#include "gog/Lobby.hpp"
#include "mining/MainFixture.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/galaxy/Galaxy.hpp"
#include "platform/galaxy/ScriptedBackend.hpp"
#include "runtime/Array.hpp"

using gog::GoGNetwork;
using mining::Main;
using platform::galaxy::LobbyMemberStateChange;
using platform::galaxy::ScriptedBackend;

namespace {

constexpr platform::galaxy::GalaxyId kFriendLobby = 900001;
constexpr platform::galaxy::GalaxyId kFriend = 4242;

class MainLobbyTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    sdk = std::make_shared<ScriptedBackend>();
    platform::galaxy::Galaxy::setBackend(sdk);
  }
  void TearDown() override {
    gog::GoGAPI::shutdown();
    platform::galaxy::Galaxy::setBackend(nullptr);
    MainFixture::TearDown();
  }
  // Signed in: the frames that deliver the sign-in and its retrievals.
  void startSignedIn(bool titleScreen = true) {
    start(titleScreen);
    // The title screen without the splash, which holds the world still.
    if (auto splash = Main::splashSprite()) orvexfl::OrvexFL::remove(splash);
    frame(3);
    ASSERT_TRUE(gog::GoGAPI::isLoggedIn);
  }
  void addFriendLobby(const std::string& name) {
    ScriptedBackend::Lobby l;
    l.owner = kFriend;
    l.members = {kFriend};
    if (!name.empty()) l.data["name"] = name;
    sdk->lobbies[kFriendLobby] = l;
  }
  // The joins handed to the session: (name, address).
  std::vector<std::string> joins;
  void recordJoins() {
    GoGNetwork::connectTo = rt::nativeFunction([this](rt::Args a) {
      joins.push_back(rt::arg(a, 0).toString().std() + " " + rt::arg(a, 1).toString().std());
      return rt::Dynamic();
    }, 2);
  }
  std::shared_ptr<ScriptedBackend> sdk;
};

TEST_F(MainLobbyTest, WithoutGalaxyThereIsNoLobbyService) {
  platform::galaxy::Galaxy::setBackend(nullptr);
  start(true);
  EXPECT_FALSE(GoGNetwork::available());
  int answers = 0;
  rt::Dynamic firstArg(1);
  GoGNetwork::findLobbies(rt::nativeFunction([&](rt::Args a) {
    ++answers;
    firstArg = rt::arg(a, 0);
    return rt::Dynamic();
  }, 3));
  EXPECT_EQ(answers, 1);  // at once, with three nulls
  EXPECT_TRUE(firstArg.isNull());
  GoGNetwork::startServer(true);
  EXPECT_EQ(GoGNetwork::state, -1);
  EXPECT_FALSE(GoGNetwork::canInvite());
  EXPECT_FALSE(GoGNetwork::setPublic(true));
}

TEST_F(MainLobbyTest, HostingOpensALobbyAndStoppingLeavesIt) {
  startSignedIn();
  ASSERT_TRUE(GoGNetwork::available());
  mining::network::Server::MAX_PLAYERS = 6;
  mining::network::Server::localName = rt::String("Host");
  GoGNetwork::startServer(false);
  EXPECT_EQ(GoGNetwork::state, 0);
  // The creation report names the lobby after the hosting session's player.
  mining::network::Server::instance = rt::make<mining::network::Server>();
  frame();
  mining::network::Server::instance = nullptr;
  const platform::galaxy::GalaxyId lobby = sdk->nextLobbyId - 1;
  EXPECT_EQ(GoGNetwork::gogLobby, static_cast<int64_t>(lobby));
  EXPECT_EQ(GoGNetwork::state, 1);
  EXPECT_EQ(sdk->lobbies[lobby].type, platform::galaxy::LobbyType::FriendsOnly);
  EXPECT_EQ(sdk->lobbies[lobby].maxMembers, 6u);
  EXPECT_EQ(sdk->lobbies[lobby].data["name"], "Host");
  EXPECT_EQ(sdk->richPresence().at("connect"), "-connect " + std::to_string(lobby));
  EXPECT_TRUE(GoGNetwork::canInvite());
  GoGNetwork::inviteFriends();
  EXPECT_EQ(sdk->invites(), std::vector<std::string>{"-connect " + std::to_string(lobby)});
  EXPECT_TRUE(GoGNetwork::setPublic(true));
  EXPECT_EQ(sdk->lobbies[lobby].type, platform::galaxy::LobbyType::Public);

  // Members come and go as "connect" and "disconnect"; a ban says nothing.
  std::vector<std::string> seen;
  auto note = rt::nativeFunction([&](rt::Args a) {
    auto e = rt::arg(a, 0).as<orvexfl::events::ObjectEvent>();
    seen.push_back(e->type.std() + " " + e->data.toString().std());
    return rt::Dynamic();
  }, 1);
  GoGNetwork::dispatcher->addEventListener(rt::Atom("connect"), note);
  GoGNetwork::dispatcher->addEventListener(rt::Atom("disconnect"), note);
  for (auto change : {LobbyMemberStateChange::Entered, LobbyMemberStateChange::Banned, LobbyMemberStateChange::Left,
                      LobbyMemberStateChange::Disconnected, LobbyMemberStateChange::Kicked})
    sdk->queueMemberState(lobby, 77, change);
  frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"connect 77", "disconnect 77", "disconnect 77", "disconnect 77"}));

  GoGNetwork::stopServer();
  EXPECT_EQ(GoGNetwork::gogLobby, 0);
  EXPECT_EQ(sdk->richPresence().count("connect"), 0u);
  EXPECT_TRUE(sdk->lobbies[lobby].members.empty());
}

TEST_F(MainLobbyTest, HostingStoppedBeforeTheLobbyWasMadeIgnoresIt) {
  startSignedIn();
  recordJoins();
  GoGNetwork::startServer(true);
  GoGNetwork::stopServer();
  EXPECT_EQ(GoGNetwork::state, -1);
  frame();
  // The late creation report was ignored: the lobby got no name. It is
  // left at once, and its entry is not taken for a lobby to join (its
  // owner is this game).
  const platform::galaxy::GalaxyId lobby = sdk->nextLobbyId - 1;
  EXPECT_EQ(sdk->lobbies[lobby].data.count("name"), 0u);
  frame();
  EXPECT_TRUE(sdk->lobbies[lobby].members.empty());
  EXPECT_TRUE(joins.empty());
  EXPECT_EQ(GoGNetwork::state, -1);
  EXPECT_EQ(GoGNetwork::gogLobby, 0);
  EXPECT_EQ(sdk->richPresence().count("connect"), 0u);
}

TEST_F(MainLobbyTest, AFailedLobbyListRequestAnswersNullsOnceAndForgetsTheCallback) {
  startSignedIn();
  sdk->failingCalls = {"RequestLobbyList"};
  int answers = 0;
  rt::Dynamic firstArg(1);
  GoGNetwork::findLobbies(rt::nativeFunction([&](rt::Args a) {
    ++answers;
    firstArg = rt::arg(a, 0);
    return rt::Dynamic();
  }, 3));
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(firstArg.isNull());
  EXPECT_FALSE(GoGNetwork::findLobbiesCallback);
  // A list answer that still comes (say, of an earlier request) finds no one to tell.
  GoGNetwork::OnLobbyList(0);
  EXPECT_EQ(answers, 1);
}

TEST_F(MainLobbyTest, AJoinRequestJoinsTheFriendsLobbyFromTheTitleScreen) {
  startSignedIn();
  recordJoins();
  addFriendLobby("Friend's world");
  // Only "-connect " with the blank joins.
  GoGNetwork::OnGameJoinRequested(rt::String("-connect" + std::to_string(kFriendLobby)));
  GoGNetwork::OnGameJoinRequested(rt::String("+connect " + std::to_string(kFriendLobby)));
  frame(2);
  EXPECT_TRUE(joins.empty());
  // The Galaxy client's request: joined on a later frame, then entered.
  sdk->queueGameJoinRequested(kFriend, "-connect " + std::to_string(kFriendLobby));
  for (int i = 0; i < 6 && joins.empty(); ++i) frame();
  EXPECT_FALSE(GoGNetwork::tooltip);  // the "connecting" box went with the entry
  EXPECT_EQ(GoGNetwork::gogLobby, static_cast<int64_t>(kFriendLobby));
  EXPECT_EQ(GoGNetwork::state, 1);
  ASSERT_EQ(joins.size(), 1u);
  EXPECT_EQ(joins[0], "Scripted Player gogid:" + std::to_string(kFriend));
  EXPECT_EQ(sdk->richPresence().at("connect"), "-connect " + std::to_string(kFriendLobby));
}

TEST_F(MainLobbyTest, AJoinDuringAGameIsRefusedAndAMissingLobbyFails) {
  startSignedIn(false);  // the title screen is gone: a game runs
  recordJoins();
  addFriendLobby("");
  GoGNetwork::handleLobbyConnect(rt::String("Me"), static_cast<int64_t>(kFriendLobby), true);
  EXPECT_TRUE(joins.empty());
  ASSERT_TRUE(mining::ui::DialogueBox::open);
  EXPECT_EQ(mining::ui::DialogueBox::open->length(), 1);  // "join_title"
  Main::titleScreen();
  GoGNetwork::handleLobbyConnect(rt::String("Me"), 123, true);  // no such lobby
  EXPECT_TRUE(GoGNetwork::tooltip);  // "connecting" until the answer
  frame();
  EXPECT_FALSE(GoGNetwork::tooltip);
  EXPECT_EQ(GoGNetwork::gogLobby, 0);
  EXPECT_TRUE(joins.empty());
}

TEST_F(MainLobbyTest, TheLobbyListAndItsNames) {
  startSignedIn();
  addFriendLobby("");
  sdk->lobbyList = {kFriendLobby, 5, kFriendLobby};
  ScriptedBackend::Lobby other;
  other.owner = 9;
  other.data["name"] = "Other";
  sdk->lobbies[5] = other;
  std::vector<std::string> ids;
  int answers = 0;
  rt::Dynamic service;
  GoGNetwork::findLobbies(rt::nativeFunction([&](rt::Args a) {
    ++answers;
    service = rt::arg(a, 0);
    auto list = rt::arg(a, 1).as<rt::Array<rt::String>>();
    for (int32_t i = 0; list && i < list->length(); ++i) ids.push_back(list->get(i).std());
    return rt::Dynamic();
  }, 3));
  EXPECT_EQ(answers, 0);
  frame(2);
  EXPECT_EQ(answers, 1);  // once, then forgotten
  EXPECT_FALSE(GoGNetwork::findLobbiesCallback);
  EXPECT_EQ(ids, (std::vector<std::string>{std::to_string(kFriendLobby), "5"}));

  // Names: the data's "name", or "unknown_game" with the id until it arrives.
  auto svc = service.as<GoGNetwork>();
  ASSERT_TRUE(svc);
  EXPECT_EQ(svc->lobbyName(rt::String("5"))->get().toString().std(), "Other");
  auto unnamed = svc->lobbyName(rt::String(std::to_string(kFriendLobby)));
  EXPECT_EQ(unnamed.get(), GoGNetwork::getLobbyName(static_cast<int64_t>(kFriendLobby)).get());  // one per lobby
  EXPECT_NE(unnamed->get().toString().std().find(std::to_string(kFriendLobby)), std::string::npos);
  sdk->lobbies[kFriendLobby].data["name"] = "Late name";
  frame();  // the data request's answer
  EXPECT_EQ(unnamed->get().toString().std(), "Late name");
}

}  // namespace

namespace {

TEST_F(MainLobbyTest, ALobbyEntryJoinsThroughTheServiceThatFoundIt) {
  startSignedIn();
  recordJoins();
  addFriendLobby("Friend's world");
  sdk->lobbyList = {kFriendLobby};
  rt::Ref<gog::Lobby> entry;
  GoGNetwork::findLobbies(rt::nativeFunction([&](rt::Args a) {
    auto ids = rt::arg(a, 1).as<rt::Array<rt::String>>();
    entry = rt::make<gog::Lobby>(rt::arg(a, 0).as<rt::Object>(), ids->get(0), rt::arg(a, 2).as<rt::Array<rt::String>>());
    return rt::Dynamic();
  }, 3));
  frame(2);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->friends->length(), 0);
  ASSERT_TRUE(dynamic_cast<gog::ILobbies*>(entry->lobbies.get()));
  EXPECT_EQ(dynamic_cast<gog::ILobbies*>(entry->lobbies.get())->lobbyName(entry->lobby)->get().toString().std(),
            "Friend's world");
  entry->connect(rt::String("Me"));
  for (int i = 0; i < 6 && joins.empty(); ++i) frame();
  EXPECT_EQ(joins, std::vector<std::string>{"Me gogid:" + std::to_string(kFriend)});
}

}  // namespace
