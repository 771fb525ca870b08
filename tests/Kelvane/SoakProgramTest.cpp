// A host and a joined game playing over a lossy network: the joiner reaches
// the host through the network-condition relay, which loses 5% of the
// datagrams each way, delays them by 10 to 20 ms and sends some out of
// order (the stream goes through whole). The joined player walks and digs a
// little; once its input has ended and the world has settled, each program
// writes the digest of its world, and the two agree: every change the joined
// game made reached the host, and the host's world reached the joined game.
// A table of the link's conditions (none, 20% loss, much reordering, a
// 2-second stall, a joiner killed mid-session that starts again and
// rejoins) runs the same pair under each, by hand; its killed joiner's row
// runs alone in every run.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Kelvane/MultiplayerPrograms.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "support/LossyRelay.hpp"

namespace {

using namespace multiplayer_programs;

class SoakProgramTest : public MultiplayerProgramFixture {
 protected:
  std::string read(const std::filesystem::path& path) const {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

// Frames: the host lets the joiner in at its frame 1500 (as in the other
// multiplayer tests); the joiner, started once the host listens (its frame 0
// near the host's 460), confirms its appearance at its frame 1600, steps
// right and digs down from 1700, and stops at 1790. It writes its digest at
// its frame 2000 and leaves at 3000; the host writes its own at its frame
// 2900 and ends at 3900. The order is waited for, not timed: the joiner's
// look waits until it is let in (from 1450) and its digging for the host's
// world (from 1690), the host's digest for the joiner's (from 2890), the
// joiner's end for the host's digest (from 2990) and the host's last
// frames for the joiner's end (from 3800).
TEST_F(SoakProgramTest, AHostAndAJoinerAgreeOnTheWorldOverALossyNetwork) {
  constexpr int kJoinerDigest = 2000, kHostDigest = 2900;
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  const std::filesystem::path hostDigest = dir_ / "host.digest", joinerDigest = dir_ / "joiner.digest";
  const std::string hostInput = onceLogSays(kHostDigest - 10, "joiner.log",
                                            "Digest at frame " + std::to_string(kJoinerDigest) + ":") +
                                waitFor(3800, "joiner_gone");
  Started* hosting = startHost("soak_host", hostInput, 3900, port,
                               {"--digest-at", std::to_string(kHostDigest), "--digest-file", hostDigest.string()});
  ASSERT_TRUE(hosting);
  Started& host = *hosting;
  testsupport::LossyRelay relay(port, {.loss = 0.05, .delayMs = 10, .jitterMs = 10, .reorder = 0.05}, 11,
                                std::chrono::minutes(5));
  const std::string walkAndDig = "1700 key down Right\n1712 key down Down\n1716 key up Right\n1790 key up Down\n";
  Started& joiner = start("soak_joiner", dir_ / "joiner_home",
                          joinAs("Kit") + onceLetIn(1450, "joiner.log") + lookConfirmed(1600) +
                              onceInTheWorld(1690, "joiner.log") + walkAndDig +
                              onceLogSays(2990, "program.log", "Digest at frame " + std::to_string(kHostDigest) + ":"),
                          3000, dir_ / "joiner.log", 30, relay.port(),
                          {"--digest-at", std::to_string(kJoinerDigest), "--digest-file", joinerDigest.string()});
  ASSERT_GT(joiner.pid, 0);
  EXPECT_EQ(finish(joiner, std::chrono::minutes(3)), 0);
  signal("joiner_gone");
  EXPECT_EQ(finish(host, std::chrono::minutes(3)), 0);
  relay.stop();

  const std::string joined = logOf("joiner.log"), hosted = log();
  expectNoErrors({joined, hosted});
  EXPECT_EQ(joined.find("Disconnect: "), std::string::npos) << "the joiner stayed until it left by itself";
  const std::string joinerHash = digestIn(joined, kJoinerDigest), hostHash = digestIn(hosted, kHostDigest);
  ASSERT_FALSE(joinerHash.empty()) << joined;
  ASSERT_FALSE(hostHash.empty());
  const std::string joinerListing = read(joinerDigest), hostListing = read(hostDigest);
  // Both games list both players, the one who joined having dug.
  EXPECT_NE(hostListing.find("player Kit "), std::string::npos) << hostListing.substr(0, 2000);
  EXPECT_NE(joinerListing.find("player Wren "), std::string::npos) << joinerListing.substr(0, 2000);
  EXPECT_NE(joinerListing.find("item grass "), std::string::npos) << "the joined player dug grass";
  EXPECT_EQ(joinerHash, hostHash) << "only on the joined game:\n"
                                  << missingLines(joinerListing, hostListing) << "only on the host:\n"
                                  << missingLines(hostListing, joinerListing);
  // The datagrams went through the relay, and it lost some of them.
  const auto up = relay.counts(testsupport::LossyRelay::kToHost), down = relay.counts(testsupport::LossyRelay::kToJoiner);
  EXPECT_EQ(relay.linksAccepted(), 1);
  EXPECT_GT(up.forwarded, 0u);
  EXPECT_GT(down.forwarded, 0u);
  EXPECT_GT(up.dropped + down.dropped, 0u);
  EXPECT_GT(up.streamBytes, 0u);
}

// The harness's conditions, each on its own host and joiner, the pairs side
// by side: no loss, 20% loss, much reordering, a 2-second stall of the
// joiner's link while it digs (the relay is made as the joiner starts, whose
// play begins some 57 s later at 30 frames a second; the stall from 58 s
// holds its datagrams and its stream), and a joiner killed (SIGKILL) once it
// has dug, which starts again from its own data home and rejoins as the
// player it was (with the secret its first login was handed). Frames as above; each pair ends with equal digests.
class SoakConditionsTest : public SoakProgramTest {
 protected:
  static constexpr int kJoinerDigest = 2000, kHostDigest = 2900, kHostEnd = 3900;
  // The killed joiner's row runs sooner: its host answers "Yes" at its
  // frames 900 to 1380, one answer each 60 frames, so the question (asked
  // near the host's 760) is answered whenever it came; the joiner confirms
  // its appearance at its frame 1250, walks and digs from 1350 to 1440,
  // writes a digest at 1500 and is killed as soon as that shows in its log
  // (near the host's 1960). The new program is let in without a question
  // (the host knows the player) by its frame 400 or so, writes its digest at
  // 700 (near the host's 2800) and leaves at 1100; the host writes its own
  // at 3000 and ends at 3400.
  static constexpr int kKilledAt = 1500, kRejoinedDigest = 700, kRejoinedEnd = 1100, kKillHostDigest = 3000,
                       kKillHostEnd = 3400;
  using Conditions = testsupport::LossyRelay::Conditions;
  struct Case {
    const char* name;
    Conditions conditions;
    bool killed = false;
    int port = 0;
    Started* host = nullptr;
    Started* joiner = nullptr;
    Started* rejoiner = nullptr;
    std::unique_ptr<testsupport::LossyRelay> relay{};

    int hostDigest() const { return killed ? kKillHostDigest : kHostDigest; }
    // The game whose digest is compared with the host's.
    std::string comparedLog() const { return std::string(name) + (killed ? "_rejoiner.log" : "_joiner.log"); }
    std::string comparedDigest() const { return std::string(name) + (killed ? "_rejoiner.digest" : "_joiner.digest"); }
    int comparedFrame() const { return killed ? kRejoinedDigest : kJoinerDigest; }
  };

  std::string path(const std::string& file) const { return (dir_ / file).string(); }

  // Each step that needs another program waits for it, as in the test
  // above: the host's answers for the question, the joiner's look for being
  // let in and its digging for the world, each digest for the one it is
  // compared with to have been written first (the host's after the joined
  // game's, which stays until the host's), the rejoined game's digest for
  // the world, and the host's last frames for the joined games' end.
  void run(std::vector<Case>& cases) {
    const std::string walkAndDig = "1700 key down Right\n1712 key down Down\n1716 key up Right\n1790 key up Down\n";
    std::vector<int> taken;
    for (Case& c : cases) {
      for (int attempt = 0; attempt < 20 && c.port <= 0; ++attempt) {
        const int p = freePortPair();
        if (p > 0 && std::none_of(taken.begin(), taken.end(), [p](int q) { return std::abs(p - q) < 2; })) c.port = p;
      }
      ASSERT_GT(c.port, 0) << c.name << ": no free port pair";
      taken.push_back(c.port);
      const std::string name = c.name, hostLog = name + "_host.log";
      const std::string hostInput = kHostTheNewGameByKeys + onceLogSays(1490, hostLog, " asks to come in") +
                                    press(1500, "Left") + press(1510, "Return") +
                                    onceLogSays(kHostDigest - 10, name + "_joiner.log",
                                                "Digest at frame " + std::to_string(kJoinerDigest) + ":") +
                                    waitFor(kHostEnd - 100, name + "_gone");
      std::string soonerHost = kHostTheNewGameByKeys + onceLogSays(890, hostLog, " asks to come in");
      for (int t = 900; t <= 1380; t += 60) soonerHost += press(t, "Left") + press(t + 2, "Return");
      soonerHost += onceLogSays(kKillHostDigest - 10, name + "_rejoiner.log",
                                "Digest at frame " + std::to_string(kRejoinedDigest) + ":") +
                    waitFor(kKillHostEnd - 100, name + "_gone");
      c.host = &start(name + "_host", dir_ / (name + "_host_home"), c.killed ? soonerHost : hostInput,
                      c.killed ? kKillHostEnd : kHostEnd,
                      dir_ / (name + "_host.log"), 30, c.port,
                      {"--digest-at", std::to_string(c.hostDigest()), "--digest-file", path(name + "_host.digest")});
      ASSERT_GT(c.host->pid, 0) << c.name;
    }
    for (Case& c : cases) {
      const std::string name = c.name;
      ASSERT_TRUE(waitForHosting(*c.host, c.port, std::chrono::minutes(2)))
          << c.name << ": the host never listened\n" << logOf((name + "_host.log").c_str());
      c.relay = std::make_unique<testsupport::LossyRelay>(c.port, c.conditions, 31, std::chrono::minutes(7));
      const int digestAt = c.killed ? kKilledAt : kJoinerDigest;
      const std::string joinerLog = name + "_joiner.log", hostLog = name + "_host.log";
      const std::string soonerJoiner = joinAs("Kit") + onceLetIn(1100, joinerLog) + lookConfirmed(1250) +
                                       onceInTheWorld(1340, joinerLog) +
                                       "1350 key down Right\n1362 key down Down\n1366 key up Right\n1440 key up Down\n";
      const std::string joinerInput = joinAs("Kit") + onceLetIn(1450, joinerLog) + lookConfirmed(1600) +
                                      onceInTheWorld(1690, joinerLog) + walkAndDig +
                                      onceLogSays(2990, hostLog, "Digest at frame " + std::to_string(kHostDigest) + ":");
      c.joiner = &start(name + "_joiner", dir_ / (name + "_joiner_home"),
                        c.killed ? soonerJoiner : joinerInput, 3000, dir_ / (name + "_joiner.log"), 30, c.relay->port(),
                        {"--digest-at", std::to_string(digestAt), "--digest-file", path(name + "_joiner.digest")});
      ASSERT_GT(c.joiner->pid, 0) << c.name;
    }
    // Each joiner to be killed: killed the moment its digest shows (it has
    // dug and still plays), then the same player starts again from a new
    // program through the same relay.
    for (Case& c : cases) {
      if (!c.killed) continue;
      const std::string name = c.name, mark = "Digest at frame " + std::to_string(kKilledAt) + ":";
      const auto deadline = Clock::now() + std::chrono::minutes(4);
      while (Clock::now() < deadline && running(*c.joiner) && logOf((name + "_joiner.log").c_str()).find(mark) ==
                                                                   std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ASSERT_TRUE(running(*c.joiner)) << c.name << ": ended before it was killed\n"
                                      << logOf((name + "_joiner.log").c_str());
      ASSERT_NE(logOf((name + "_joiner.log").c_str()).find(mark), std::string::npos) << c.name << ": never dug";
      ASSERT_EQ(::kill(c.joiner->pid, SIGKILL), 0);
      EXPECT_EQ(finish(*c.joiner, std::chrono::seconds(10)), -1) << c.name << ": killed, not ended";
      const std::string rejoinerInput =
          joinAs("Kit") + onceInTheWorld(kRejoinedDigest - 10, name + "_rejoiner.log") +
          onceLogSays(kRejoinedEnd - 10, name + "_host.log", "Digest at frame " + std::to_string(kKillHostDigest) + ":");
      c.rejoiner = &startAgain(name + "_rejoiner", dir_ / (name + "_joiner_home"), rejoinerInput, kRejoinedEnd,
                               dir_ / (name + "_rejoiner.log"), 30, c.relay->port(),
                               {"--digest-at", std::to_string(kRejoinedDigest), "--digest-file",
                                path(name + "_rejoiner.digest")});
      ASSERT_GT(c.rejoiner->pid, 0) << c.name;
    }
    for (Case& c : cases) {
      if (!c.killed) { EXPECT_EQ(finish(*c.joiner, std::chrono::minutes(4)), 0) << c.name; }
      if (c.rejoiner) { EXPECT_EQ(finish(*c.rejoiner, std::chrono::minutes(3)), 0) << c.name; }
      signal(std::string(c.name) + "_gone");
      EXPECT_EQ(finish(*c.host, std::chrono::minutes(2)), 0) << c.name;
    }
    for (Case& c : cases) {
      c.relay->stop();
      SCOPED_TRACE(c.name);
      const std::string name = c.name;
      const std::string joined = logOf(c.comparedLog().c_str()), hosted = logOf((name + "_host.log").c_str());
      expectNoErrors({joined, hosted});
      EXPECT_EQ(joined.find("Disconnect: "), std::string::npos) << joined;
      const std::string joinerHash = digestIn(joined, c.comparedFrame()), hostHash = digestIn(hosted, c.hostDigest());
      ASSERT_FALSE(joinerHash.empty()) << joined;
      ASSERT_FALSE(hostHash.empty()) << hosted;
      const std::string joinerListing = read(dir_ / c.comparedDigest()),
                        hostListing = read(dir_ / (name + "_host.digest"));
      EXPECT_NE(joinerListing.find("item grass "), std::string::npos) << "the joined player dug grass";
      EXPECT_EQ(joinerHash, hostHash) << "only on the joined game:\n"
                                      << missingLines(joinerListing, hostListing) << "only on the host:\n"
                                      << missingLines(hostListing, joinerListing);
      const auto up = c.relay->counts(testsupport::LossyRelay::kToHost),
                 down = c.relay->counts(testsupport::LossyRelay::kToJoiner);
      std::printf("[soak] %-8s up %llu forwarded %llu dropped %llu reordered; down %llu forwarded %llu dropped %llu "
                  "reordered\n",
                  c.name, static_cast<unsigned long long>(up.forwarded), static_cast<unsigned long long>(up.dropped),
                  static_cast<unsigned long long>(up.reordered), static_cast<unsigned long long>(down.forwarded),
                  static_cast<unsigned long long>(down.dropped), static_cast<unsigned long long>(down.reordered));
      if (c.conditions.loss > 0 || c.conditions.stallAtMs >= 0) { EXPECT_GT(up.dropped + down.dropped, 0u); }
      if (c.conditions.reorder > 0) { EXPECT_GT(up.reordered + down.reordered, 0u); }
      if (c.killed) {
        // The host dropped the dead game and took the new one; its save
        // holds the player once, with what it dug before it was killed.
        EXPECT_EQ(c.relay->linksAccepted(), 2) << "the killed game and the new one";
        EXPECT_NE(hostListing.find("player Kit "), std::string::npos);
        home_ = dir_ / (name + "_host_home");
        testsupport::SavedGame game = readLastSave();
        ASSERT_TRUE(game.area && game.player && game.remotePlayers);
        ASSERT_TRUE(game.remotePlayers->exists(rt::String("Kit"))) << "the host's save keeps the rejoined player";
        auto kit = game.remotePlayers->get(rt::String("Kit")).as<mining::Player>();
        ASSERT_TRUE(kit);
        EXPECT_GE(kit->getItemCount(rt::String("grass")), 1) << "the grass it dug before it was killed";
      }
      if (HasFailure())
        ADD_FAILURE() << "joined log (end):\n" << joined.substr(joined.size() > 3000 ? joined.size() - 3000 : 0);
    }
  }
};

// The whole table, some ten programs at once for some two and a half minutes
// on a loaded machine: a run by hand, CRAGMERE_SOAK_CONDITIONS=1 turns it on.
TEST_F(SoakConditionsTest, EachConditionOfTheLinkEndsWithEqualDigests) {
  if (!std::getenv("CRAGMERE_SOAK_CONDITIONS")) GTEST_SKIP() << "a run by hand: set CRAGMERE_SOAK_CONDITIONS=1";
  std::vector<Case> cases;
  cases.push_back({"clear", {}});
  cases.push_back({"loss20", {.loss = 0.2, .delayMs = 10, .jitterMs = 10, .reorder = 0.05}});
  cases.push_back({"reorder", {.loss = 0, .delayMs = 10, .jitterMs = 30, .reorder = 0.3}});
  cases.push_back(
      {"stall", {.loss = 0.05, .delayMs = 10, .jitterMs = 10, .reorder = 0.05, .stallAtMs = 58000, .stallForMs = 2000}});
  cases.push_back({"killed", {.loss = 0.05, .delayMs = 10, .jitterMs = 10, .reorder = 0.05}, true});
  run(cases);
}

// The killed joiner's row alone, in every run (CRAGMERE_SOAK_CONDITIONS=0
// skips it).
TEST_F(SoakConditionsTest, AJoinerKilledMidSessionStartsAgainRejoinsAndEndsWithEqualDigests) {
  if (const char* v = std::getenv("CRAGMERE_SOAK_CONDITIONS"); v && std::string(v) == "0")
    GTEST_SKIP() << "CRAGMERE_SOAK_CONDITIONS=0";
  std::vector<Case> cases;
  cases.push_back({"killed", {.loss = 0.05, .delayMs = 10, .jitterMs = 10, .reorder = 0.05}, true});
  run(cases);
}

}  // namespace
