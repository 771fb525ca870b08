// Two joined games build on one spot at the same frame: a host and two
// joined programs, Kit and Ash, who both stand where they came in and build
// a furnace three tiles to their left from the developer console at their
// frame 880. The host takes whichever request reaches it first; the other
// game is answered with that furnace's id (or the later one replaces the
// first, when its game had already heard of it) and keeps only the one the
// host kept. Once the world has settled, each game writes the digest of its
// world and both joined games' equal the host's; the host's save holds the
// meadow's furnace and one built furnace, never two.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Kelvane/MultiplayerPrograms.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "orvex/pack/AABBObjectList.hpp"

namespace {

using namespace multiplayer_programs;

class PlacementRefusedProgramTest : public MultiplayerProgramFixture {};

// Frames, at 30 a second on each program's fixed clock. The host listens by
// its frame 460 or so; both joiners start then and ask to come in by their
// frame 300; the host answers "Yes" at its frames 760 to 1060, one answer
// each 60 frames, so both questions are answered whenever they came. The
// joiners confirm their appearance at their frame 800, build at 880, write
// their digests at 1100 and leave at 1400; the host writes its digest at its
// frame 1600 (once the world has settled, while both joiners are still in)
// and ends at 1640 with its save. About a minute in all. What one needs of
// another is waited for: the host's answer to each question as it shows (from 750),
// each joiner's look for being let in (from 700), its building for the
// host's world (from 870), the host's digest for both joiners' (from 1590)
// and each joiner's end for the host's digest (from 1390).
TEST_F(PlacementRefusedProgramTest, TwoGamesBuildingOnOneSpotEndWithTheHostsWorldAndOneStructure) {
  constexpr int kBuild = 880, kJoinerDigest = 1100, kJoinerEnd = 1400, kHostDigest = 1600, kHostEnd = 1640;
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  // The host is asked about one newcomer at a time: each question is answered once it shows.
  std::string hostInput = kHostTheNewGameByKeys + onceAsked(750, 1) + answerYes(760) + onceAsked(810, 2) + answerYes(820);
  for (int t = 880; t <= 1060; t += 60) hostInput += answerYes(t);
  for (const char* name : {"Kit", "Ash"})
    hostInput += onceLogSays(kHostDigest - 10, std::string(name) + ".log",
                             "Digest at frame " + std::to_string(kJoinerDigest) + ":");
  const std::filesystem::path hostDigest = dir_ / "host.digest";
  Started& host = start("refused_host", home_, hostInput, kHostEnd, dir_ / "program.log", 30, port,
                        {"--digest-at", std::to_string(kHostDigest), "--digest-file", hostDigest.string()});
  ASSERT_GT(host.pid, 0);
  ASSERT_TRUE(waitForHosting(host, port, std::chrono::minutes(2) * kSlowdown)) << "the host never listened\n" << tail(log());

  const std::string build = consoleLine(kBuild, R"(<structure id="furnace" x="-3" y="0"/>)");
  struct Joiner {
    const char* name;
    Started* program;
    std::filesystem::path log, digest;
  };
  std::vector<Joiner> joiners;
  for (const char* name : {"Kit", "Ash"}) {
    const std::filesystem::path log = dir_ / (std::string(name) + ".log"),
                                digest = dir_ / (std::string(name) + ".digest");
    Started& p = start(std::string("refused_") + name, dir_ / (std::string(name) + "_home"),
                       joinAs(name) + onceLetIn(700, std::string(name) + ".log") + lookConfirmed(800) +
                           onceInTheWorld(kBuild - 10, std::string(name) + ".log") + build +
                           onceLogSays(kJoinerEnd - 10, "program.log", "Digest at frame " + std::to_string(kHostDigest) + ":"),
                       kJoinerEnd, log, 30, port,
                       {"--digest-at", std::to_string(kJoinerDigest), "--digest-file", digest.string()});
    ASSERT_GT(p.pid, 0) << name << " did not start";
    joiners.push_back({name, &p, log, digest});
  }
  for (Joiner& j : joiners) EXPECT_EQ(finish(*j.program, std::chrono::minutes(2) * kSlowdown), 0) << j.name;
  EXPECT_EQ(finish(host, std::chrono::minutes(1) * kSlowdown), 0);

  const std::string hostLog = log(), hostHash = digestIn(hostLog, kHostDigest), hostListing = readFile(hostDigest);
  ASSERT_FALSE(hostHash.empty()) << tail(hostLog);
  expectNoErrors({hostLog});
  for (const Joiner& j : joiners) {
    SCOPED_TRACE(j.name);
    const std::string text = readFile(j.log), hash = digestIn(text, kJoinerDigest), listing = readFile(j.digest);
    expectNoErrors({text});
    ASSERT_FALSE(hash.empty()) << tail(text);
    EXPECT_NE(hostListing.find(std::string("player ") + j.name + " "), std::string::npos) << "in the host's world";
    EXPECT_EQ(hash, hostHash) << "only on " << j.name << ":\n"
                              << missingLines(listing, hostListing) << "only on the host:\n"
                              << missingLines(hostListing, listing);
  }

  // How the race went: the host gave the later request the first furnace's
  // id and that game took its own out of its world; or the later game had
  // heard of the first furnace before it built and replaced it (its removal
  // reaching the host first).
  const bool matched = hostLog.find("stands there already") != std::string::npos;
  int gaveUp = 0;
  for (const Joiner& j : joiners)
    if (readFile(j.log).find("was refused by the host and leaves this world") != std::string::npos) ++gaveUp;
  EXPECT_EQ(gaveUp, matched ? 1 : 0) << "the game that lost the race, and only it, gave its furnace up";
  std::printf("[placement] %s\n", matched ? "the host matched the later request with the first furnace"
                                           : "the later game replaced the first furnace");

  // The host's save: the meadow's furnace and one of the two built.
  testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.area);
  int furnaces = 0;
  for (const auto& b : game.area->structures->objectList->items())
    if (auto st = rt::as<mining::structure::Structure>(b); st && st->infoId() == rt::String("furnace")) ++furnaces;
  EXPECT_EQ(furnaces, 2) << "the meadow's furnace and one built on the spot";
}

}  // namespace
