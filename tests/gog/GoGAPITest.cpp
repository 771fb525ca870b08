/*
 * Drives GoGAPI against the scripted Galaxy service of the fixture and checks both its public
 * flags and the exact calls it makes. Requests only queue their answers; a call of frame() runs
 * the pump that init handed over, and the callbacks arrive inside it. A full sign-in therefore
 * takes init, one frame for the sign-in answer and one for the statistics and leaderboards. The
 * tests cover that path, its failures, a lost and repeated sign-in, shutdown, the id conversions,
 * and the handling of the credentials.
 */
#include "gog/GoGAPI.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "gog/GalaxyTestSupport.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"

using gog::GoGAPI;
using galaxytest::traces;
using platform::galaxy::ListenerType;
using Strings = std::vector<std::string>;

namespace {

class GoGAPITest : public galaxytest::GalaxyFixture {};

TEST_F(GoGAPITest, WithoutAGalaxyLibraryInitFailsAndEverythingAnswersFalse) {
  // Takes away the scripted service that SetUp installed, so init finds nothing to start.
  platform::galaxy::Galaxy::setBackend(nullptr);
  EXPECT_FALSE(start());
  EXPECT_EQ(traces(), Strings{"GOG Galaxy failed to load."});
  EXPECT_FALSE(GoGAPI::isInit);
  // The id is recorded although the start failed, so it says nothing about whether the service
  // runs; isInit does.
  EXPECT_EQ(GoGAPI::__appId, galaxytest::kClientId);
  EXPECT_TRUE(pumps.empty());
  EXPECT_FALSE(GoGAPI::runCallbacks());
  EXPECT_FALSE(GoGAPI::setAchievement("first_steps"));
  EXPECT_FALSE(GoGAPI::setLeaderboard("coins", 10));
  EXPECT_TRUE(GoGAPI::getUsername().isNull());
  GoGAPI::shutdown();  // nothing to shut down
}

TEST_F(GoGAPITest, AScriptedStartFailureTakesTheSamePathAndCreatesNothing) {
  sdk->failInit = true;
  EXPECT_FALSE(start());
  EXPECT_EQ(traces(), Strings{"GOG Galaxy failed to load."});
  // Init is the only request: after its failure no listener is registered and no sign-in asked
  // for, so nothing has to be undone.
  EXPECT_EQ(sdk->requests(), Strings{"Init(configFolder=.)"});
  EXPECT_EQ(sdk->listenerCount(), 0);
  EXPECT_TRUE(pumps.empty());
}

TEST_F(GoGAPITest, InitStartsTheServiceSignsInAndHandsOverThePump) {
  ASSERT_TRUE(start());
  const auto& options = sdk->lastInitOptions();
  EXPECT_EQ(options.clientID, galaxytest::kClientId);
  EXPECT_EQ(options.clientSecret, galaxytest::kClientSecret);
  EXPECT_EQ(options.configFilePath, ".");
  EXPECT_TRUE(options.storagePath.empty() && options.host.empty() && options.port == 0);
  // The sign-in listener, type 7, is registered before the sign-in is requested, so the answer has
  // someone to go to.
  EXPECT_EQ(sdk->requests(), (Strings{"Init(configFolder=.)", "RegisterListener(7)", "SignInGalaxy(requireOnline=false)"}));
  EXPECT_EQ(pumps.size(), 1u);
  EXPECT_TRUE(traces().empty());

  // A second init answers true at once and creates nothing.
  sdk->clearCalls();
  EXPECT_TRUE(start());
  // The full call record is empty, so a repeated init does not even query the service. A second
  // listener or pump would have callbacks handled twice.
  EXPECT_TRUE(sdk->calls().empty());
  EXPECT_EQ(sdk->listenerCount(ListenerType::Auth), 1);
  EXPECT_EQ(pumps.size(), 1u);
}

TEST_F(GoGAPITest, CallbacksArriveOnlyInsideTheFramePump) {
  ASSERT_TRUE(start());
  EXPECT_FALSE(GoGAPI::isLoggedIn);
  // The sign-in answer is already waiting, yet isLoggedIn stays false until a frame delivers it.
  EXPECT_EQ(sdk->pendingCallbacks(), 1u);

  sdk->clearCalls();
  frame();
  EXPECT_TRUE(GoGAPI::isLoggedIn);
  EXPECT_FALSE(GoGAPI::hasStats);
  EXPECT_FALSE(GoGAPI::hasLeaderboards);
  // The order within one frame: the pump processes data, the success callback asks whether the
  // player really is signed in, and only then are the two retrieval listeners registered and their
  // requests made. Those answers wait for the next frame.
  EXPECT_EQ(sdk->calls(), (Strings{"ProcessData", "callback AuthSuccess", "IsSignedIn", "RegisterListener(12)",
                                   "RegisterListener(15)", "RequestUserStatsAndAchievements(user=0)",
                                   "RequestLeaderboards()"}));

  frame();
  EXPECT_TRUE(GoGAPI::hasStats);
  EXPECT_TRUE(GoGAPI::hasLeaderboards);
  EXPECT_EQ(GoGAPI::getUsername(), "Scripted Player");
  EXPECT_TRUE(GoGAPI::runCallbacks());
}

TEST_F(GoGAPITest, SignInFailuresLeaveThePlayerSignedOut) {
  // The optional fields are failure reasons to script, empty meaning that the step succeeds. The
  // flags and the log after them are what is expected once both frames have run.
  struct Case {
    const char* what;
    std::optional<int32_t> authFailure;
    bool signedInAfterAuth;
    std::optional<int32_t> statsFailure, leaderboardsFailure;
    bool loggedIn, stats, leaderboards;
    Strings log;
  };
  // A sign-in answer counts only if the service then also reports the player as signed in, as the
  // second row shows. The two retrievals are independent: when one fails, the other's flag is
  // still set.
  const Case cases[] = {
      {"auth failure", 4, true, {}, {}, false, false, false, {"GoG Auth Failure: 4"}},
      {"success but not signed in", {}, false, {}, {}, false, false, false, {}},
      {"statistics retrieval fails", {}, true, 1, {}, true, false, true, {}},
      {"leaderboard retrieval fails", {}, true, {}, 1, true, true, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a fresh backend, so its scripted failures and its call record start empty and
    // the counts below cover this row alone.
    sdk = std::make_shared<platform::galaxy::ScriptedBackend>();
    platform::galaxy::Galaxy::setBackend(sdk);
    sdk->authFailureReason = c.authFailure;
    sdk->signedInAfterAuth = c.signedInAfterAuth;
    sdk->statsFailureReason = c.statsFailure;
    sdk->leaderboardsFailureReason = c.leaderboardsFailure;
    int ran = 0;
    GoGAPI::onLoggedIn = rt::fn([&ran] { ++ran; });
    traces().clear();
    ASSERT_TRUE(start());
    frame();
    frame();
    EXPECT_EQ(GoGAPI::isLoggedIn, c.loggedIn);
    EXPECT_EQ(GoGAPI::hasStats, c.stats);
    EXPECT_EQ(GoGAPI::hasLeaderboards, c.leaderboards);
    EXPECT_EQ(traces(), c.log);
    EXPECT_EQ(ran, c.loggedIn ? 1 : 0);
    // An unlock needs the sign-in and the statistics, a score the sign-in and the leaderboards. In
    // the third row the unlock is refused while the score is accepted.
    EXPECT_EQ(GoGAPI::setAchievement("a"), c.loggedIn && c.stats);
    EXPECT_EQ(GoGAPI::setLeaderboard("coins", 3), c.loggedIn && c.leaderboards);
    EXPECT_EQ(count("RequestUserStatsAndAchievements(user=0)"), c.loggedIn ? 1 : 0);
    // Without this shutdown the next row's init would answer true at once and not touch the new
    // backend.
    GoGAPI::shutdown();
    rt::ClassInfo::resetAllStatics();
  }
}

TEST_F(GoGAPITest, ALostSignInStopsUnlocksAndALaterSuccessRepeatsTheRequests) {
  signIn();
  // The loss is queued like any other callback and takes effect in the next frame.
  sdk->loseAuth();
  frame();
  EXPECT_FALSE(GoGAPI::isLoggedIn);
  EXPECT_FALSE(GoGAPI::setAchievement("a"));
  EXPECT_TRUE(GoGAPI::getUsername().isNull());

  // A new success goes through the whole sequence again, but the listeners from the first sign-in
  // are reused.
  sdk->queueAuthSuccess();
  frame();
  EXPECT_TRUE(GoGAPI::isLoggedIn);
  EXPECT_FALSE(GoGAPI::hasStats);  // reset by the new sign-in until the statistics come again
  EXPECT_FALSE(GoGAPI::setAchievement("a"));
  frame();
  EXPECT_TRUE(GoGAPI::setAchievement("a"));
  // One request comes from signIn and one from the repeated sign-in.
  EXPECT_EQ(count("RequestUserStatsAndAchievements(user=0)"), 2);
  EXPECT_EQ(count("RequestLeaderboards()"), 2);
  EXPECT_EQ(sdk->listenerCount(ListenerType::UserStatsAndAchievementsRetrieve), 1);  // made once
}

TEST_F(GoGAPITest, OnLoggedInRunsOnceAndIsClearedBeforeItRuns) {
  int first = 0, second = 0;
  rt::Ref<rt::Function> again = rt::fn([&second] { ++second; });
  GoGAPI::onLoggedIn = rt::fn([&] {
    ++first;
    // The slot must already be empty while the callback runs. Were it cleared afterwards, the
    // function stored on the next line would be lost.
    EXPECT_FALSE(GoGAPI::onLoggedIn);
    GoGAPI::onLoggedIn = again;
  });
  signIn();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(GoGAPI::onLoggedIn.get(), again.get());  // set inside the callback: kept for the next sign-in

  // A success that arrives while the player is still signed in runs the callback now in the slot,
  // and the slot is emptied again.
  sdk->queueAuthSuccess();
  frame();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(GoGAPI::onLoggedIn);
}

// A gain before the statistics is kept by the achievements store, which answers true although
// nothing goes to the service yet. When the statistics arrive, the waiting names are sent in one
// batch.
TEST_F(GoGAPITest, AchievementsGainedBeforeTheStatisticsAreUnlockedWhenTheyArrive) {
  auto store = rt::make<orvexfl::achievement::Achievements>(settings());
  ASSERT_TRUE(start());
  frame();  // signed in, statistics not here yet
  EXPECT_TRUE(store->gainAchievement("early_bird"));
  EXPECT_TRUE(store->gainAchievement("night_owl"));
  EXPECT_EQ(count("SetAchievement(early_bird)"), 0);

  sdk->clearCalls();
  frame();
  // Both names go out in the order gained, followed by a single store call for the pair.
  EXPECT_EQ(sdk->requests(), (Strings{"ProcessData", "SetAchievement(early_bird)", "SetAchievement(night_owl)",
                                      "StoreStatsAndAchievements"}));
  EXPECT_EQ(sdk->storedAchievements(), (Strings{"early_bird", "night_owl"}));

  // Once ready, one gain is one unlock and one store.
  sdk->clearCalls();
  EXPECT_TRUE(store->gainAchievement("deep_digger"));
  EXPECT_EQ(sdk->requests(), (Strings{"SetAchievement(deep_digger)", "StoreStatsAndAchievements"}));
}

TEST_F(GoGAPITest, SetAchievementsWithNoNamesStoresNothing) {
  signIn();
  sdk->clearCalls();
  // An iterator over no names and a null value are treated alike: the answer is false and the
  // service is not called at all.
  EXPECT_FALSE(GoGAPI::setAchievements(rt::Dynamic(rt::make<rt::DynArray>()->iterator())));
  EXPECT_FALSE(GoGAPI::setAchievements(rt::Dynamic()));
  EXPECT_TRUE(sdk->calls().empty());

  auto names = rt::make<rt::DynArray>();
  names->push(rt::Dynamic("a"));
  names->push(rt::Dynamic("b"));
  // Two names cost two unlock calls but only one store call at the end.
  EXPECT_TRUE(GoGAPI::setAchievements(rt::Dynamic(names->iterator())));
  EXPECT_EQ(sdk->requests(), (Strings{"SetAchievement(a)", "SetAchievement(b)", "StoreStatsAndAchievements"}));
}

TEST_F(GoGAPITest, ACallThatRecordsAnErrorMakesTheOperationAnswerFalse) {
  signIn();
  EXPECT_TRUE(GoGAPI::setLeaderboard("coins", 12));
  EXPECT_EQ(sdk->leaderboardScores().at("coins"), 12);
  EXPECT_EQ(count("SetLeaderboardScore(coins, 12, forceUpdate=false)"), 1);

  // Calls named here record an error in the service. A failing store makes the unlock and the
  // score both answer false, as each of them ends in a store.
  sdk->failingCalls = {"StoreStatsAndAchievements"};
  EXPECT_FALSE(GoGAPI::setAchievement("a"));
  EXPECT_FALSE(GoGAPI::setLeaderboard("coins", 13));
  sdk->failingCalls = {"GetPersonaName"};
  EXPECT_TRUE(GoGAPI::getUsername().isNull());
  sdk->failingCalls.clear();
  // The three are the store of the accepted score of 12 and the two that failed, the unlock and
  // the score of 13.
  EXPECT_EQ(count("StoreStatsAndAchievements"), 3);  // tried once each, never retried
}

TEST_F(GoGAPITest, AfterShutdownThePumpRemovesItselfAndInitMayStartAgain) {
  signIn();
  sdk->clearCalls();
  GoGAPI::shutdown();
  // The listeners are taken off in the order they were registered, and before the service itself
  // is shut down.
  EXPECT_EQ(sdk->requests(), (Strings{"UnregisterListener(7)", "UnregisterListener(12)", "UnregisterListener(15)",
                                      "Shutdown"}));
  EXPECT_FALSE(GoGAPI::isInit);
  EXPECT_FALSE(GoGAPI::isLoggedIn);
  EXPECT_TRUE(GoGAPI::getUsername().isNull());
  EXPECT_FALSE(GoGAPI::setAchievement("a"));
  // GoGAPI leaves its pump in the list. On the next frame the pump answers false, which is how the
  // frame loop knows to remove it.
  EXPECT_EQ(pumps.size(), 1u);
  frame();
  EXPECT_TRUE(pumps.empty());
  EXPECT_FALSE(GoGAPI::runCallbacks());

  sdk->clearCalls();
  // Starting again registers a new sign-in listener and hands over a new pump, so the count is one
  // again and not two.
  ASSERT_TRUE(start());
  EXPECT_EQ(sdk->listenerCount(ListenerType::Auth), 1);
  EXPECT_EQ(count("RegisterListener(7)"), 1);
  EXPECT_EQ(pumps.size(), 1u);
}

TEST_F(GoGAPITest, ShutdownFromInsideACallbackDropsTheRestOfTheFrame) {
  ASSERT_TRUE(start());
  // The shutdown happens while the frame is still delivering callbacks, with a second one waiting
  // behind the current one.
  GoGAPI::onLoggedIn = rt::fn([] { GoGAPI::shutdown(); });
  sdk->loseAuth();  // queued behind the sign-in answer; never delivered
  frame();
  EXPECT_FALSE(GoGAPI::isInit);
  EXPECT_EQ(sdk->listenerCount(), 0);
  // Callbacks show up in calls() but not in requests(), so the full record is searched.
  EXPECT_EQ(std::count(sdk->calls().begin(), sdk->calls().end(), "callback AuthLost"), 0);
}

TEST_F(GoGAPITest, ParseIdAndStringifyId) {
  struct Case {
    const char* text;
    int64_t id;
  };
  // The text may start with whitespace and one sign, and reading stops at the first character that
  // is no digit; no digits give 0. Values from 2^63 to 2^64-1 keep their 64 bits and so come out
  // negative. Larger ones stop at 2^64-1, which is -1 as a signed number, and those below -2^63
  // stop at INT64_MIN. Leading zeros do not count towards an overflow.
  const Case cases[] = {
      {"0", 0},
      {"12345", 12345},
      {"  \t\n42", 42},
      {"+7", 7},
      {"-7", -7},
      {"123abc", 123},
      {"12 34", 12},
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {"+-3", 0},
      {" - 3", 0},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", INT64_MIN},  // 2^63 keeps its bits
      {"18446744073709551615", -1},        // 2^64-1
      {"18446744073709551616", -1},        // past 2^64-1: the largest id
      {"99999999999999999999999", -1},
      {"-9223372036854775808", INT64_MIN},
      {"-9223372036854775809", INT64_MIN},  // below -2^63: the smallest
      {"00000000000000000000000000042", 42},
  };
  for (const auto& c : cases) EXPECT_EQ(GoGAPI::parseId(c.text), c.id) << c.text;

  // An id is printed as an unsigned 64-bit number, so a negative one gains 2^64: -1 becomes
  // 18446744073709551615. parseId maps that range back to the same bits, which is why the round
  // trip below holds for negative ids too.
  EXPECT_EQ(GoGAPI::stringifyId(0), "0");
  EXPECT_EQ(GoGAPI::stringifyId(46988301556733953), "46988301556733953");
  EXPECT_EQ(GoGAPI::stringifyId(INT64_MIN), "9223372036854775808");
  EXPECT_EQ(GoGAPI::stringifyId(-1), "18446744073709551615");
  // Every id reads back from its text, the unsigned range included ("gogid:" addresses).
  for (int64_t id : {int64_t{0}, int64_t{1}, int64_t{46988301556733953}, INT64_MAX, INT64_MIN, int64_t{-1},
                     int64_t{-46988301556733953}})
    EXPECT_EQ(GoGAPI::parseId(GoGAPI::stringifyId(id)), id) << id;
}

TEST_F(GoGAPITest, TheCredentialsNeverReachTheTraceLogOrTheCallRecord) {
  const std::string id = galaxytest::kClientId, secret = galaxytest::kClientSecret;
  auto leaks = [&] {
    for (const auto& line : traces())
      if (line.find(secret) != std::string::npos || line.find(id) != std::string::npos) return true;
    for (const auto& call : sdk->calls())
      if (call.find(secret) != std::string::npos || call.find(id) != std::string::npos) return true;
    return false;
  };
  // A failed start and a failed sign-in are scripted in turn because both write to the trace log.
  sdk->failInit = true;
  EXPECT_FALSE(start());
  sdk->failInit = false;
  sdk->authFailureReason = 5;
  ASSERT_TRUE(start());
  frame();
  // Two lines must be there, or the search for the credentials would pass merely because the log
  // was empty.
  EXPECT_EQ(traces().size(), 2u);  // the start failure and the sign-in failure
  EXPECT_FALSE(leaks());
}

// No credential is built into the program: they are settings of whoever
// ships it, read from the environment.
TEST_F(GoGAPITest, TheGameCredentialsComeFromTheEnvironmentAlone) {
  // The values are copied into saved because changing the environment may invalidate these
  // pointers. Later on keep is only tested for null, to tell an unset variable from an empty one.
  const char* keep[] = {std::getenv(GoGAPI::kClientIdVariable), std::getenv(GoGAPI::kClientSecretVariable)};
  const std::string saved[] = {keep[0] ? keep[0] : "", keep[1] ? keep[1] : ""};
  ::unsetenv(GoGAPI::kClientIdVariable);
  ::setenv(GoGAPI::kClientSecretVariable, "", 1);
  // An unset variable and an empty one give the same result, an empty string.
  EXPECT_EQ(GoGAPI::clientId(), "");
  EXPECT_EQ(GoGAPI::clientSecret(), "");
  ::setenv(GoGAPI::kClientIdVariable, "11111111111111111", 1);
  ::setenv(GoGAPI::kClientSecretVariable, "abc", 1);
  EXPECT_EQ(GoGAPI::clientId(), "11111111111111111");
  EXPECT_EQ(GoGAPI::clientSecret(), "abc");
  for (int i = 0; i < 2; ++i) {
    const char* name = i == 0 ? GoGAPI::kClientIdVariable : GoGAPI::kClientSecretVariable;
    if (keep[i])
      ::setenv(name, saved[i].c_str(), 1);
    else
      ::unsetenv(name);
  }
}

TEST_F(GoGAPITest, ScriptsReachTheMembersByNameButNotTheCredentials) {
  // Scripts know the class by this registered name, which differs from its C++ namespace.
  const auto* info = rt::ClassInfo::byName("com.tamsinvoll.gog.GoGAPI");
  ASSERT_NE(info, nullptr);
  const rt::Dynamic cls(info->value());
  // Ids cross to scripts as 64-bit integers, so the conversions give the same results by name as
  // when called directly.
  EXPECT_EQ(rt::Reflect::callField(cls, rt::Atom("parseId"), {rt::Dynamic("18446744073709551615")}),
            rt::Dynamic::int64(-1));
  EXPECT_EQ(rt::Reflect::callField(cls, rt::Atom("stringifyId"), {rt::Dynamic::int64(INT64_MIN)}),
            rt::Dynamic("9223372036854775808"));
  // init gets the fixture's adder through reflection, so the pump lands in the same list and the
  // frame below can deliver the sign-in.
  EXPECT_EQ(rt::Reflect::callField(cls, rt::Atom("init"), {rt::Dynamic("1"), rt::Dynamic("2"), rt::Dynamic(adder)}),
            rt::Dynamic(true));
  EXPECT_EQ(rt::Reflect::field(cls, rt::Atom("isInit")), rt::Dynamic(true));
  EXPECT_EQ(rt::Reflect::field(cls, rt::Atom("__appId")), rt::Dynamic("1"));
  frame();
  EXPECT_EQ(rt::Reflect::callField(cls, rt::Atom("getUsername"), {}), rt::Dynamic("Scripted Player"));
  // The two credential readers are kept out of the reflected fields, so a script cannot look them
  // up by name, although __appId is visible.
  for (const char* hidden : {"clientId", "clientSecret"}) EXPECT_FALSE(rt::Reflect::hasField(cls, rt::Atom(hidden)));
}

}  // namespace
