/*
 * Drives the static Galaxy interface against a scripted service and checks what listeners hear,
 * which error each call leaves and what the service holds afterwards. Requests only queue an
 * answer, and Galaxy::processData delivers it to the listeners, so the tests alternate between
 * asking and processing. The installed backend is shared by all of Galaxy, so the fixture puts one
 * in before each test and takes it out afterwards. The two-user tests run two backends over one
 * common service and switch between them to act as host or guest.
 */
#include "platform/galaxy/ScriptedBackend.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "platform/galaxy/Galaxy.hpp"
#include "platform/galaxy/IAuthListener.hpp"
#include "platform/galaxy/ILeaderboardsRetrieveListener.hpp"
#include "platform/galaxy/IListenerRegistrar.hpp"
#include "platform/galaxy/ILobbyCreatedListener.hpp"
#include "platform/galaxy/ILobbyEnteredListener.hpp"
#include "platform/galaxy/ILobbyListListener.hpp"
#include "platform/galaxy/ILobbyMemberStateListener.hpp"
#include "platform/galaxy/IMatchmaking.hpp"
#include "platform/galaxy/INetworking.hpp"
#include "platform/galaxy/IStats.hpp"
#include "platform/galaxy/IUser.hpp"
#include "platform/galaxy/IUserStatsAndAchievementsRetrieveListener.hpp"
#include "platform/galaxy/UnavailableBackend.hpp"

using namespace platform::galaxy;
using Strings = std::vector<std::string>;

namespace {

// Writes what it hears into a shared log; may unregister another listener when it hears a sign-in.
struct Recorder : IAuthListener, IUserStatsAndAchievementsRetrieveListener, ILeaderboardsRetrieveListener {
  Recorder(Strings& log, std::string name) : log(log), name(std::move(name)) {}
  void onAuthSuccess() override {
    log.push_back(name + ": auth");
    // Runs while the sign-in answer is still being handed round, which tests a change to the
    // listener list in the middle of a delivery.
    if (other) Galaxy::listenerRegistrar().unregisterListener(ListenerType::Auth, other);
    // Asks for something new from inside a callback, to show in which processData call that answer
    // arrives.
    if (request) Galaxy::stats().requestLeaderboards();
  }
  void onAuthFailure(int32_t reason) override { log.push_back(name + ": auth failure " + std::to_string(reason)); }
  void onAuthLost() override { log.push_back(name + ": lost"); }
  void onUserStatsAndAchievementsRetrieveSuccess(GalaxyId id) override {
    log.push_back(name + ": stats " + std::to_string(id));
  }
  void onUserStatsAndAchievementsRetrieveFailure(GalaxyId, int32_t reason) override {
    log.push_back(name + ": stats failure " + std::to_string(reason));
  }
  void onLeaderboardsRetrieveSuccess() override { log.push_back(name + ": leaderboards"); }
  void onLeaderboardsRetrieveFailure(int32_t reason) override {
    log.push_back(name + ": leaderboards failure " + std::to_string(reason));
  }

  // A reference, so several recorders can write to one log and the order between them can be
  // checked. The log has to outlive them.
  Strings& log;
  std::string name;
  // Not owned. Null means that a sign-in unregisters nobody.
  Recorder* other = nullptr;
  bool request = false;
};

class ScriptedBackendTest : public ::testing::Test {
 protected:
  void SetUp() override { Galaxy::setBackend(sdk); }
  // Null brings back the default service, so no scripted state carries over into the next test.
  void TearDown() override { Galaxy::setBackend(nullptr); }
  // Leaves the service initialised but nobody signed in. The assertion ends only this helper when
  // it fails; the calling test still goes on.
  void start() {
    InitOptions o;
    o.configFilePath = ".";
    Galaxy::init(o);
    ASSERT_FALSE(Galaxy::getError());
  }

  std::shared_ptr<ScriptedBackend> sdk = std::make_shared<ScriptedBackend>();
  Strings log;
};

}  // namespace

TEST_F(ScriptedBackendTest, TheDefaultServiceNeverStarts) {
  // Replaces the fixture's scripted backend with the default one, which accepts calls but answers
  // them with an error.
  Galaxy::setBackend(nullptr);
  Galaxy::init(InitOptions{"1", "2", ".", "", "", 0});
  auto error = Galaxy::getError();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->type, Error::Type::Unavailable);
  EXPECT_EQ(error->message, UnavailableBackend::kMessage);
  EXPECT_FALSE(Galaxy::user().isSignedIn());
  EXPECT_TRUE(Galaxy::getError());
  Galaxy::processData();
  EXPECT_TRUE(Galaxy::getError());
}

TEST_F(ScriptedBackendTest, AnswersWaitForProcessDataAndOnesAskedMeanwhileForTheNext) {
  Recorder a(log, "a");
  a.request = true;
  start();
  Galaxy::listenerRegistrar().registerListener(ListenerType::Auth, &a);
  Galaxy::listenerRegistrar().registerListener(ListenerType::LeaderboardsRetrieve, &a);
  Galaxy::user().signInGalaxy();
  EXPECT_FALSE(Galaxy::user().isSignedIn());
  EXPECT_TRUE(log.empty());
  // The sign-in is delivered here, and the leaderboards request made during that delivery waits
  // for the next call. A listener that asks again on each answer therefore can't keep a single
  // processData call running for ever.
  Galaxy::processData();
  EXPECT_EQ(log, Strings{"a: auth"});
  EXPECT_TRUE(Galaxy::user().isSignedIn());
  Galaxy::processData();
  EXPECT_EQ(log, (Strings{"a: auth", "a: leaderboards"}));
  // The record of calls also holds the answers delivered, marked with "callback".
  EXPECT_EQ(sdk->calls().back(), "callback LeaderboardsRetrieveSuccess");
}

TEST_F(ScriptedBackendTest, EachCallReplacesTheErrorAndChecksTheServiceState) {
  // The same call climbs through the checks in turn: InvalidState before init, Unauthorized before
  // sign-in, InvalidState again until the statistics have arrived, InvalidArgument for an empty
  // name, and then success.
  Galaxy::stats().setAchievement("a");
  ASSERT_TRUE(Galaxy::getError());
  EXPECT_EQ(Galaxy::getError()->type, Error::Type::InvalidState);  // the query itself changes nothing
  start();
  Galaxy::stats().setAchievement("a");
  EXPECT_EQ(Galaxy::getError()->type, Error::Type::Unauthorized);
  Galaxy::user().signInGalaxy();
  Galaxy::processData();
  Galaxy::stats().setAchievement("a");
  EXPECT_EQ(Galaxy::getError()->type, Error::Type::InvalidState);  // statistics not retrieved
  Galaxy::stats().requestUserStatsAndAchievements();
  Galaxy::processData();
  Galaxy::stats().setAchievement("");
  EXPECT_EQ(Galaxy::getError()->type, Error::Type::InvalidArgument);
  Galaxy::stats().setAchievement("a");
  EXPECT_FALSE(Galaxy::getError());
  EXPECT_TRUE(sdk->storedAchievements().empty());  // set, not stored yet
  // Calls are made to fail by name. The failed store leaves the achievement set, so the second
  // attempt succeeds without setting it again.
  sdk->failingCalls = {"StoreStatsAndAchievements"};
  Galaxy::stats().storeStatsAndAchievements();
  EXPECT_EQ(Galaxy::getError()->type, Error::Type::Failure);
  sdk->failingCalls.clear();
  Galaxy::stats().storeStatsAndAchievements();
  EXPECT_EQ(sdk->storedAchievements(), Strings{"a"});
}

TEST_F(ScriptedBackendTest, PerCallListenersAndUnregisteredListeners) {
  Recorder a(log, "a"), b(log, "b"), own(log, "own");
  a.other = &b;  // a unregisters b while the sign-in answer is being delivered
  start();
  Galaxy::listenerRegistrar().registerListener(ListenerType::Auth, &a);
  Galaxy::listenerRegistrar().registerListener(ListenerType::Auth, &b);
  Galaxy::listenerRegistrar().registerListener(ListenerType::Auth, &a);  // once only
  EXPECT_EQ(sdk->listenerCount(ListenerType::Auth), 2);
  Galaxy::user().signInGalaxy();
  Galaxy::processData();
  // b was registered when the answer was queued and when its delivery began, yet it hears nothing,
  // because a removed it before its turn. Going through a copy of the list without checking it
  // again would call a listener that has already left.
  EXPECT_EQ(log, Strings{"a: auth"});

  log.clear();
  // The reason is read when the request is made, not when it is answered: it is reset before
  // processData runs, and the first request still fails with 1 while the second succeeds for user
  // 7.
  sdk->statsFailureReason = 1;
  Galaxy::stats().requestUserStatsAndAchievements(0, &own);
  sdk->statsFailureReason.reset();
  Galaxy::stats().requestUserStatsAndAchievements(7, &own);
  // Losing the sign-in is queued like any other answer, so it comes after the two statistics
  // answers. own was never registered and hears only the requests it was passed to, while a hears
  // the loss through its registration.
  sdk->loseAuth();
  Galaxy::processData();
  EXPECT_EQ(log, (Strings{"own: stats failure 1", "own: stats 7", "a: lost"}));
  EXPECT_FALSE(Galaxy::user().isSignedIn());
}

TEST_F(ScriptedBackendTest, ShutdownForgetsListenersAndPendingAnswers) {
  Recorder a(log, "a");
  start();
  Galaxy::listenerRegistrar().registerListener(ListenerType::Auth, &a);
  Galaxy::user().signInGalaxy();
  // The sign-in answer is still waiting at this point. It is dropped along with the listeners, so
  // the later processData has nothing to deliver and leaves only an error.
  Galaxy::shutdown();
  EXPECT_EQ(sdk->listenerCount(), 0);
  EXPECT_EQ(sdk->pendingCallbacks(), 0u);
  Galaxy::processData();
  EXPECT_TRUE(Galaxy::getError());
  EXPECT_TRUE(log.empty());
}

namespace {

// Hears lobby answers for the two-user tests.
struct LobbyRecorder : ILobbyCreatedListener, ILobbyEnteredListener, ILobbyListListener, ILobbyMemberStateListener {
  explicit LobbyRecorder(Strings& log) : log(log) {}
  void onLobbyCreated(GalaxyId lobby, LobbyCreateResult r) override {
    // Results are written as their numbers, so the expected strings below contain 0 where a lobby
    // was created or entered successfully.
    log.push_back("created " + std::to_string(lobby) + " " + std::to_string(static_cast<int>(r)));
  }
  void onLobbyEntered(GalaxyId lobby, LobbyEnterResult r) override {
    log.push_back("entered " + std::to_string(lobby) + " " + std::to_string(static_cast<int>(r)));
  }
  void onLobbyList(uint32_t count, LobbyListResult) override { log.push_back("list " + std::to_string(count)); }
  void onLobbyMemberStateChanged(GalaxyId, GalaxyId member, LobbyMemberStateChange c) override {
    log.push_back("member " + std::to_string(member) + " " + std::to_string(static_cast<int>(c)));
  }
  // Registers with whichever backend is installed at the time, so a guest's recorder has to call
  // this inside asGuest.
  void listen() {
    for (auto t : {ListenerType::LobbyCreated, ListenerType::LobbyEntered, ListenerType::LobbyList,
                   ListenerType::LobbyMemberState})
      Galaxy::listenerRegistrar().registerListener(t, this);
  }
  Strings& log;
};

// Two games in one process: `host` installed first, `guest` a second user of its service.
class TwoUsersTest : public ScriptedBackendTest {
 protected:
  void SetUp() override {
    ScriptedBackendTest::SetUp();
    guest = std::make_shared<ScriptedBackend>(sdk->service());
    // Set before the loop signs the guest in, so that the shared service knows the two users by
    // different ids.
    guest->userId = 555;
    // init, sign-in and processData act on the installed backend, so each one is installed before
    // it is started. The host is put back at the end, as the tests begin in its role.
    for (auto& b : {sdk, guest}) {
      Galaxy::setBackend(b);
      start();
      Galaxy::user().signInGalaxy();
      Galaxy::processData();
    }
    Galaxy::setBackend(sdk);
  }
  // Runs f as the guest's game.
  template <class F>
  void asGuest(F f) {
    // An assertion that fails inside f returns from f only, so the host's backend is still put
    // back afterwards.
    Galaxy::setBackend(guest);
    f();
    Galaxy::setBackend(sdk);
  }
  std::shared_ptr<ScriptedBackend> guest;
};

}  // namespace

TEST_F(TwoUsersTest, TheGuestFindsAndJoinsTheHostsLobbyAndTheHostHearsIt) {
  Strings hostLog, guestLog;
  LobbyRecorder hostEar(hostLog), guestEar(guestLog);
  hostEar.listen();
  Galaxy::matchmaking().createLobby(LobbyType::Public, 2, true, LobbyTopologyType::Star);
  Galaxy::processData();
  // The counter has already moved on past the lobby just created, hence the minus one.
  const GalaxyId lobby = sdk->nextLobbyId - 1;
  // Creating a lobby also enters its creator, and both answers arrive in one processData call, in
  // that order.
  EXPECT_EQ(hostLog, (Strings{"created " + std::to_string(lobby) + " 0", "entered " + std::to_string(lobby) + " 0"}));
  Galaxy::matchmaking().setLobbyData(lobby, "name", "Host's world");

  asGuest([&] {
    guestEar.listen();
    Galaxy::matchmaking().requestLobbyList(false);
    Galaxy::processData();
    ASSERT_EQ(guestLog, Strings{"list 1"});
    EXPECT_EQ(Galaxy::matchmaking().getLobbyByIndex(0), lobby);
    EXPECT_EQ(Galaxy::matchmaking().getLobbyData(lobby, "name"), "Host's world");
    EXPECT_EQ(Galaxy::matchmaking().getLobbyOwner(lobby), sdk->userId);
    Galaxy::matchmaking().joinLobby(lobby);
    Galaxy::processData();
  });
  EXPECT_EQ(guestLog.back(), "entered " + std::to_string(lobby) + " 0");
  // The shared service shows the new member at once, but the host's listener hears of it only when
  // the host calls processData itself.
  EXPECT_EQ(sdk->lobbies[lobby].members, (std::vector<GalaxyId>{sdk->userId, 555}));
  Galaxy::processData();
  // The last number is the kind of change: 1 follows the join here, 2 the leave below.
  EXPECT_EQ(hostLog.back(), "member 555 1");

  // Full now: the list leaves it out.
  guestLog.clear();
  // The lobby was made for two members and now has both, so the same request that found it before
  // finds none.
  asGuest([&] {
    Galaxy::matchmaking().requestLobbyList(false);
    Galaxy::processData();
  });
  EXPECT_EQ(guestLog, Strings{"list 0"});

  asGuest([&] { Galaxy::matchmaking().leaveLobby(lobby); });
  Galaxy::processData();
  EXPECT_EQ(hostLog.back(), "member 555 2");
}

TEST_F(TwoUsersTest, PacketsCrossThePipeInOrderPerChannelWithTheirSender) {
  // Packets a and b go to channel 0 with c on channel 1 between them, so reading channel 0 has to
  // skip over c and still keep a before b.
  const uint8_t a[] = {1, 2, 3}, b[] = {4}, c[] = {9, 9};
  EXPECT_TRUE(Galaxy::networking().sendP2PPacket(555, a, P2PSendType::Reliable, 0));
  EXPECT_TRUE(Galaxy::networking().sendP2PPacket(555, c, P2PSendType::Unreliable, 1));
  EXPECT_TRUE(Galaxy::networking().sendP2PPacket(555, b, P2PSendType::Reliable, 0));
  uint32_t size = 0;
  // Packets wait for their receiver, so the sender doesn't see its own.
  EXPECT_FALSE(Galaxy::networking().isP2PPacketAvailable(size, 0));  // nothing for the host
  asGuest([&] {
    uint8_t buf[8];
    GalaxyId from = 0;
    ASSERT_TRUE(Galaxy::networking().isP2PPacketAvailable(size, 0));
    EXPECT_EQ(size, 3u);
    // The buffer takes two of the packet's three bytes, and the third is lost: the next read on
    // this channel returns b, not the remainder.
    ASSERT_TRUE(Galaxy::networking().readP2PPacket(std::span<uint8_t>(buf, 2), size, from, 0));
    EXPECT_EQ(size, 2u);  // cut to the buffer
    EXPECT_EQ(from, sdk->userId);
    ASSERT_TRUE(Galaxy::networking().readP2PPacket(buf, size, from, 0));
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(buf[0], 4);
    // Channel 0 is empty now, although c is still waiting on channel 1.
    EXPECT_FALSE(Galaxy::networking().readP2PPacket(buf, size, from, 0));
    ASSERT_TRUE(Galaxy::networking().readP2PPacket(buf, size, from, 1));
    EXPECT_EQ(size, 2u);
  });
  // The service's list of sent packets runs across channels in sending order and keeps entries
  // that have been read, so index 1 is c.
  auto log = sdk->service()->sent();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_TRUE(log[0].reliable);
  EXPECT_FALSE(log[1].reliable);
  EXPECT_EQ(log[1].channel, 1);

  // Scripted refusals: one more send goes, then none.
  sdk->sendsBeforeFailure = 1;
  EXPECT_TRUE(Galaxy::networking().sendP2PPacket(555, b, P2PSendType::Reliable, 0));
  EXPECT_FALSE(Galaxy::networking().sendP2PPacket(555, b, P2PSendType::Reliable, 0));
  // Only the accepted packet is waiting; the refused one never reached the queue.
  EXPECT_EQ(sdk->service()->waiting(555, 0), 1u);
  // A stopped service sends and reads nothing; the packet calls are not in calls().
  sdk->sendsBeforeFailure = -1;
  // The limit on sends was lifted just before, so the refusal that follows comes from the shutdown
  // alone.
  Galaxy::shutdown();
  EXPECT_FALSE(Galaxy::networking().sendP2PPacket(555, b, P2PSendType::Reliable, 0));
  for (const auto& call : sdk->calls()) EXPECT_EQ(call.find("P2P"), std::string::npos) << call;
}

TEST_F(ScriptedBackendTest, TheDefaultServiceHasNoPackets) {
  Galaxy::setBackend(nullptr);
  const uint8_t a[] = {1};
  uint8_t buf[4];
  // Both start at 7, so the zeros expected at the end prove that the failing calls cleared them
  // and did not just leave them untouched.
  uint32_t size = 7;
  GalaxyId from = 7;
  EXPECT_FALSE(Galaxy::networking().sendP2PPacket(1, a, P2PSendType::Reliable, 0));
  EXPECT_FALSE(Galaxy::networking().isP2PPacketAvailable(size, 0));
  EXPECT_FALSE(Galaxy::networking().readP2PPacket(buf, size, from, 0));
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(from, 0u);
}
