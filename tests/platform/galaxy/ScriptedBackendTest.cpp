#include "platform/galaxy/ScriptedBackend.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "platform/galaxy/Galaxy.hpp"
#include "platform/galaxy/IAuthListener.hpp"
#include "platform/galaxy/ILeaderboardsRetrieveListener.hpp"
#include "platform/galaxy/IListenerRegistrar.hpp"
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
    if (other) Galaxy::listenerRegistrar().unregisterListener(ListenerType::Auth, other);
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

  Strings& log;
  std::string name;
  Recorder* other = nullptr;
  bool request = false;
};

class ScriptedBackendTest : public ::testing::Test {
 protected:
  void SetUp() override { Galaxy::setBackend(sdk); }
  void TearDown() override { Galaxy::setBackend(nullptr); }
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
  Galaxy::processData();
  EXPECT_EQ(log, Strings{"a: auth"});
  EXPECT_TRUE(Galaxy::user().isSignedIn());
  Galaxy::processData();
  EXPECT_EQ(log, (Strings{"a: auth", "a: leaderboards"}));
  EXPECT_EQ(sdk->calls().back(), "callback LeaderboardsRetrieveSuccess");
}

TEST_F(ScriptedBackendTest, EachCallReplacesTheErrorAndChecksTheServiceState) {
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
  EXPECT_EQ(log, Strings{"a: auth"});

  log.clear();
  sdk->statsFailureReason = 1;
  Galaxy::stats().requestUserStatsAndAchievements(0, &own);
  sdk->statsFailureReason.reset();
  Galaxy::stats().requestUserStatsAndAchievements(7, &own);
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
  Galaxy::shutdown();
  EXPECT_EQ(sdk->listenerCount(), 0);
  EXPECT_EQ(sdk->pendingCallbacks(), 0u);
  Galaxy::processData();
  EXPECT_TRUE(Galaxy::getError());
  EXPECT_TRUE(log.empty());
}
