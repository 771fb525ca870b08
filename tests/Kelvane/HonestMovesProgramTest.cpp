// A joined player's honest play is all taken by the host, which holds each
// joined player to where its game could have put it: Kit walks, digs down
// and falls into its hole, is taken to the hamlet and back to the meadow by
// the loaded data's own teleports (their targets, as the warden's path and
// the hamlet's signpost give them), and walks on; in a second game Kit uses
// a wayfinder stone, whose script changes shared state. The host refuses
// nothing (no "Message Error" in either log, no refused position of Kit)
// and both games' digests agree.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "Kelvane/MultiplayerPrograms.hpp"
#include "Kelvane/QuarryRoute.hpp"

namespace {

using namespace multiplayer_programs;

class HonestMovesProgramTest : public MultiplayerProgramFixture {
 protected:
  // What both games listed at their digests.
  struct Listings {
    std::string host, joiner;
  };

  // The host lets Kit in at its 1500; Kit confirms its look at its 1600 and
  // plays `play` from its 1700 on, writes its digest at `joinerDigest` and
  // leaves at `joinerDigest` + 1000, once the host's is written; the host
  // writes its digest at `joinerDigest` + 700, once Kit's is written, and
  // ends 1000 frames after that, once Kit is gone. Nothing is refused and
  // both digests agree.
  Listings playAndCompare(const std::string& play, int joinerDigest) {
    const int hostDigest = joinerDigest + 700, joinerEnd = joinerDigest + 1000, hostEnd = hostDigest + 1000;
    const int port = freePortPair();
    EXPECT_GT(port, 0) << "no free port pair";
    if (port <= 0) return {};
    const std::filesystem::path hostFile = dir_ / "host.digest", joinerFile = dir_ / "joiner.digest";
    const std::string hostInput =
        onceLogSays(hostDigest - 10, "joiner.log", "Digest at frame " + std::to_string(joinerDigest) + ":") +
        waitFor(hostEnd - 100, "joiner_gone");
    Started* hosting = startHost("honest_host", hostInput, hostEnd, port,
                                 {"--digest-at", std::to_string(hostDigest), "--digest-file", hostFile.string()});
    EXPECT_TRUE(hosting);
    if (!hosting) return {};
    Started& host = *hosting;
    Started& joiner =
        start("honest_joiner", dir_ / "joiner_home",
              joinAs("Kit") + onceLetIn(1450, "joiner.log") + lookConfirmed(1600) + onceInTheWorld(1690, "joiner.log") +
                  play + onceLogSays(joinerEnd - 10, "program.log", "Digest at frame " + std::to_string(hostDigest) + ":"),
              joinerEnd, dir_ / "joiner.log", 30, port,
              {"--digest-at", std::to_string(joinerDigest), "--digest-file", joinerFile.string()});
    EXPECT_GT(joiner.pid, 0);
    if (joiner.pid <= 0) return {};
    EXPECT_EQ(finish(joiner, std::chrono::minutes(3) * kSlowdown), 0);
    signal("joiner_gone");
    EXPECT_EQ(finish(host, std::chrono::minutes(3) * kSlowdown), 0);

    const std::string joined = logOf("joiner.log"), hosted = log();
    expectNoErrors({joined, hosted});
    EXPECT_EQ(hosted.find("Message Error"), std::string::npos) << tail(hosted, 4000);
    EXPECT_EQ(hosted.find("position from Kit"), std::string::npos) << "a move of Kit was refused";
    EXPECT_EQ(joined.find("Disconnect: "), std::string::npos) << "the joiner stayed until it left by itself";
    const std::string joinerHash = digestIn(joined, joinerDigest), hostHash = digestIn(hosted, hostDigest);
    EXPECT_FALSE(joinerHash.empty()) << tail(joined, 4000);
    EXPECT_FALSE(hostHash.empty()) << tail(hosted, 4000);
    Listings out{readFile(hostFile), readFile(joinerFile)};
    EXPECT_NE(out.host.find("player Kit "), std::string::npos) << out.host.substr(0, 2000);
    EXPECT_EQ(joinerHash, hostHash) << "only on the joined game:\n"
                                    << missingLines(out.joiner, out.host) << "only on the host:\n"
                                    << missingLines(out.host, out.joiner);
    return out;
  }
};

// Kit walks right from 1700, digs down from 1760 to 1840 (falling into the
// hole it digs), is taken to the hamlet's target at 1900 and back to the
// meadow's at 2300 (through the developer console, as the data's scripts
// do) and walks left from 2600.
TEST_F(HonestMovesProgramTest, WalkingFallingAndTheDatasTeleportsAreTakenAndBothGamesAgree) {
  // (The console's line is typed in pieces of 30 characters, none of which
  // may end in a blank: hence "5.0".)
  const std::string play =
      "1700 key down Right\n1740 key up Right\n1760 key down Down\n1840 key up Down\n" +
      quarry_route::console(1900, R"(<teleport area="hamlet" x="-26" y="0"/>)") +
      quarry_route::console(2300, R"(<teleport area="meadow" x="5.0" y="0"/>)") + "2600 key down Left\n2630 key up Left\n";
  const Listings listed = playAndCompare(play, 2900);
  EXPECT_NE(listed.joiner.find("item grass "), std::string::npos) << "the joined player dug its hole";
}

// Kit walks away from the host's player (whose person would take the
// action key first) from 2000, a wayfinder stone is put down where Kit
// stands by the developer console as the data places one, and Kit operates
// it at 2150, chooses its map (the stone's script sets the flag
// "wayfinder_map": shared state the host takes from a joined game only for
// keys the loaded data uses), closes the map and walks on.
TEST_F(HonestMovesProgramTest, AWayfinderStoneIsUsedAndItsFlagIsTakenAndBothGamesAgree) {
  const std::string play =
      quarry_route::key(2000, "Right", 15) +
      quarry_route::console(2050, R"(<object id="wayfinder_stone" x="player.xPos/16" y="0"/>)") +
      quarry_route::key(2150, "Return") + quarry_route::key(2180, "S") + quarry_route::key(2195, "S") +
      quarry_route::key(2220, "Return") + quarry_route::key(2280, "Return") + quarry_route::key(2320, "Right", 15);
  const Listings listed = playAndCompare(play, 2600);
  EXPECT_NE(listed.host.find("flag wayfinder_map true"), std::string::npos) << "the stone's map was chosen";
}

}  // namespace
